/*
 * Tests attachments of a payable title: adding, changing, opening and deleting them from the
 * title's detail form. Each test opens title 9301, goes to the attachments tab and works through
 * the grid buttons, with the modal dialog scripted by NoDialogo. The dialog edits the current row
 * of the detail form's Q_TituloPagarAnexos, so scripts reach that dataset through the outer form.
 * Stored bytes and names are then read back with SQL, and opened files are observed through a
 * recording shell.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_Erro.h"
#include "core/U_TALVO_Arquivos.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>

using namespace platform::ui;

using platform::text::Variant;

namespace {

namespace fs = std::filesystem;

class AnexoTituloPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 611}, {"RAZAO_SOCIAL", "Curtume Vale"}});
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 9301}, {"CODIGO_FORNECEDOR", 611}});
        titulo_pagar_testing::Completa(db, 9301);
        // A folder per process, so that parallel runs do not delete each other's files in
        // TearDown.
        pasta = fs::temp_directory_path() / ("anexos-pagar-" + std::to_string(::getpid()));
        fs::create_directories(pasta);
        // The explicit length of 17 (8 + 1 + 8) keeps the zero byte in the middle. Built from the
        // literal alone, the string would stop after 8 bytes, and the test could not show that
        // binary content survives.
        platform::os::WriteBinaryFile(pasta / "contrato.pdf", std::string("%PDF-1.4\0contrato", 17));
    }
    void TearDown() override
    {
        // The form is closed before the folder and the database connection it may still be using
        // go away.
        titulo.reset();
        fs::remove_all(pasta);
        CoreTest::TearDown();
    }
    // Returns the first column of the first row as text; at() throws when the query finds no row,
    // so a missing attachment fails the test instead of reading as empty.
    std::string Texto(const std::string& sql) { return db.Session().Execute(sql).rows.at(0).at(0).AsString(); }
    int Conta() { return static_cast<int>(db.Session().Execute("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR_ANEXOS").rows[0][0].AsInteger()); }
    // Stores an attachment of title 9301 without the dialog. The content is bound as a parameter,
    // so it needs no quoting.
    void Anexa(int id, const std::string& nome, const std::string& bytes)
    {
        db.Session().Execute("INSERT INTO TALVO_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR,"
                             " DESCRICAO, NOME_ARQUIVO, ARQUIVO) VALUES (:ID, 9301, 'Anexo', :NOME, :ARQUIVO)",
                             {{"ID", Variant(id)}, {"NOME", Variant(nome)}, {"ARQUIVO", Variant(bytes)}});
    }
    // Queues a script for the next attachment dialog. The script is captured by value because it
    // runs later, when a click opens the form; the reference cast throws if another form type
    // turns up.
    void NoDialogo(std::function<void(TF_Titulo_Pagar_Detalhe_Anexos&)> script)
    {
        driver.OnModal("F_Titulo_Pagar_Detalhe_Anexos",
                       [script](Form& f) { script(dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos&>(f)); });
    }

    fs::path pasta;
    ScriptedDriver driver;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(AnexoTituloPagarTest, TheFileIsAskedBeforeTheDescriptionAndStoredWithTheRow)
{
    auto& t = titulo.Abre(9301);
    t.PageControl1->select_page(t.tabAnexos);
    // With no attachment yet there is nothing to modify; the button is enabled once the row is
    // saved, as checked at the end.
    EXPECT_FALSE(t.B_ModificaAnexos->Enabled);
    // Listed in the order in which they must occur: the missing file is refused, the file is
    // chosen, then the missing description is refused.
    driver.ExpectMessage(MsgDlgType::Error, "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.");
    driver.ExpectChooser(DialogKind::OpenFile, "", (pasta / "contrato.pdf").string());
    driver.ExpectMessage(MsgDlgType::Error,
                         "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.");
    NoDialogo([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
        t.Q_TituloPagarAnexos.FieldByName("DESCRICAO").SetAsString("Contrato");
        // Refusal is an EAbort thrown after the message, which leaves the dialog and its row open,
        // so the same script can go on correcting it.
        EXPECT_THROW(a.B_GravaClick(a.B_Grava), platform::db::EAbort) << "no file, though described";
        t.Q_TituloPagarAnexos.FieldByName("DESCRICAO").Clear();
        a.b_arquivoClick(a.b_arquivo);
        // The row keeps only the file's name, while arquivoAnexado holds the full path from which
        // the bytes are read on saving.
        EXPECT_EQ(t.Q_TituloPagarAnexos.FieldByName("NOME_ARQUIVO").AsString(), "contrato.pdf");
        EXPECT_EQ(a.arquivoAnexado, (pasta / "contrato.pdf").string());
        EXPECT_THROW(a.B_GravaClick(a.B_Grava), platform::db::EAbort);
        t.Q_TituloPagarAnexos.FieldByName("DESCRICAO").SetAsString("Contrato de fornecimento");
        a.B_GravaClick(a.B_Grava);
    });
    t.B_AdicionaAnexos->click();
    driver.Verify();
    EXPECT_EQ(Conta(), 1);
    EXPECT_EQ(Texto("SELECT ARQUIVO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"), std::string("%PDF-1.4\0contrato", 17));
    EXPECT_EQ(Texto("SELECT NOME_ARQUIVO || '/' || DESCRICAO || '/' || SEQUENCIAL_TITULO_PAGAR FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"),
              "contrato.pdf/Contrato de fornecimento/9301");
    EXPECT_TRUE(t.B_ModificaAnexos->Enabled);
    EXPECT_TRUE(t.B_ExcluiAnexos->Enabled);
    // Saving an attachment must leave the title itself in edit mode, so the user can go on
    // changing it.
    EXPECT_EQ(t.Lista.Q_TituloPagar.State(), platform::db::DatasetState::Edit);
}

TEST_F(AnexoTituloPagarTest, AnUnreadableFileLeavesNoRowAndADescriptionChangeKeepsTheBytes)
{
    auto& t = titulo.Abre(9301);
    t.PageControl1->select_page(t.tabAnexos);
    // sumiu.pdf is never created. Choosing it succeeds, because the file is read only when the
    // dialog saves.
    driver.ExpectChooser(DialogKind::OpenFile, "", (pasta / "sumiu.pdf").string());
    driver.ExpectChooser(DialogKind::OpenFile, "", (pasta / "contrato.pdf").string());
    NoDialogo([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
        a.b_arquivoClick(a.b_arquivo);
        t.Q_TituloPagarAnexos.FieldByName("DESCRICAO").SetAsString("Contrato");
        try {
            // EAbort is not expected here: the failed read surfaces as a runtime_error whose text
            // names the full path.
            a.B_GravaClick(a.B_Grava);
            ADD_FAILURE() << "an unreadable file was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Não foi possível ler o arquivo \"" + (pasta / "sumiu.pdf").string() + "\".");
        }
        // Checked while the dialog is still open, before the good file is chosen: the failed save
        // must not have stored a row without its bytes.
        EXPECT_EQ(Conta(), 0);
        a.b_arquivoClick(a.b_arquivo);
        a.B_GravaClick(a.B_Grava);
    });
    t.B_AdicionaAnexos->click();
    NoDialogo([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
        // On modifying, no path is carried over from the previous dialog. An empty path means no
        // new file, so saving changes the description and leaves the stored bytes alone.
        EXPECT_TRUE(a.arquivoAnexado.empty());
        a.DBEdit2->set_text("Contrato assinado");
        a.B_Grava->click();
    });
    // Two single clicks on the same cell precede the double click, but only one dialog is
    // scripted: single clicks must not open it, even when repeated.
    t.cxGridAnexosDBTV->click_cell(1, 1);
    t.cxGridAnexosDBTV->click_cell(1, 1);
    t.cxGridAnexosDBTV->double_click(1);
    driver.Verify();
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"), "Contrato assinado");
    EXPECT_EQ(Texto("SELECT ARQUIVO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"), std::string("%PDF-1.4\0contrato", 17));
}

TEST_F(AnexoTituloPagarTest, ADoubleClickOnTheInvoiceTabGridsModifiesTheCurrentAttachment)
{
    Anexa(1, "contrato.pdf", "%PDF-1.4");
    auto& t = titulo.Abre(9301);
    t.PageControl1->select_page(t.tabAnexos);
    // Queues two dialogs that are used in turn, the first by the invoice grid and the second by
    // the payments grid. descricao is copied into each script because the loop variable is gone by
    // the time they run.
    for (const char* descricao : {"Pela nota", "Pela baixa"})
        NoDialogo([&t, descricao](TF_Titulo_Pagar_Detalhe_Anexos& a) {
            // The double click has to put the attachment row into edit mode before the dialog
            // appears, or the new description could not be typed.
            EXPECT_EQ(t.Q_TituloPagarAnexos.State(), platform::db::DatasetState::Edit);
            a.DBEdit2->set_text(descricao);
            a.B_Grava->click();
        });
    // The test makes the invoice tab visible itself, so that it can be selected.
    t.TabSheet6->TabVisible = true;
    t.PageControl1->select_page(t.TabSheet6);
    t.DBGrid_NotaEntrada->double_click();
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"), "Pela nota");
    // The payments grid shows only for an advance: its handler is what is bound.
    ASSERT_TRUE(t.DBGrid_TipoBaixa->OnDblClick);
    t.DBGrid_TipoBaixa->OnDblClick(t.DBGrid_TipoBaixa);
    driver.Verify();
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"), "Pela baixa");
}

TEST_F(AnexoTituloPagarTest, AStoredFileOpensByItsNamePartInAFreshTemporaryFolderWithItsOwnBytes)
{
    // Names as they may be stored: a relative path, a Windows path and a name with no file part.
    // The first two both reduce to x.pdf, so only separate folders keep their contents apart.
    Anexa(1, "../x.pdf", "primeiro");
    Anexa(2, "C:\\docs\\x.pdf", "segundo");
    Anexa(3, "..", "nada");
    auto& t = titulo.Abre(9301);
    t.PageControl1->select_page(t.tabAnexos);
    platform::os::testing::RecordingShell shell;
    // Replaces the shell for the rest of the test, so opening a file is recorded and no program is
    // started.
    platform::os::ScopedShell usa(shell);
    // Row 1 is opened twice, with row 2 between, to show that a repeated opening gets a new copy
    // and not the file written by another row.
    for (int linha : {1, 2, 1})
        t.cxGridAnexosDBTV->click_cell_button(linha, 0);
    std::string erro;
    // Registered only now because the third row's name has no usable part: the error form opens
    // instead of the file, and the recorded calls stay at 3.
    driver.OnModal("F_Erro", [&](platform::ui::Form& f) {
        erro = static_cast<TF_Erro&>(f).sMensagemTecnica;
        f.Close();
    });
    t.cxGridAnexosDBTV->click_cell_button(3, 0);
    EXPECT_EQ(erro, "Nome de arquivo de anexo inválido: \"..\"");
    const auto abertos = shell.calls();
    ASSERT_EQ(abertos.size(), 3u);
    const std::string bytes[] = {"primeiro", "segundo", "primeiro"};
    for (std::size_t i = 0; i < abertos.size(); ++i) {
        const fs::path arquivo = abertos[i].arguments.at(0);
        EXPECT_EQ(arquivo.filename(), "x.pdf");
        // The grandparent of the opened file is the temporary folder itself, so each copy sits
        // exactly one folder below it. The slash is added because PastaTemporaria ends with one.
        EXPECT_EQ(arquivo.parent_path().parent_path().string() + "/", U_TALVO::PastaTemporaria());
        EXPECT_EQ(platform::os::ReadBinaryFile(arquivo), bytes[i]);
        // These folders lie outside pasta, so TearDown would not remove them.
        fs::remove_all(arquivo.parent_path());
    }
    EXPECT_NE(abertos[0].arguments[0], abertos[2].arguments[0]) << "each opening its own copy";
}

TEST_F(AnexoTituloPagarTest, ATitleInBrowseAddsNothingAndAnExclusionAsksFirst)
{
    Anexa(1, "a.pdf", "a");
    auto& t = titulo.Abre(9301);
    t.PageControl1->select_page(t.tabAnexos);
    // Cancelling takes the title out of edit mode. No dialog is scripted for the add button below,
    // and the count must stay at 1.
    t.Lista.Q_TituloPagar.Cancel();
    t.v_nota_entrada_fechado_ = true;
    t.B_AdicionaAnexos->click();
    EXPECT_EQ(Conta(), 1);
    // Both answers are queued ahead: the first click gets No and keeps the row, the second gets
    // Yes and removes it.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrNo);
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    t.B_ExcluiAnexos->click();
    EXPECT_EQ(Conta(), 1);
    t.B_ExcluiAnexos->click();
    driver.Verify();
    EXPECT_EQ(Conta(), 0);
    // Deleting the last attachment has to refresh the buttons, since no row is left to delete.
    EXPECT_FALSE(t.B_ExcluiAnexos->Enabled);
}

TEST_F(AnexoTituloPagarTest, InReturnModeTheDialogSavesTheRowItWasShownOn)
{
    auto& t = titulo.Abre(9301);
    // Switched on after the title is open and before the tab is selected, so both the add and the
    // modify below run in return mode.
    titulo.lista->utiliza_devolucao = 1;
    t.PageControl1->select_page(t.tabAnexos);
    driver.ExpectChooser(DialogKind::OpenFile, "", (pasta / "contrato.pdf").string());
    NoDialogo([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
        a.b_arquivoClick(a.b_arquivo);
        a.DBEdit2->set_text("Contrato");
        a.B_Grava->click();
    });
    t.B_AdicionaAnexos->click();
    // No file is chosen this time, so the name and the bytes saved by the first dialog must come
    // through unchanged, with only the description replaced.
    NoDialogo([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
        a.DBEdit2->set_text("Contrato assinado");
        a.B_Grava->click();
    });
    t.B_ModificaAnexos->click();
    driver.Verify();
    EXPECT_EQ(Texto("SELECT DESCRICAO || '/' || NOME_ARQUIVO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"),
              "Contrato assinado/contrato.pdf");
    EXPECT_EQ(Texto("SELECT ARQUIVO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS"), std::string("%PDF-1.4\0contrato", 17));
}
