/*
 * Checks that a company without NF-e prints its notes through the layout stored for their order
 * category, and that the layout form creates layouts, imports templates and registers paper forms.
 * The fixture swaps the global spooler's commands for shell commands, so printed jobs end up in
 * one file whose PDF headers the tests count. Answers to dialogs and messages are queued on the
 * driver before the click that raises them, and Verify then checks that the expected messages were
 * shown. What a run did is read from the note's status in the database, the spool file and the
 * registered paper forms.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/TextosRelatorio.h"

#include "edoc/U_LayoutNotaFiscal.h"
#include "edoc/U_eDocValidaNumeroNota.h"
#include "platform/os/Files.h"
#include "platform/print/Port.h"
#include "platform/print/Printers.h"
#include "platform/report/Template.h"

using namespace platform::ui;
using edoc::testing::Ocorrencias;
using edoc::testing::Textos;
using platform::text::Variant;

namespace {

// A layout of the note's number and customer with its items' descriptions.
std::string LayoutSimples()
{
    namespace r = platform::report;
    // The data names are pipeline names: whoever loads the template must supply a source for
    // RBpp_NotaFiscal and for the sub-report's RBpp_ItemNota. A template naming a pipeline that is
    // not supplied fails to load, which a test below provokes.
    r::Report layout;
    layout.data_name = "RBpp_NotaFiscal";
    layout.detail.height = 10;
    layout.detail.Add(r::DBText(0, 0, 30, 5, "NUMERO_DOCUMENTO"));
    layout.detail.Add(r::DBText(40, 0, 100, 5, "NOME_CLIENTE"));
    auto itens = std::make_shared<r::Report>();
    itens->data_name = "RBpp_ItemNota";
    itens->detail.height = 5;
    itens->detail.Add(r::DBText(0, 0, 80, 5, "DESCRICAO"));
    layout.detail.sub_reports.push_back(itens);
    // The text serves both as the LAYOUT column and as a file to import, and one test compares the
    // stored text with a fresh call, so equal reports must save to equal text.
    return r::SaveTemplate(layout);
}


}

// Company 1 without NF-e prints its notes on pre-printed forms through the layout of each
// note's order category; the spooler lists one printer, "Epson".
class LayoutNotaFiscalTest : public EDocTest {
protected:
    // The base SetUp has to run first, because the statements below need its database and the
    // notes and orders it holds.
    void SetUp() override
    {
        EDocTest::SetUp();
        // The process id keeps test processes that run at the same time from writing to the same
        // file.
        spool = std::filesystem::temp_directory_path() / ("layout_spool_" + std::to_string(::getpid()) + ".pdf");
        // The print command appends, so a file left by an earlier process with the same id would
        // be counted as printed notes.
        std::filesystem::remove(spool);
        // The spooler settings are global to the process; the old printer query is kept so that
        // TearDown can put it back for other tests.
        lpstatAnterior = platform::print::Spooler().lpstat;
        // After sh -c the word following the script becomes $0, so "lpstat" only names the shell
        // and the output is always the same two lines.
        platform::print::Spooler().lpstat = {"/bin/sh", "-c", "echo Epson; echo 'system default destination: Epson'",
                                             "lpstat"};
        // Here $0 is the spool path, and cat appends the document it reads from standard input.
        // Two printed notes therefore leave two PDF documents one after the other in the same
        // file.
        platform::print::Spooler().document_command = {"/bin/sh", "-c", "cat >> \"$0\"", spool.string()};
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1");
        db.Insert("TALVO_FIS.LAYOUT_NOTA_FISCAL", {{"ID_LAYOUT_NOTA_FISCAL", 2811}, {"DESCRICAO", "NOTA SIMPLES"},
                                                   {"LAYOUT", LayoutSimples()}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO",
                  {{"SEQUENCIAL_CATEGORIA_PEDIDO", 2811}, {"DESCRICAO", "Venda"}, {"ID_LAYOUT_NOTA_FISCAL", 2811}});
        // This category has no ID_LAYOUT_NOTA_FISCAL. Order 30003 is put in it below, so its note
        // is the one that cannot be printed, while 30001 and 30002 share layout 2811.
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 2812}, {"DESCRICAO", "Bonificação"}});
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2811 WHERE SEQUENCIAL_PEDIDO IN (30001, 30002)");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2812 WHERE SEQUENCIAL_PEDIDO = 30003");
    }
    void TearDown() override
    {
        platform::print::Spooler().lpstat = lpstatAnterior;
        // Registered forms are global as well. Without the reset a "Custom" form from one test
        // would still be found by the next and would change its paper numbers.
        platform::print::SystemPaperForms() = {};
        std::filesystem::remove(spool);
        EDocTest::TearDown();
    }
    // Counts printed documents by their "%PDF" header, as a PDF starts with that marker. A file
    // holding two jobs gives 2.
    int Impressos() const
    {
        // The file is created by the first print, so its absence means that nothing was printed
        // and is not an error.
        if (!std::filesystem::exists(spool))
            return 0;
        const std::string bytes = platform::os::ReadBinaryFile(spool);
        int n = 0;
        for (auto p = bytes.find("%PDF"); p != std::string::npos; p = bytes.find("%PDF", p + 1))
            ++n;
        return n;
    }
    // Queues the answer to the number dialog and returns at once, so it must be called before the
    // click that opens the dialog. The number is captured by value because the handler runs after
    // this method has ended.
    void Confirma(const std::string& numero)
    {
        driver.OnModal("F_eDocValidaNumeroNota", [numero](Form& d) {
            auto& dialogo = dynamic_cast<TF_eDocValidaNumeroNota&>(d);
            dialogo.Edit1->set_text(numero);
            dialogo.SpeedButton2->click();
        });
    }

    std::filesystem::path spool;
    std::vector<std::string> lpstatAnterior;
};

// Notes 30001 and 30002 print and change status before 30003 is reached, whose category has no
// layout. The run stops there without undoing the first two, so the expected result is statuses A,
// A, D and two documents.
TEST_F(LayoutNotaFiscalTest, EachNotePrintsThroughItsLayoutAndAMissingLayoutStopsTheRunWithTheEarlierNotesPrinted)
{
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(f.Pnl_Impressao->Visible);
        EXPECT_FALSE(f.Panel1->Visible);
        // The print panel's buttons stand in its groups "Operações", "Cancelamento" and "Extras".
        const std::pair<Button*, const char*> grupos[] = {{f.btnImprimeNota, "Operações"},
                                                          {f.BtnCancelaIntegral, "Cancelamento"},
                                                          {f.BtnCancelaFormulario, "Cancelamento"},
                                                          {f.btnComprovantePy, "Extras"},
                                                          {f.btnDocumentosPy, "Extras"}};
        for (const auto& [botao, grupo] : grupos) {
            // The pointer cast gives null when the parent is not a group box. ASSERT_NE then
            // leaves only this lambda, so the checks after NoConsole still run.
            const auto* caixa = dynamic_cast<const GroupBox*>(botao->Parent());
            ASSERT_NE(caixa, nullptr) << botao->Name();
            EXPECT_EQ(caixa->Caption, grupo) << botao->Name();
            EXPECT_EQ(caixa->Parent(), f.Pnl_Impressao) << botao->Name();
        }
        Marca(f, {30001, 30002, 30003});
        Confirma("3001");
        // The message names the category, not the note, and is expected once because only the
        // third note lacks a layout.
        driver.ExpectMessage(MsgDlgType::Error, "Layout não cadastrado na Categoria Bonificação! Por favor, verifique!");
        f.btnImprimeNota->click();
        driver.Verify();
        // The layout reads a note through the pipelines the console names for it.
        f.PrepararFontesNota(30002);
        platform::report::Report impresso;
        // LoadTemplate asks the callback for a source for each pipeline name in the template, so
        // PrepararFontesNota must have loaded the note before FonteNota hands its sources out.
        platform::report::LoadTemplate(impresso, LayoutSimples(), [&](const std::string& n) { return f.FonteNota(n); });
        const std::string texto = Textos(impresso.Prepare());
        // The number and the customer come out in the order in which the fields were added to the
        // detail band, each ending its line.
        EXPECT_NE(texto.find("3002\nMeat Importers LLC\n"), std::string::npos) << texto;
        // Every note stays ticked.
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next())
            EXPECT_EQ(f.Q_Romaneio.FieldByName("SEL").AsInteger(), 1);
    });
    EXPECT_EQ(Situacao(30001), "A");
    EXPECT_EQ(Situacao(30002), "A");
    EXPECT_EQ(Situacao(30003), "D");
    EXPECT_EQ(Impressos(), 2);
    const auto forma = platform::print::SystemPaperForms().Find("Custom");
    // The assertion guards the dereferences below, which would be invalid if no form had been
    // registered.
    ASSERT_TRUE(forma);
    EXPECT_EQ(forma->width_mm, 180);
    EXPECT_EQ(forma->height_mm, 180);
    ASSERT_TRUE(platform::print::SystemPaperForms().JobForm("Epson"));
    EXPECT_EQ(platform::print::SystemPaperForms().JobForm("Epson")->form, "Custom");
}

// A template that does not load is the report's own error: it reaches the error window, nothing
// prints and the note stays ticked.
TEST_F(LayoutNotaFiscalTest, ALayoutThatDoesNotLoadReachesTheErrorWindowWithTheLoadError)
{
    // This is well-formed JSON, so the failure comes from looking up a pipeline the console does
    // not supply and not from reading the text.
    db->Execute("UPDATE TALVO_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = '{\"pipeline\": \"RBpp_Outra\"}' "
                "WHERE ID_LAYOUT_NOTA_FISCAL = 2811");
    std::string mensagem;
    // The handler copies the technical message out before closing, because the window is only
    // available while it is shown. Closing it lets the print click return.
    driver.OnModal("F_Erro", [&](Form& e) {
        mensagem = dynamic_cast<TF_Erro&>(e).sMensagemTecnica;
        e.Close();
    });
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        Confirma("3001");
        f.btnImprimeNota->click();
        // Locate moves the cursor to the note; without it the SEL value read next could belong to
        // another row.
        EXPECT_TRUE(f.Q_Romaneio.Locate("ID_NOTA_FISCAL", Variant(30001)));
        EXPECT_EQ(f.Q_Romaneio.FieldByName("SEL").AsInteger(), 1);
    });
    driver.Verify();
    EXPECT_NE(mensagem.find("Pipeline 'RBpp_Outra' não encontrado para o modelo do relatório"), std::string::npos)
        << mensagem;
    // A layout that exists but does not load must not be reported as a category without one.
    EXPECT_EQ(mensagem.find("Layout não cadastrado"), std::string::npos) << mensagem;
    EXPECT_EQ(Situacao(30001), "D");
    EXPECT_EQ(Impressos(), 0);
}

TEST_F(LayoutNotaFiscalTest, TheSelectionIsRefusedAbove50NotesAndWhenANoteIsNotInTyping)
{
    // Ids 2801 to 2848 give 48 notes in typing; with 30001 and 30002 the list reaches exactly the
    // limit of 50, and adding 30003 makes 51.
    for (int i = 0; i < 48; ++i)
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 2801 + i}, {"SITUACAO", "D"}, {"FORMA_EMISSAO", 1}});
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    // Rebuilds list 1, which the selection query reads, and reopens the query. The list is shared,
    // so it is cleared first, and the close and open make the query see both the new ids and any
    // status changed in the database.
    const auto seleciona = [&](std::vector<int> ids) {
        U_TALVO::LimpaClausulaIn(1);
        for (int id : ids)
            U_TALVO::InsereClausulaIn(1, Variant(id));
        f->Q_NFeSelecionada.Close();
        f->Q_NFeSelecionada.Open();
    };
    std::vector<int> cinquenta = {30001, 30002};
    for (int i = 0; i < 48; ++i)
        cinquenta.push_back(2801 + i);
    seleciona(cinquenta);
    EXPECT_TRUE(f->ValidarSelecaoImpressao());
    cinquenta.push_back(30003);
    seleciona(cinquenta);
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Envio não permitido, selecione no máximo 50 Notas");
    EXPECT_FALSE(f->ValidarSelecaoImpressao());
    // The status changes before the notes are selected again; one note out of typing is enough to
    // refuse the whole selection, though 30002 is still in typing.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30001");
    seleciona({30001, 30002});
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é permitido imprimir Notas em Digitação!");
    EXPECT_FALSE(f->ValidarSelecaoImpressao());
    seleciona({});
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Selecione uma nota para prosseguir! ");
    EXPECT_FALSE(f->ValidarSelecaoImpressao());
    driver.Verify();
}

TEST_F(LayoutNotaFiscalTest, ACustomFormCalledTwiceIsReplacedAndKeepsItsPaperNumber)
{
    // "Carta" is registered first and takes paper number 1, so "Custom" must get 2 and still have
    // it after being replaced.
    platform::print::SystemPaperForms().Add({"Carta", 216, 279});
    const Owned<TF_LayoutNotaFiscal> layouts(Create<TF_LayoutNotaFiscal>(nullptr));
    layouts->SetCustomForm("Custom", 18, 18);
    const auto primeira = platform::print::SystemPaperForms().JobForm("Epson");
    // Sizes are given in centimetres and stored in millimetres: the height of 30 is found below as
    // 300. The count stays at 2 because the second call replaces the form of the same name.
    layouts->SetCustomForm("Custom", 20, 30);
    const auto segunda = platform::print::SystemPaperForms().JobForm("Epson");
    EXPECT_EQ(platform::print::SystemPaperForms().List().size(), 2u);
    ASSERT_TRUE(primeira && segunda);
    EXPECT_EQ(primeira->paper_size, 2);
    EXPECT_EQ(segunda->paper_size, 2);
    EXPECT_EQ(platform::print::SystemPaperForms().Find("Custom")->height_mm, 300);
    layouts->SetFormToPrinter("Custom");
    EXPECT_EQ(platform::print::SystemPaperForms().DefaultForm("Epson"), "Custom");
    // Without a printer the form is not registered; making it the default fails.
    platform::print::Spooler().lpstat = {"/bin/sh", "-c", "exit 1", "lpstat"};
    // The forms are emptied so that the search below can find "Custom" only if the next call
    // registered it.
    platform::print::SystemPaperForms() = {};
    layouts->SetCustomForm("Custom", 18, 18);
    EXPECT_FALSE(platform::print::SystemPaperForms().Find("Custom"));
    EXPECT_THROW(layouts->SetFormToPrinter("Custom"), std::runtime_error);
}

TEST_F(LayoutNotaFiscalTest, ALayoutIsCreatedInCapitalsAndItsTemplateImportedFromAFile)
{
    const auto arquivo = std::filesystem::temp_directory_path() / ("layout_" + std::to_string(::getpid()) + ".json");
    platform::os::WriteBinaryFile(arquivo, LayoutSimples());
    const Owned<TF_LayoutNotaFiscal> layouts(Create<TF_LayoutNotaFiscal>(nullptr));
    // The handlers are nested: the list dialog opens first, and the detail handler has to be in
    // place before B_Novo opens the second dialog.
    driver.OnModal("F_LayoutNotaFiscal", [&](Form&) {
        driver.OnModal("F_LayoutNotaFiscalDetalhe", [&](Form& d) {
            auto& detalhe = dynamic_cast<TF_LayoutNotaFiscalDetalhe&>(d);
            // Typed in small letters on purpose, since the stored description is expected in
            // capitals.
            detalhe.edtDescricao->set_text("formulario continuo");
            driver.ExpectChooser(DialogKind::OpenFile, "", arquivo.string());
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja salvar as alterações?", mrYes);
            detalhe.B_AbrirArquivo->click();
            d.Close();
        });
        layouts->B_Novo->click();
        layouts->Close();
    });
    layouts->ShowModal();
    driver.Verify();
    // Layout 2811 comes from SetUp and 2801 is left out too, so the single row expected is the one
    // just created.
    const auto linhas =
        db->Execute("SELECT DESCRICAO, LAYOUT FROM TALVO_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL NOT IN (2801, 2811)").rows;
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0][0].AsString(), "FORMULARIO CONTINUO");
    EXPECT_EQ(linhas[0][1].AsString(), LayoutSimples());
    std::filesystem::remove(arquivo);
}

TEST_F(LayoutNotaFiscalTest, IntegralCancelsAPrintedNoteAndFormularioSendsItBackToTyping)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (30001, 30002)");
    NoConsole([&](TF_eDoc& f) {
        // With the NF-e tab shown, a confirmed cancellation shows its group without the protocol panel.
        f.TabSheetNFe->TabVisible = true;
        // Shown beforehand so that the check after the loop proves that the cancellation hid it.
        f.PnlProtocolo->Visible = true;
        // The flag passed to cancelarImpressao decides the outcome: with 0 note 30001 ends as C,
        // with 1 note 30002 goes back to D.
        for (const auto& [nota, imprime] : {std::pair{30001, 0}, std::pair{30002, 1}}) {
            Marca(f, {nota});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) Nota(s)?", mrYes);
            // Queues the answer to the cancellation dialog, which opens after the confirmation
            // message has been accepted.
            Justifica("Formulário rasgado na impressora");
            f.cancelarImpressao(imprime);
            driver.Verify();
        }
        EXPECT_TRUE(f.BtnCancelaIntegral->Enabled);
        EXPECT_TRUE(f.btnComprovantePy->Enabled);
        EXPECT_TRUE(f.GroupCancelamento->Visible);
        EXPECT_FALSE(f.PnlProtocolo->Visible);
        EXPECT_EQ(f.GroupCancelamento->Height, 50);
    });
    EXPECT_EQ(Situacao(30001), "C");
    EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 30001")
                  .rows.at(0).at(0).AsString(),
              "C");
    // The note can be typed again, yet the justification given for the cancellation stays on it.
    EXPECT_EQ(Situacao(30002), "D");
    EXPECT_EQ(db->Execute("SELECT JUSTIFICATIVA_CANCELAMENTO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 30002")
                  .rows.at(0).at(0).AsString(),
              "Formulário rasgado na impressora");
}

// The demo's company 28 prints manifest 2802's notes through the layout stored for their category.
TEST_F(LayoutNotaFiscalTest, TheDemoCompanyWithoutNFePrintsItsNotesThroughItsStoredLayout)
{
    // The manifest must be in list 14 before the console is opened, as it is how the test picks
    // manifest 2802.
    U_TALVO::InsereClausulaIn(14, Variant(2802));
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        EXPECT_TRUE(f->Pnl_Impressao->Visible);
        f->b_SelecionarTodos->click();
        Confirma("2801");
        f->btnImprimeNota->click();
        // After the run the current report still holds the last note printed, which is why the
        // text is expected to show 2802 when numbering began at 2801.
        const std::string texto = Textos(f->CurrentReport->Prepare());
        for (const char* parte : {"2802\n", "Supermercado Central S.A.", "Venda em formulário", "Total:"})
            EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
        f->Close();
    });
    f->gerenciarRomaneio();
    driver.Verify();
    EXPECT_EQ(Situacao(28801), "A");
    EXPECT_EQ(Situacao(28802), "A");
    EXPECT_EQ(Impressos(), 2);
}
