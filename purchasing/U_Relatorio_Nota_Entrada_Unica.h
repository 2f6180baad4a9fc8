#pragma once

#include "core/C_Listagem.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"

#include <string>

// "Nota de Entrada": one purchase invoice's numbers, its origin and destination companies, and its items with a
// warehouse and a material, each with the material's average cost today.
class TF_Relatorio_Nota_Entrada_Unica : public TF_Relatorio_Default {
public:
    // Nota: the invoice record the report prints.
    TF_Relatorio_Nota_Entrada_Unica(platform::ui::Component* AOwner, platform::db::Dataset& Nota);

    platform::db::Query& Q_Item_Entrada = Own<platform::db::Query>("Q_Item_Entrada", "Data_Base");

    void SetEmpresaDestino(const std::string& Empresa);

private:
    void CriaNota();
    void CriaItens();
    void QuickRep1BeforePrint();

    platform::db::Dataset& nota_;
    std::string empresaDestino_;
    platform::report::DatasetPipeline itens_{Q_Item_Entrada};
};
