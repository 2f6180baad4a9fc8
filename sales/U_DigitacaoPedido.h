#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"

#include <string>

// The order list: its main query of a company's orders, with the markers a caller fills
// ("/*FILTRO_DATA*/", "/*FILTRO_PEDIDO*/") and cached updates of the order's columns.
class TF_DigitacaoPedido : public TF_Single_Form {
public:
    explicit TF_DigitacaoPedido(platform::ui::Component* AOwner, std::string AName = "F_DigitacaoPedido");

    platform::db::Query& MainTable = Own<platform::db::Query>("MainTable", "Data_Base");
    platform::db::UpdateSQL& UPD_MainTable = Own<platform::db::UpdateSQL>("UPD_MainTable");
    platform::db::DataSource& DS_MainTable = Own<platform::db::DataSource>("DS_MainTable", &MainTable);
    // The caller's code ("CA": the billing console).
    std::string origem;
};

extern platform::ui::ComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;
