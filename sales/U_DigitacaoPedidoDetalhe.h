#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// The order record over the order list's current row.
class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid2 {
public:
    explicit TF_DigitacaoPedidoDetalhe(platform::ui::Component* AOwner, std::string AName = "F_DigitacaoPedidoDetalhe");

    // Editing from the manifest assembly: no new order may be started from here.
    bool FEdicaoDoRomaneio = false;

    platform::db::DataSource& DS_Pedido = Own<platform::db::DataSource>("DS_Pedido");
    platform::ui::DBEdit* DBEditPedido;
    platform::ui::DBEdit* DBEditCliente;
    platform::ui::DBEdit* DBEditDataEntrega;
    platform::ui::DBEdit* DBEditModalidade;
    platform::ui::DBEdit* DBEditPallets;
    platform::ui::DBMemo* DBMemoObservacao;

    void FormShow(platform::ui::Component* Sender) override;
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalhe> F_DigitacaoPedidoDetalhe;
