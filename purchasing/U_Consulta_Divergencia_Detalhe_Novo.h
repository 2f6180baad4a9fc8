#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

namespace U_Consulta_Divergencia_Detalhe_Novo {

// A divergence row's colours: obligatory ones in red, warnings in black; the selected row white on dark blue.
platform::ui::RowStyle CorDivergencia(platform::ui::DBGrid& Grade, platform::db::Dataset& Linha);

}

// "Detalhes Divergências": the invoice's open divergences that no occurrence item took over.
class TF_Consulta_Divergencia_Detalhe_Novo : public TF_Single_Form {
public:
    explicit TF_Consulta_Divergencia_Detalhe_Novo(platform::ui::Component* AOwner);

    platform::db::Query& Q_Compra = Own<platform::db::Query>("Q_Compra", "Data_Base");
    platform::db::DataSource& DS_Compra = Own<platform::db::DataSource>("DS_Compra", &Q_Compra);
    platform::ui::DBGrid* view_Compra;

    void FormShow(platform::ui::Component* Sender) override;
    platform::ui::RowStyle view_CompraDrawColumnCell(platform::ui::DBGrid& Grade, platform::db::Dataset& Linha);
};

