#pragma once

#include "core/C_DetailGrid5.h"
#include "core/C_EntryGrid5.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <memory>
#include <string>

// "Detalhes Layout Nota Fiscal": one stored invoice layout. Its template, the report layer's text
// format kept in LAYOUT, is imported from a file, exported to one and previewed over a note.
class TF_LayoutNotaFiscalDetalhe : public TF_DetailGrid5 {
public:
    explicit TF_LayoutNotaFiscalDetalhe(platform::ui::Component* AOwner);

    platform::db::Query& Q_NotaFiscal = Own<platform::db::Query>("Q_NotaFiscal", "Data_Base");
    platform::db::Query& Q_ItemNota = Own<platform::db::Query>("Q_ItemNota", "Data_Base");
    platform::db::Query& ppQ_Reports = Own<platform::db::Query>("ppQ_Reports", "Data_Base");
    platform::db::UpdateSQL& UPD_Reports = Own<platform::db::UpdateSQL>("UPD_Reports");
    platform::db::DataSource& DS_Layout = Own<platform::db::DataSource>("DS_Layout");
    platform::ui::Label* lblDescricao;
    platform::ui::DBEdit* edtDescricao;
    platform::ui::Button* B_AbrirArquivo;
    platform::ui::Button* B_ExportarArquivo;
    platform::ui::Button* B_Visualizar;
    // The report of the template being worked on.
    platform::report::Report CurrentReport;

    void FormShow(platform::ui::Component* Sender) override;
    // Saves the record, then imports a template file into it.
    void B_AbrirArquivoClick(platform::ui::Component* Sender);
    void B_ExportarArquivoClick(platform::ui::Component* Sender);
    void B_VisualizarClick(platform::ui::Component* Sender);
    // The record's template loaded over the pipelines, the console's data for the note given.
    void LoadReport(double IdNotaFiscal);
    // Writes the template into LAYOUT after "Deseja salvar as alterações?"; false on Cancel.
    bool DesignerClose(const std::string& Template);

private:
    void AtualizaQuerysReport();
    void GravaParaEdicao();
    platform::report::DataPipeline* Pipeline(const std::string& Nome);
    std::unique_ptr<platform::report::DatasetPipeline> RBpp_NotaFiscal;
    std::unique_ptr<platform::report::DatasetPipeline> RBpp_ItemNota;
};

// "Layout Nota Fiscal": the invoice layouts kept in the database, one per order category's
// choice; also defines custom paper forms on the current printer.
class TF_LayoutNotaFiscal : public TF_EntryGrid5 {
public:
    explicit TF_LayoutNotaFiscal(platform::ui::Component* AOwner);

    platform::ui::DBGrid* DBGrid1;
    TF_LayoutNotaFiscalDetalhe* F_LayoutNotaFiscalDetalhe = nullptr;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender);
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_ExcluiClick(platform::ui::Component* Sender) override;

    // Registers on the current printer the paper form of that name, in centimetres (replacing one
    // of the same name), and selects it for the printer's next jobs.
    void SetCustomForm(const std::string& FormName, int Width, int Height);
    // Makes the form the current printer's default.
    void SetFormToPrinter(const std::string& FormName);
};
