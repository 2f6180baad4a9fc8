#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

class TF_Faturamento;

// "Pedidos": the orders of a manifest billed order by order, and the billing of the console's manifest.
class TF_Faturamento_Consulta_Pedidos : public TF_Single_Form {
public:
    TF_Faturamento_Consulta_Pedidos(platform::ui::Component* AOwner, TF_Faturamento& Console,
                                    std::string AName = "F_Faturamento_Consulta_Pedidos");

    platform::db::Query& Q_Pedidos = Own<platform::db::Query>("Q_Pedidos", "Data_Base");
    platform::db::DataSource& DS_Pedidos = Own<platform::db::DataSource>("DS_Pedidos", &Q_Pedidos);
    platform::ui::SpeedButton* b_faturar;
    platform::ui::DBGrid* DBGrid1;

    void b_faturarClick(platform::ui::Component* Sender);

private:
    TF_Faturamento& console_;
};

namespace U_Faturamento_Consulta_Pedidos {
// Opens the window's list for the console's current manifest and shows it modally.
void MostraPedidos(TF_Faturamento& Console);
}
