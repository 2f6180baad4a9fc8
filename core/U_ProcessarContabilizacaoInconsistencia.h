/*
 * Declares the inconsistencies form, whose query feeds both the grid and the printed report.
 */
#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DBGrids.h"

#include <string>

// "Inconsistências Contábeis": what an online accounting posting left unposted.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(platform::ui::Component* AOwner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    platform::db::Query& Q_Inconsistencia = Own<platform::db::Query>("Q_Inconsistencia", "Data_Base");
    platform::db::DataSource& DS_Inconsistencia = Own<platform::db::DataSource>("DS_Inconsistencia");
    platform::ui::DBGrid* DBGrid1;
    platform::ui::SpeedButton* B_Imprime;
    // Declaration order matters: Pipeline is built from Q_Inconsistencia, so the query reference
    // must come first. Relatorio points at Pipeline and comes after it, so it is destroyed before
    // the pipeline it uses.
    platform::report::DatasetPipeline Pipeline{Q_Inconsistencia};
    platform::report::Report Relatorio;

    // Title texts filled in by FormCreate and read when the report prints.
    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void B_ImprimeClick(platform::ui::Component* Sender);
    void RelatorioBeforePrint(platform::report::Report& Report);

private:
    void MontaRelatorio();
};
