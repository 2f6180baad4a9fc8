#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <string>

// "Controle Pallet's": the pallets of every order of a load manifest; saving writes the orders' counts
// and the manifest's total, and hands the total back.
class TF_ControlePallet : public TF_Single_Form5 {
public:
    explicit TF_ControlePallet(platform::ui::Component* AOwner, std::string AName = "F_ControlePallet");
    ~TF_ControlePallet() override;

    platform::db::Query& q_pedidos = Own<platform::db::Query>("q_pedidos", "Data_Base");
    platform::db::UpdateSQL& upd_pedidos = Own<platform::db::UpdateSQL>("upd_pedidos");
    platform::db::DataSource& ds_pedidos = Own<platform::db::DataSource>("ds_pedidos", &q_pedidos);
    platform::ui::SpeedButton* B_Grava;
    platform::ui::DBGrid* grdPedidos;

    // The closing dialog's prc_atualizaQtde.
    std::function<void(platform::ui::Component* Sender, double qtde)> vAtualizaQtde;

    // Opens the orders of the manifest.
    void AbrePedidos(int Romaneio);
    void B_GravaClick(platform::ui::Component* Sender);
    // The typed count of the current row's order.
    void QUANTIDADE_PALLETValidate(platform::db::Field& Sender);

private:
    bool validando_ = false;  // the check writes the field itself
};
