#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

// "Divergências Homologação Boleto": the items of a homologated slip configuration that changed.
class TF_Rel_DivergenciaHomologacao : public TFilter {
public:
    explicit TF_Rel_DivergenciaHomologacao(platform::ui::Component* AOwner,
                                           std::string AName = "F_Rel_DivergenciaHomologacao");
    ~TF_Rel_DivergenciaHomologacao() override;

    platform::db::Query& Q_DivergenciaHomologacaoBoleto =
        Own<platform::db::Query>("Q_DivergenciaHomologacaoBoleto", "Data_Base");
    platform::report::DatasetPipeline ppDBDivergencia{Q_DivergenciaHomologacaoBoleto};
    platform::report::Report ppR_DivergenciaHomologacao;

    // Previews the divergences of the last check through the shared preview window.
    void Pr_ImprimeDivergenciaHomologacao();
};
