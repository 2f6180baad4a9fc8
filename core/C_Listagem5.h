#pragma once

#include "core/C_Listagem.h"
#include "platform/ui/CxGrid.h"

// The report base of the fifth family: Arial, printed also when empty.
class TF_Relatorio_Default5 : public TF_Relatorio_Default {
public:
    explicit TF_Relatorio_Default5(platform::ui::Component* AOwner, std::string AName = {});
    std::string ReportTitle = "Visualização";
};

// The listing of a data grid's columns, every one of them, numbers right-justified; or of
// a grid-component view's visible columns (a banded view's band after band), texts,
// numbers and dates right-justified.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    explicit TF_Listagem5(platform::ui::Component* AOwner, std::string AName = "F_Listagem5");

    platform::report::Band& ColumnHeaderBand1;
    platform::report::Band& DetailBand1;

    void CriaRelatorio(platform::ui::DBGrid& Grid);
    void CriaRelatorio(platform::ui::CxGridDBTableView& View);

private:
    // The report over the dataset with these columns; nothing without a dataset.
    void Lista(platform::db::Dataset* Dataset, const std::vector<platform::ui::Column>& Colunas,
               const C_Listagem::AlinhamentoColuna& Alinhamento);
    std::unique_ptr<platform::report::DatasetPipeline> dados_;
};
