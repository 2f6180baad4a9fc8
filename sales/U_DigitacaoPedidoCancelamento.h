#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// "Motivo Cancelamento Pedido": the reason an order is cancelled with; a card payment of the
// checkout integration is voided and its link withdrawn first.
class TF_DigitacaoPedidoCancelamento : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoCancelamento(platform::ui::Component* AOwner,
                                            std::string AName = "F_DigitacaoPedidoCancelamento");

    platform::db::Query& Q_Motivo = Own<platform::db::Query>("Q_Motivo", "Data_Base");
    platform::db::DataSource& dsMotivo = Own<platform::db::DataSource>("dsMotivo", &Q_Motivo);
    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");

    platform::ui::SpeedButton* btnConfirmar;
    platform::ui::Label* lblMotivo;
    platform::ui::DBLookupComboBox* cmbMotivo;

    double pedido = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void btnConfirmarClick(platform::ui::Component* Sender);
    // Whether the cancelling may go on: true for an order without a card payment to undo, or
    // once its transaction was voided and its link withdrawn.
    bool CancelaPagamentoCartao(const std::string& APedido);
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoCancelamento> F_DigitacaoPedidoCancelamento;
