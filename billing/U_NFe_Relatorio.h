#pragma once

#include "platform/db/Query.h"
#include "platform/ui/Component.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

#include <memory>

// The DANFE check print of the NF-e ids under key 2: one group per NF-e with its
// recipient, taxes, carrier and instalments, the items as the detail.
class TRelatorioDanfe {
public:
    explicit TRelatorioDanfe(platform::ui::Component* AOwner);

    platform::db::Query* Q_Relatorio;
    platform::db::Query* Q_RelatorioItens;
    platform::db::Query* Q_RelatorioFatura;
    platform::report::Report Relatorio;

    // Whether the header image still waits for the company logo (its tag, 0 until loaded).
    int TagLogotipo = 0;

    void RelatorioBeforePrint(platform::report::Report& Sender);
    // Before each NF-e's items and before its group header (the instalments).
    void ppDetailBand2BeforePrint(platform::report::Band& Sender);
    void ppGroupHeaderBand2BeforePrint(platform::report::Band& Sender);

private:
    platform::report::DatasetPipeline pipeline_;
    std::shared_ptr<platform::report::Report> itens_;
    std::shared_ptr<platform::report::Report> fatura_;
    std::unique_ptr<platform::report::DatasetPipeline> pipelineItens_;
    std::unique_ptr<platform::report::DatasetPipeline> pipelineFatura_;
    void Reabre(platform::db::Query& Q);
};
