/*
 * Declares the form that corrects shipped quantities and weights by hand: its datasets are made by
 * member initialisers, its controls by the constructor, and its handlers are wired there.
 */
#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// "Exportação dos Produtos Expedidos - Manual": the shipped quantity and weight of the items of
// an order of the return run (key 0), typed in place of moved boxes.
class TF_DevolucaoExportacaoProdutosManual : public TF_Single_Form {
public:
    explicit TF_DevolucaoExportacaoProdutosManual(platform::ui::Component* AOwner,
                                                  std::string AName = "F_DevolucaoExportacaoProdutosManual");
    ~TF_DevolucaoExportacaoProdutosManual() override;

    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::UpdateSQL& Upd_Item = Own<platform::db::UpdateSQL>("Upd_Item");
    // Takes the address of Q_Item_Pedido, so it must stay declared after it: members are
    // initialised in declaration order.
    platform::db::DataSource& DS_Item_Pedido = Own<platform::db::DataSource>("DS_Item_Pedido", &Q_Item_Pedido);
    platform::db::Query& Q_Pedidos = Own<platform::db::Query>("Q_Pedidos", "Data_Base");

    // Set in the constructor body and not initialised here, so nothing may read them earlier.
    platform::ui::CurrencyEdit* EditPedido;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::Label* LabelCliente;
    platform::ui::CxGrid* DBGrid1;
    platform::ui::CxGridDBTableView* DBGrid1DBTableView1;

    void FormShow(platform::ui::Component* Sender) override;
    void EditPedidoExit();
    void SpeedButton1Click();
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);

private:
    // Called from AfterPost, so posting a row is what saves it.
    void GravaLinha();
};
