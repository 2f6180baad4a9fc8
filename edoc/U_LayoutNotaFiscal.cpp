/*
 * Keeps the invoice layouts: a list form maintains their descriptions, and its detail form
 * imports, exports and previews the template stored with each one. Both forms work on the same
 * table but write different columns, the list DESCRICAO and the detail form LAYOUT. Each template
 * action first saves the pending record, then rebuilds the note queries and pipelines and loads
 * the stored template over them, because the template's row is found in the database by its
 * description. The list form also registers paper forms for the default printer, and one exported
 * function opens the list for a host program.
 */
#include "edoc/U_LayoutNotaFiscal.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "edoc/U_eDoc.h"
#include "platform/db/Database.h"
#include "platform/os/Files.h"
#include "platform/print/Printers.h"
#include "platform/report/Template.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The name must match an installed printer exactly, letter case included; an empty name, as when
// there is no default printer, counts as not installed.
bool ImpressoraInstalada(const std::string& Impressora)
{
    const auto impressoras = platform::print::InstalledPrinters();
    return !Impressora.empty() && std::find(impressoras.begin(), impressoras.end(), Impressora) != impressoras.end();
}

// Does nothing outside a transaction. The result of Find is used unchecked, so "Data_Base" has to
// be registered before this runs.
void Commit()
{
    auto& banco = *platform::db::Database::Find("Data_Base");
    if (banco.InTransaction())
        banco.Commit();
}

}

TF_LayoutNotaFiscalDetalhe::TF_LayoutNotaFiscalDetalhe(Component* AOwner)
    : TF_DetailGrid5(AOwner, "F_LayoutNotaFiscalDetalhe")
{
    Caption = "Detalhes Layout Nota Fiscal";
    Width = 460;
    Height = 170;
    lblDescricao = new Label(this, "lblDescricao", this);
    lblDescricao->Caption = "Descrição";
    lblDescricao->Left = 8;
    lblDescricao->Top = 52;
    edtDescricao = new DBEdit(this, "edtDescricao", this);
    edtDescricao->SetDataField("DESCRICAO");
    edtDescricao->Left = 8;
    edtDescricao->Top = 68;
    edtDescricao->Width = 300;
    edtDescricao->Height = 21;
    FirstTabField = edtDescricao;
    // Pairs each button member with its name and caption so that one loop creates all three. The
    // members are set only inside that loop, so the click handlers have to be attached after it.
    const std::pair<Button**, std::pair<const char*, const char*>> botoes[] = {
        {&B_AbrirArquivo, {"B_AbrirArquivo", "A&brir Arquivo"}},
        {&B_ExportarArquivo, {"B_ExportarArquivo", "E&xportar Arquivo"}},
        {&B_Visualizar, {"B_Visualizar", "&Visualizar"}},
    };
    int left = 8;
    for (const auto& [botao, nome] : botoes) {
        *botao = new Button(this, nome.first, this);
        (*botao)->Caption = nome.second;
        (*botao)->Left = left;
        (*botao)->Top = 100;
        (*botao)->Width = 110;
        (*botao)->Height = 25;
        // A width of 110 plus a gap of 6 places the buttons at 8, 124 and 240.
        left += 116;
    }
    B_AbrirArquivo->OnClick = [this](Component* s) { B_AbrirArquivoClick(s); };
    B_ExportarArquivo->OnClick = [this](Component* s) { B_ExportarArquivoClick(s); };
    B_Visualizar->OnClick = [this](Component* s) { B_VisualizarClick(s); };
    ppQ_Reports.SQL().SetStrings({"SELECT * FROM TALVO_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = :NOME"});
    // Only LAYOUT is written, and the row is found by its old key, so a description changed in the
    // list form is not overwritten from here.
    UPD_Reports.ModifySQL.Add("UPDATE TALVO_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = :LAYOUT");
    UPD_Reports.ModifySQL.Add(" WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL");
    ppQ_Reports.SetCachedUpdates(true);
    ppQ_Reports.UpdateObject = &UPD_Reports;
    // Makes Post enough to store a template: the cached change is sent, the cache cleared and the
    // transaction committed. The cast holds because the handler is attached only to ppQ_Reports,
    // which is a Query.
    ppQ_Reports.AfterPost = [](platform::db::Dataset& d) {
        auto& q = static_cast<Query&>(d);
        q.ApplyUpdates();
        q.CommitUpdates();
        Commit();
    };
}

void TF_LayoutNotaFiscalDetalhe::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
}

// The layout is designed on the very data it is printed with: the console's own statements.
void TF_LayoutNotaFiscalDetalhe::AtualizaQuerysReport()
{
    // The pipelines read from the two queries, so they go before those queries are closed and
    // given new statements. Pointers handed out earlier by Pipeline are no longer valid after
    // this, which is why LoadReport loads its template again each time.
    RBpp_NotaFiscal.reset();
    RBpp_ItemNota.reset();
    {
        // The console is created only to copy its statements and parameter values, and is
        // destroyed at the end of this block without being shown.
        const Owned<TF_eDoc> console(Create<TF_eDoc>(nullptr));
        Q_NotaFiscal.Close();
        Q_NotaFiscal.SQL().SetStrings(console->Q_NotaFiscal.SQL().Lines());
        Q_NotaFiscal.Params().AssignValues(console->Q_NotaFiscal.Params());
        Q_ItemNota.Close();
        Q_ItemNota.SQL().SetStrings(console->Q_ItemNota.SQL().Lines());
        Q_ItemNota.Params().AssignValues(console->Q_ItemNota.Params());
    }
    // Built over queries that are still closed; LoadReport opens them after setting the note.
    RBpp_NotaFiscal = std::make_unique<platform::report::DatasetPipeline>(Q_NotaFiscal);
    RBpp_ItemNota = std::make_unique<platform::report::DatasetPipeline>(Q_ItemNota);
}

// Resolves the data names used inside a template. The form keeps ownership of the pipelines, and
// an unknown name gives null.
platform::report::DataPipeline* TF_LayoutNotaFiscalDetalhe::Pipeline(const std::string& Nome)
{
    if (Nome == "RBpp_NotaFiscal")
        return RBpp_NotaFiscal.get();
    if (Nome == "RBpp_ItemNota")
        return RBpp_ItemNota.get();
    return nullptr;
}

// Must run before anything uses Pipeline, CurrentReport or the row in ppQ_Reports, as all three
// are renewed here. Callers that need the layout but no particular note pass 0.
void TF_LayoutNotaFiscalDetalhe::LoadReport(double IdNotaFiscal)
{
    AtualizaQuerysReport();
    for (Query* q : {&Q_NotaFiscal, &Q_ItemNota}) {
        q->ParamByName("id_nota_fiscal").SetValue(Variant(IdNotaFiscal));
        q->Open();
    }
    ppQ_Reports.Close();
    ppQ_Reports.ParamByName("NOME").SetValue(MainTable->FieldByName("DESCRICAO").AsVariant());
    ppQ_Reports.Open();
    // Starting from an empty report keeps the previously loaded layout from showing when this
    // record has no row or no template yet.
    CurrentReport = platform::report::Report{};
    const std::string layout = ppQ_Reports.IsEmpty() ? std::string() : ppQ_Reports.FieldByName("LAYOUT").AsString();
    if (!layout.empty())
        platform::report::LoadTemplate(CurrentReport, layout, [this](const std::string& n) { return Pipeline(n); });
}

// LoadReport looks the layout up in the database by description, so the description must be filled
// and a pending edit stored before the callers go on.
void TF_LayoutNotaFiscalDetalhe::GravaParaEdicao()
{
    if (MainTable->FieldByName("DESCRICAO").AsString().empty()) {
        MessageDlg("É necessário preencher o campo Descrição! Por favor, verifique!", MsgDlgType::Error, mbOK);
        Abort();
    }
    if (C_DetailGrid2::EmEdicao(MainTable)) {
        Grava();
        Altera();
    }
}

// Cancel is the only answer that gives false; No gives true and leaves the stored template as it
// was.
bool TF_LayoutNotaFiscalDetalhe::DesignerClose(const std::string& Template)
{
    const int resposta = MessageDlg("Deseja salvar as alterações?", MsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    if (resposta == mrCancel)
        return false;
    // With no row found there is nothing to edit, so the write is skipped.
    if (resposta == mrYes && !ppQ_Reports.IsEmpty()) {
        ppQ_Reports.Edit();
        ppQ_Reports.FieldByName("LAYOUT").SetValue(Variant(Template));
        // Posting triggers the AfterPost handler, which sends the change to the database and
        // commits it.
        ppQ_Reports.Post();
    }
    return true;
}

// In place of the report designer: a template file checked against the note's pipelines and
// stored in the record.
void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick(Component*)
{
    GravaParaEdicao();
    // Needed before the file is read: it builds the pipelines the template is checked against and
    // finds the row that will receive it.
    LoadReport(0);
    OpenDialog abrir(this, "OpenDialog1");
    abrir.Filter = "Layout (*.json)|*.json";
    if (!abrir.Execute())
        return;
    const std::string texto = platform::os::ReadBinaryFile(abrir.FileName);
    // The file is loaded into a report of its own, so if loading throws, neither CurrentReport nor
    // the stored template has changed.
    platform::report::Report lido;
    platform::report::LoadTemplate(lido, texto, [this](const std::string& n) { return Pipeline(n); });
    // What is stored is the text written back from the loaded report, not the bytes of the file.
    DesignerClose(platform::report::SaveTemplate(lido));
}

void TF_LayoutNotaFiscalDetalhe::B_ExportarArquivoClick(Component*)
{
    GravaParaEdicao();
    LoadReport(0);
    SaveDialog salvar(this, "SaveDialog1");
    salvar.Filter = "Layout (*.json)|*.json";
    // The description may hold characters a file name cannot, so it is converted before being
    // proposed.
    salvar.FileName = U_TALVO::NomeArquivoValido(MainTable->FieldByName("DESCRICAO").AsString()) + ".json";
    if (salvar.Execute())
        platform::os::WriteBinaryFile(salvar.FileName, platform::report::SaveTemplate(CurrentReport));
}

// The layout over the last note of a category that prints with it.
void TF_LayoutNotaFiscalDetalhe::B_VisualizarClick(Component*)
{
    GravaParaEdicao();
    // The category recorded on the outgoing note wins, and the order's category is used only where
    // the note has none.
    const Variant nota = U_TALVO::PrimeiroValor(
        {"SELECT MAX(NS.ID_NOTA_FISCAL) FROM TALVO_MAT.NOTA_SAIDA NS",
         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_VEN.CATEGORIA_PEDIDO CP",
         "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NVL(NS.SEQUENCIAL_CATEGORIA_PEDIDO, P.SEQUENCIAL_CATEGORIA_PEDIDO)",
         " WHERE CP.ID_LAYOUT_NOTA_FISCAL = :ID"},
        {{"ID", MainTable->FieldByName("ID_LAYOUT_NOTA_FISCAL").AsVariant()}});
    // MAX over no rows yields NULL, so a layout that no note uses yet is previewed with note 0.
    LoadReport(nota.IsNull() ? 0 : nota.AsFloat());
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(CurrentReport);
}

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(Component* AOwner) : TF_EntryGrid5(AOwner, "F_LayoutNotaFiscal")
{
    Caption = "Layout Nota Fiscal";
    MainTable.SQL().SetStrings({"SELECT ID_LAYOUT_NOTA_FISCAL, DESCRICAO FROM TALVO_FIS.LAYOUT_NOTA_FISCAL",
                                "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY ID_LAYOUT_NOTA_FISCAL"});
    UPD_MainTable.ModifySQL.Add("UPDATE TALVO_FIS.LAYOUT_NOTA_FISCAL SET DESCRICAO = :DESCRICAO");
    UPD_MainTable.ModifySQL.Add(" WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL");
    // A new layout gets no template here; LoadReport treats the empty LAYOUT as an empty report
    // until a file is imported.
    UPD_MainTable.InsertSQL.Add("INSERT INTO TALVO_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO)");
    UPD_MainTable.InsertSQL.Add(" VALUES (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)");
    UPD_MainTable.DeleteSQL.Add(
        "DELETE FROM TALVO_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL");
    MainTable.SetCachedUpdates(true);
    MainTable.UpdateObject = &UPD_MainTable;
    MainTable.AfterInsert = [](platform::db::Dataset& d) {
        d.FieldByName("ID_LAYOUT_NOTA_FISCAL")
            .SetValue(Variant(U_TALVO::ProximaSequencia("TALVO_FIS.SQ_LAYOUT_NOTA_FISCAL")));
    };
    // The description is typed in capitals.
    MainTable.BeforePost = [](platform::db::Dataset& d) {
        auto& descricao = d.FieldByName("DESCRICAO");
        std::string texto = descricao.AsString();
        // The parameter is an unsigned char because passing a negative char to std::toupper is
        // undefined, and bytes of accented letters can be negative.
        std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::toupper(c); });
        // The field is written only when the capitals differ, so an unchanged description is not
        // touched.
        if (texto != descricao.AsString())
            descricao.SetValue(Variant(texto));
    };
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Left = 0;
    DBGrid1->Top = 40;
    DBGrid1->Width = 500;
    DBGrid1->Height = 300;
    DBGrid1->SetDataSource(&DS_MainTable);
    DBGrid1->Columns = {{"ID_LAYOUT_NOTA_FISCAL", "Código", 60}, {"DESCRICAO", "Descrição", 320}};
    // Rows are changed only through the detail form, which a double click opens.
    DBGrid1->ReadOnly = true;
    Grid = DBGrid1;
    for (Control* c : std::initializer_list<Control*>{B_Localiza, B_Pesquisa_Principal, B_Print})
        c->Visible = false;
    B_Novo->OnClick = [this](Component* s) { B_NovoClick(s); };
    DBGrid1->OnDblClick = [this](Component* s) { B_AlteraClick(s); };
}

void TF_LayoutNotaFiscal::FormCreate(Component* Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    // The detail form is created once and kept, owned by this form, since the new, change and
    // delete actions all go through it.
    if (F_LayoutNotaFiscalDetalhe)
        return;
    F_LayoutNotaFiscalDetalhe = Create<TF_LayoutNotaFiscalDetalhe>(this);
    // Binds the detail form's entry to this list's data source, so both forms edit the same
    // current row.
    F_LayoutNotaFiscalDetalhe->edtDescricao->SetDataSource(&DS_MainTable);
}

void TF_LayoutNotaFiscal::FormShow(Component* Sender)
{
    TF_EntryGrid5::FormShow(Sender);
    // Closing first forces a fresh read each time the list is shown.
    MainTable.Close();
    MainTable.Open();
}

void TF_LayoutNotaFiscal::B_NovoClick(Component*)
{
    F_LayoutNotaFiscalDetalhe->NovoRegistro(MainTable);
}

void TF_LayoutNotaFiscal::B_AlteraClick(Component*)
{
    F_LayoutNotaFiscalDetalhe->AlteraRegistro(MainTable);
}

void TF_LayoutNotaFiscal::B_ExcluiClick(Component*)
{
    int resposta = mrNone;
    // ExcluiRegistro needs a variable for the answer, but nothing here reads it afterwards.
    F_LayoutNotaFiscalDetalhe->ExcluiRegistro(MainTable, true, resposta);
}

void TF_LayoutNotaFiscal::SetCustomForm(const std::string& FormName, int Width, int Height)
{
    if (platform::print::InstalledPrinters().empty())
        return;
    const std::string impressora = platform::print::DefaultPrinter();
    // A printer that does not open keeps its settings.
    if (!ImpressoraInstalada(impressora))
        return;
    auto& formas = platform::print::SystemPaperForms();
    // Counted before the old form is deleted, so the count has to be corrected if one was removed.
    // With 5 forms, replacing one gives 4 and position 5, while adding a new name gives position
    // 6.
    int contadas = static_cast<int>(formas.List().size());
    if (formas.Delete(FormName))
        --contadas;
    // Centimetres become millimetres: a width of 21 is registered as 210.
    formas.Add({FormName, Width * 10.0, Height * 10.0});
    formas.SelectForJobs(impressora, {FormName, contadas + 1});
}

void TF_LayoutNotaFiscal::SetFormToPrinter(const std::string& FormName)
{
    const std::string impressora = platform::print::DefaultPrinter();
    // Unlike SetCustomForm, which quietly returns, this raises when the default printer is not
    // installed.
    if (!ImpressoraInstalada(impressora))
        throw std::runtime_error("OpenPrinter() failed.");
    platform::print::SystemPaperForms().SetDefaultForm(impressora, FormName);
}

// The host's own window opens the layout list.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// Exported with C linkage so that a host can find it by its plain name. The call returns only when
// the window is closed, and the form is then destroyed.
TALVO_EXPORT void ExibeLayoutNotaFiscal()
{
    const Owned<TF_LayoutNotaFiscal> layouts(Create<TF_LayoutNotaFiscal>(nullptr));
    layouts->ShowModal();
}
