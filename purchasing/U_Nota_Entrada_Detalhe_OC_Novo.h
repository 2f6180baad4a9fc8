#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

// "Notas de Entrada vinculadas ao Item da Ordem de Compra": an order item with the invoices that delivered its
// material.
class TF_Nota_Entrada_Detalhe_OC_Novo : public TF_Single_Form {
public:
    // Itens: the order items of the invoice's material, shown at the top.
    TF_Nota_Entrada_Detalhe_OC_Novo(platform::ui::Component* AOwner, platform::db::DataSource& Itens);

    platform::db::Query& Q_Notas = Own<platform::db::Query>("Q_Notas", "Data_Base");
    platform::db::DataSource& DS_Notas = Own<platform::db::DataSource>("DS_Notas", &Q_Notas);
    platform::ui::DBText* DBText3;
    platform::ui::DBGrid* view_Itens;
    platform::ui::DBGrid* view_Notas;

    // The invoices that delivered the material of the order.
    void AbreNotas(const platform::text::Variant& Ano, const platform::text::Variant& Numero,
                   const platform::text::Variant& Material);
};
