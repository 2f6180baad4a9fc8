#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/CxGrid.h"

#include <string>

// "Histórico Transação Pagamento": the card-transaction history of one sales order, read-only,
// every link, query, capture and cancellation in the order it was recorded.
class TF_HistoricoTransacaoPagamento : public TF_Single_Form5 {
public:
    explicit TF_HistoricoTransacaoPagamento(platform::ui::Component* AOwner,
                                            std::string AName = "F_HistoricoTransacaoPagamento");
    ~TF_HistoricoTransacaoPagamento() override;

    platform::db::Query& Q_HistoricoTransacaoPagamento = Own<platform::db::Query>("Q_HistoricoTransacaoPagamento", "Data_Base");
    platform::db::DataSource& DS_HistoricoTransacaoPagamento =
        Own<platform::db::DataSource>("DS_HistoricoTransacaoPagamento", &Q_HistoricoTransacaoPagamento);
    platform::ui::CxGrid* cxGridTransacao;
    platform::ui::CxGridDBTableView* cxGridTransacaoDBTableView;

    // The order shown; call before showing.
    void SetSequencialPedido(double ASequencialPedido);
    void FormShow(platform::ui::Component* Sender) override;
    void Q_HistoricoTransacaoPagamentoAfterOpen(platform::db::Dataset& DataSet);

private:
    double VSequencialPedido = 0;
};

// The history of the order shown modally, owned by Owner, released afterwards.
void MostraHistoricoTransacaoPagamento(platform::ui::Component* Owner, double SequencialPedido);

extern platform::ui::ComponentRef<TF_HistoricoTransacaoPagamento> F_HistoricoTransacaoPagamento;
