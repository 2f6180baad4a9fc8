/*
 * Drives the e-doc console through printing, preview and XML export for issued NF-e, CT-e and a
 * received NF-e. Each test prepares rows in the demo database, opens the console as a modal form
 * and clicks its buttons from a callback. The outcome is read from three places: the fake
 * manager's record of downloads and prints, the recording shell's print and open calls, and the
 * console's progress log. The CT-e and received-document fixtures derive from the NF-e one and so
 * share its temporary folder, fake manager and shell. Expected dialogs are queued before the click
 * that raises them, and driver.Verify() follows.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/TextosRelatorio.h"
#include "tests/edoc/FakeManagerImpressao.h"

#include "core/U_Preview.h"
#include "edoc/U_eDoc_Impressao_Relatorios.h"
#include "platform/os/Files.h"
#include "platform/os/Pdf.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/print/Port.h"
#include "platform/report/Render.h"
#include "platform/text/Money.h"

#include <regex>

using namespace platform::ui;
using edoc::testing::Ocorrencias;
using edoc::testing::Textos;
using platform::os::testing::RecordingShell;
using platform::text::Variant;


// Manifest 3001's notes printed through the demo manager's print routes, the downloads and the
// merged files in a temporary folder of this run.
class EDocImpressaoTest : public EDocTest {
protected:
    // The base fixture goes first because Configura and db come from it. The folder is deleted but
    // not created here, so a test that writes into it directly has to create it.
    void SetUp() override
    {
        EDocTest::SetUp();
        // The process id keeps two runs on one machine from sharing files; deleting the folder
        // next clears what an aborted run with the same id may have left.
        pasta = std::filesystem::temp_directory_path() / ("edoc_impressao_" + std::to_string(::getpid()));
        std::filesystem::remove_all(pasta);
        Configura("[edoc]\nread_timeout_ms=1500\nconnect_timeout_ms=1000\npasta_temporaria=" + pasta.string() + "\n");
        // Replaces the spooler's command by a shell that appends its standard input to spool.pdf.
        // With sh -c the first argument after the script becomes $0, so the path reaches the
        // redirection as one quoted word. Tests can then read what the console printed itself.
        platform::print::Spooler().document_command = {"/bin/sh", "-c", "cat >> \"$0\"", (pasta / "spool.pdf").string()};
    }
    // The folder goes before the base fixture is torn down, so whatever a test wants from its
    // files must be read inside the test body.
    void TearDown() override
    {
        std::filesystem::remove_all(pasta);
        EDocTest::TearDown();
    }
    // Writes the status straight into the table, without the console's own transitions. In these
    // tests 'A' is an authorised note and 'C' a cancelled one; notes not touched here keep the
    // demo's status and are treated as in typing.
    void Situacao(int id, const char* situacao)
    {
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = :S WHERE ID_NOTA_FISCAL = :ID",
                    {{"S", Variant(situacao)}, {"ID", Variant(id)}});
    }
    // With pdf = 1 the console downloads the PDFs and merges them; with 0 it asks the manager to
    // print each note. With tarja = 1 a cancelled note is printed with a stamp. Both columns are
    // written on each call, so a test always states the two together.
    void Parametros(int pdf, int tarja)
    {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = :PDF, NFE_TARJA_CANCELADA = :TARJA "
                    "WHERE CODIGO_EMPRESA = 1",
                    {{"PDF", Variant(pdf)}, {"TARJA", Variant(tarja)}});
    }
    // The files left in the temporary folder but the spooler's capture.
    std::vector<std::string> Restantes() const
    {
        // A folder that does not exist counts as empty; without that check the directory_iterator
        // would throw. The order of the names is unspecified, so callers look at the count or at
        // emptiness.
        std::vector<std::string> nomes;
        if (std::filesystem::exists(pasta))
            for (const auto& e : std::filesystem::directory_iterator(pasta))
                if (e.path().filename() != "spool.pdf")
                    nomes.push_back(e.path().filename().string());
        return nomes;
    }

    std::filesystem::path pasta;
    edoc::testing::FakeManagerImpressao impressao{manager};
    RecordingShell shell;
    // Built from shell, so shell has to be declared above it. Members are destroyed in reverse
    // order, which ends the replacement before the recorder itself goes.
    platform::os::ScopedShell usaShell{shell};
};

// Two downloads, recorded in the order of the notes, end in a single print call whose first
// argument is the path of the merged file.
TEST_F(EDocImpressaoTest, PdfModeMergesTheAuthorisedNotesIntoOnePrintedFileAndRemovesIt)
{
    Situacao(30001, "A");
    Situacao(30002, "A");
    Parametros(1, 0);
    std::string impresso;
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30002});
        driver.ExpectMessage(MsgDlgType::Information, "Documentos impressos na impressora padrão!");
        f.btnImprime->click();
        // Checked after the click has returned: a button left disabled would keep the clerk from
        // printing again in the same console.
        EXPECT_TRUE(f.btnImprime->Enabled);
    });
    driver.Verify();
    EXPECT_EQ(impressao.PdfsBaixados(), (std::vector<std::string>{Chave(30001), Chave(30002)}));
    const auto impressoes = shell.CallsOf(RecordingShell::Call::Kind::Print);
    ASSERT_EQ(impressoes.size(), 1u);
    impresso = impressoes[0].arguments.at(0);
    // regex_match must fit the whole file name: "Danfe", exactly 14 digits and ".pdf". A name with
    // 13 digits or with anything appended fails.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(impresso).filename().string(), std::regex(R"(Danfe\d{14}\.pdf)")))
        << impresso;
    EXPECT_EQ(std::filesystem::path(impresso).parent_path(), pasta);
    // Neither the downloads nor the merged file stay behind.
    EXPECT_TRUE(Restantes().empty());
    const auto pedidos = manager.Requisicoes();
    // Counts the requests that carry the parameter, whatever its value. One is expected although
    // two notes are printed, so it is not sent once per note.
    EXPECT_EQ(std::count_if(pedidos.begin(), pedidos.end(),
                            [](const auto& r) { return r.parametros.count("ImprimirUnidadeTributada") == 1; }),
              1);
}

// The only ticked note is scripted to fail, which leaves nothing to merge. The console must then
// name the note in a warning, write the transfer error behind the note's number in the log and
// make no print call.
TEST_F(EDocImpressaoTest, PdfModeWithNothingDownloadedSaysSoInsteadOfSuccess)
{
    Situacao(30001, "A");
    Parametros(1, 0);
    impressao.RoteiroFalha(Chave(30001), edoc::testing::FalhaImpressao::SemEndereco);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        driver.ExpectMessage(MsgDlgType::Warning, "Os Documentos 3001 não foram impressos pelo Manager e-Doc! Verifique "
                                                  "a mensagem destacada em vermelho no campo \"Progresso\".");
        f.btnImprime->click();
        const auto log = Log(f);
        EXPECT_NE(std::find(log.begin(), log.end(), "Documento 3001: GET : falha na transferência (código 3)"),
                  log.end());
    });
    driver.Verify();
    EXPECT_TRUE(shell.CallsOf(RecordingShell::Call::Kind::Print).empty());
}

// Every answer of printer mode is examined: a refused note is reported, the others print on the
// user's printer, and notes in typing are refused before the manager.
TEST_F(EDocImpressaoTest, PrinterModeSendsTheUsersPrinterAndReportsTheNotesTheManagerRefused)
{
    // This name has to reach the manager unchanged, accents included: the last assertion compares
    // it with the printer in the recorded print.
    ImpressoraDoUsuario(platform::text::Variant("HP Expedição"));
    Situacao(30001, "A");
    Situacao(30002, "A");
    Parametros(0, 0);
    impressao.RoteiroFalha(Chave(30002), edoc::testing::FalhaImpressao::Excecao);
    NoConsole([&](TF_eDoc& f) {
        // One note for each outcome: 30001 prints, 30002 meets the scripted exception and 30003 is
        // still in typing. The warnings are queued in the order they are expected, first the
        // refusal by status, then the manager's refusal.
        Marca(f, {30001, 30002, 30003});
        driver.ExpectMessage(MsgDlgType::Warning, "Os Documentos 3003 não serão impressos pois não se encontram "
                                                  "Autorizados, Cancelados ou Denegados!\rOS outros Documentos "
                                                  "Selecionados foram impressos!");
        driver.ExpectMessage(MsgDlgType::Warning, "Os Documentos 3002 não foram impressos pelo Manager e-Doc! Verifique "
                                                  "a mensagem destacada em vermelho no campo \"Progresso\".");
        f.btnImprime->click();
        const auto log = Log(f);
        // rfind(text, 0) == 0 holds only for a line that starts with the text, so the remainder of
        // the manager's message may vary.
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("Documento 3002: EspdManImpressaoException", 0) == 0;
        }));
    });
    driver.Verify();
    const auto impressos = impressao.Impressos();
    // ASSERT ends the test here if nothing was printed, so that impressos[0] is not read from an
    // empty list.
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].chave, Chave(30001));
    EXPECT_EQ(impressos[0].impressora, "HP Expedição");
}

// The cancelled note is the last of the two, so the report still held by the console after the
// click is its conference. That report goes through the spooler's command and not through the
// shell.
TEST_F(EDocImpressaoTest, ACancelledLastNoteWithTheStampPrintsItsConferenceAsCancelled)
{
    Situacao(30001, "A");
    Situacao(30003, "C");
    Parametros(0, 1);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        driver.ExpectMessage(MsgDlgType::Information, "Documentos impressos na impressora padrão!");
        f.btnImprime->click();
        // The report is prepared again and its text searched. The stamp has to appear as the
        // consecutive lines "Documento", a blank and "Cancelado", next to the issuer's and the
        // items' headings.
        const std::string texto = Textos(f.Relatorios->Relatorio.Prepare());
        for (const char* parte : {"Documento\n \nCancelado\n", "Supermercado Central S.A.", "98.765.432/0001-98",
                                  "Dados do Produto/Serviço", "RESERVADO AO FISCO"})
            EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
    });
    driver.Verify();
    // rfind gives 0 when the captured file begins with "%PDF", which shows that a PDF and not some
    // other output reached the spooler.
    EXPECT_EQ(platform::os::ReadBinaryFile(pasta / "spool.pdf").rfind("%PDF", 0), 0u);
    // Read after the console has closed: one row is left under key 5 although two notes were
    // ticked.
    EXPECT_EQ(db->Execute("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 5").rows.size(), 1u);
}

// Two previews in the same console: first a cancelled note with tarja = 0, which is refused, then
// a note in typing, which opens as a conference.
TEST_F(EDocImpressaoTest, ThePreviewRefusesACancelledNoteWithoutTheStampAndShowsOthersForConference)
{
    Situacao(30003, "C");
    Parametros(1, 0);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30003});
        driver.ExpectMessage(MsgDlgType::Warning,
                             "ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!");
        f.btnPreview->click();
        // Verified at this point so that a missing warning is reported before the second half
        // changes the data.
        driver.Verify();
        // A note in typing is shown for conference, its bill of value 0 left out.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 0 WHERE SEQUENCIAL_TITULO_RECEBER = 30002");
        // The bill's value and the departure time change while the console is already open. The
        // texts checked below reflect both, so the preview reads them at the click.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET HORARIO_SAIDA = '07:30' WHERE SEQUENCIAL_ROMANEIO = 3001");
        Marca(f, {30001});
        std::string texto;
        // Queued before the click, because the click returns only when the modal preview has
        // closed. The callback renders first, then collects the pages' text, then closes; after
        // Close there would be nothing left to read.
        driver.OnModal("TF_Preview", [&](Form& p) {
            auto& preview = dynamic_cast<TF_Preview&>(p);
            preview.ppViewer1->Render();
            texto = Textos(preview.ppViewer1->Pages().Pages());
            p.Close();
        });
        f.btnPreview->click();
        EXPECT_NE(texto.find("Documento\npara\nConferência\n"), std::string::npos) << texto;
        // The note's two bills are told apart by their suffix: 3001-1 still has a value and
        // appears once, 3001-2 was set to 0 above and must be absent.
        EXPECT_EQ(Ocorrencias(texto, "3001-1"), 1) << texto;
        EXPECT_EQ(Ocorrencias(texto, "3001-2"), 0) << texto;
        EXPECT_EQ(Ocorrencias(texto, "\n07:30\n"), 1) << "the manifest's departure time";
    });
    driver.Verify();
    // A conference is shown in the console's own preview form, so no file is handed to the shell.
    EXPECT_TRUE(shell.CallsOf(RecordingShell::Call::Kind::Open).empty());
}

// A conference item shows its commercial unit and quantity, no quantity for a sale's return, and
// its ICMS value and rate without the poverty fund.
TEST_F(EDocImpressaoTest, TheConferenceItemShowsItsCommercialQuantityAndTheICMSWithoutThePovertyFund)
{
    // The same item is read twice. Without a return type the stored quantity 12.5 is shown; with
    // type 'V' the query gives 0, although the column still holds 12.5.
    const struct {
        const char* tipoDevolucao;
        double quantidade;
    } casos[] = {{nullptr, 12.5}, {"V", 0}};
    for (const auto& caso : casos) {
        // The pointer is null in the first case, so a substitute is chosen wherever it is used: a
        // label for the trace, Variant::Null() for the bound parameter.
        SCOPED_TRACE(caso.tipoDevolucao ? caso.tipoDevolucao : "sem devolução");
        // These figures give the expected results below: value 18.6 less 2.05 is 16.55, and rate
        // 19 less 2 is 17.
        db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET UNIDADE_COMERCIAL = 'CX', QUANTIDADE_COMERCIAL = 12.5, "
                    "TIPO_DEVOLUCAO = :TIPO, VALOR_ICMS_NFE = 18.6, VALOR_FCP = 2.05, ALIQUOTA_ICMS_NFE = 19, "
                    "PERC_FCP = 2 WHERE ID_ITEM_SAIDA_PRODUTO = 30001",
                    {{"TIPO", caso.tipoDevolucao ? Variant(caso.tipoDevolucao) : Variant::Null()}});
        NoConsole([&](TF_eDoc& f) {
            auto& itens = f.Q_DanfeConferenciaItem;
            // The dataset is closed before its parameter changes and opened afterwards, so that it
            // runs for this note and with the row as just updated.
            itens.Close();
            itens.ParamByName("id_nota_fiscal").SetValue(Variant(30001));
            itens.Open();
            // Inside a lambda ASSERT returns from the lambda only: the checks after it are
            // skipped, but the loop still goes on to the next case.
            ASSERT_FALSE(itens.IsEmpty());
            EXPECT_EQ(itens.FieldByName("UNIDADE").AsString(), "CX");
            EXPECT_EQ(itens.FieldByName("QUANTIDADE").AsFloat(), caso.quantidade);
            // Compared to the cent because 18.6 - 2.05 is not exact in binary floating point. The
            // quantities 12.5 and 0 have exact representations and can be compared directly.
            EXPECT_TRUE(platform::text::SameCents(itens.FieldByName("VALOR_ICMS").AsFloat(), 16.55));
            EXPECT_EQ(itens.FieldByName("ALIQUOTA_ICMS").AsFloat(), 17);
            itens.Close();
        });
    }
}

// The path is carried out of the callback so that the file can be checked at two moments: present
// with a page for each of the two notes while the console is open, gone once it has closed.
TEST_F(EDocImpressaoTest, ThePreviewOpensTheMergedFileWhichGoesWithTheConsole)
{
    Situacao(30001, "A");
    Situacao(30002, "A");
    std::string aberto;
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30002});
        f.btnPreview->click();
        const auto aberturas = shell.CallsOf(RecordingShell::Call::Kind::Open);
        ASSERT_EQ(aberturas.size(), 1u);
        aberto = aberturas[0].arguments.at(0);
        EXPECT_EQ(platform::os::PdfPageCount(aberto), 2);
        // One file in the folder means that the two separate downloads were removed once they had
        // been merged.
        EXPECT_EQ(Restantes().size(), 1u);
        const auto log = Log(f);
        EXPECT_NE(std::find(log.begin(), log.end(), "Realizando download da NF-e 3002 ..."), log.end());
    });
    EXPECT_FALSE(std::filesystem::exists(aberto));
}

// A failed download ends the downloads, told in red, and the note in typing before it is still shown for conference.
TEST_F(EDocImpressaoTest, AFailedPreviewDownloadEndsTheDownloadsAndTheConferenceFollows)
{
    // Note 30001 keeps its status in typing, 30002 is authorised but scripted to fail, and 30003
    // is authorised and stands behind the failure. The log line for 30003's download must
    // therefore be missing.
    Situacao(30002, "A");
    Situacao(30003, "A");
    impressao.RoteiroFalha(Chave(30002), edoc::testing::FalhaImpressao::SemEndereco);
    // Set only in the modal callback, so it becomes true only if the preview form really opened.
    bool conferencia = false;
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30002, 30003});
        driver.OnModal("TF_Preview", [&](Form& p) {
            conferencia = true;
            p.Close();
        });
        f.btnPreview->click();
        const auto log = Log(f);
        EXPECT_NE(std::find(log.begin(), log.end(), "GET : falha na transferência (código 3)"), log.end())
            << ::testing::PrintToString(log);
        EXPECT_EQ(std::find(log.begin(), log.end(), "Realizando download da NF-e 3003 ..."), log.end());
    });
    EXPECT_TRUE(conferencia);
    // No PDF was delivered, so there is nothing to merge and the shell must not be asked to open a
    // file.
    EXPECT_TRUE(impressao.PdfsBaixados().empty());
    EXPECT_TRUE(shell.CallsOf(RecordingShell::Call::Kind::Open).empty());
}

// The CT-e of the demo: 9501 and 9502 in typing, 9504 authorised (a manual one).
class EDocImpressaoCTeTest : public EDocImpressaoTest {
protected:
    // Lists the three demo CT-e under key 15, opens the console on them and runs the given steps
    // while it is shown. The ids have to be there before gerenciarCTe; they are cleared afterwards
    // so that another opening does not find them.
    void NoCTe(const std::function<void(TF_eDoc&)>& passos)
    {
        for (int id : {95001, 95002, 95004})
            U_TALVO::InsereClausulaIn(15, Variant(id));
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        // Registered before gerenciarCTe, which shows the form and comes back once it is closed.
        // Close() follows the steps because they work on the open form.
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        f->gerenciarCTe();
        U_TALVO::LimpaClausulaIn(15);
    }
    // Writes SEL on each row of the list, so earlier ticks are replaced: an id in ctes gets 1, the
    // others 0. A row is put in edit before the write and posted before moving on. An id that is
    // not listed has no effect.
    static void MarcaCTe(TF_eDoc& f, std::initializer_list<int> ctes)
    {
        auto& lista = f.Q_Cte;
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_CTE").AsInteger();
            lista.FieldByName("SEL").SetValue(Variant(std::find(ctes.begin(), ctes.end(), id) != ctes.end() ? 1 : 0));
            lista.Post();
        }
    }
    // An id without a row makes at(0) throw, rather than giving an empty key that a comparison
    // could accept.
    std::string ChaveCTe(int id)
    {
        return db->Execute("SELECT CHAVE_ACESSO FROM TALVO_FIS.CTE WHERE ID_CTE = :1", {{"", id}}).rows.at(0).at(0).AsString();
    }
};

// Two CT-e are refused by number and the third still goes to the manager in the same click. Its
// recorded printer name is empty, which leaves the choice of printer to the manager.
TEST_F(EDocImpressaoCTeTest, CTePrintingRefusesTypingAndAlwaysUsesTheManagersDefaultPrinter)
{
    NoCTe([&](TF_eDoc& f) {
        MarcaCTe(f, {95001, 95002, 95004});
        driver.ExpectMessage(MsgDlgType::Warning, "Os Documentos 9501, 9502 não serão impressos pois não se encontram "
                                                  "Autorizados, Cancelados ou Denegados!\rOS outros Documentos "
                                                  "Selecionados foram impressos!");
        f.btnImprime->click();
    });
    driver.Verify();
    const auto impressos = impressao.Impressos();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].tipo, "cte");
    EXPECT_EQ(impressos[0].chave, ChaveCTe(95004));
    EXPECT_EQ(impressos[0].impressora, "");
}

// Typing CT-e come as conference copies, a manual one in its own report, one copy per driver;
// the sheet counter runs on across the reports.
TEST_F(EDocImpressaoCTeTest, ThePreviewShowsConferenceCopiesAndDownloadsTheAuthorisedOnes)
{
    // The changed category moves 95002 to the other report, so that both kinds of conference come
    // out of one click.
    db->Execute("UPDATE TALVO_FIS.CTE SET ID_CATEGORIA_CTE = 96 WHERE ID_CTE = 95002");
    // A vehicle written twice on the CT-e is listed once.
    db->Execute("INSERT INTO TALVO_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA, TARA, CAPACIDADE_KG, "
                "TIPO_PROPRIEDADE_VEICULO, TIPO_RODADO, UF) VALUES (95099, 95001, 'ABC1234', 9000, 15000, 'P', '03', 'MS')");
    // A small rendered page serves as the logo. The bytes stored for the company are compared
    // later with the image data in the report headers, byte for byte.
    platform::report::ReportPage figura;
    figura.width = figura.height = 10;
    const std::string logo = platform::report::PngBytes(figura, 25.4);
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1", {{"", logo}});
    std::vector<std::string> previews;
    // One handler for each expected preview. The reports open one after the other and their texts
    // are stored in that order: previews[0] belongs to 95001 and previews[1] to 95002.
    for (int i = 0; i < 2; ++i)
        driver.OnModal("TF_Preview", [&](Form& p) {
            auto& preview = dynamic_cast<TF_Preview&>(p);
            // The viewer may already hold its pages when the form opens; it is rendered only if it
            // does not, before Pages() is read.
            if (!preview.ppViewer1->Rendered())
                preview.ppViewer1->Render();
            previews.push_back(Textos(preview.ppViewer1->Pages().Pages()));
            p.Close();
        });
    NoCTe([&](TF_eDoc& f) {
        MarcaCTe(f, {95001, 95002, 95004});
        f.btnPreview->click();
        // The counter ends at 2 because each report adds a sheet: the first preview shows "1/1"
        // and the second goes on with "1/2" instead of starting again.
        EXPECT_EQ(f.paginaDacte, 2);
        // Both CT-e reports carry the company logo in their header.
        auto& relatorios = RelatoriosEDoc::Do(f);
        for (const auto& [r, nome] : {std::pair{&relatorios.DacteConferencia, "ppImage2"}, std::pair{&relatorios.ppRCT, "ppImage4"}}) {
            const auto& imagem = r->groups.at(0).header.Find(nome).image_data;
            EXPECT_EQ(std::string(imagem.begin(), imagem.end()), logo);
        }
    });
    driver.Verify();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_NE(previews[0].find("DACTE\n"), std::string::npos);
    for (const char* coluna : {"TP DOC.", "CNPJ/CPF EMITENTE", "SÉRIE/NRO. DOCUMENTO"})
        EXPECT_NE(previews[0].find(coluna), std::string::npos) << coluna;
    for (const char* titulo : {"\nINFORMAÇÕES RELATIVAS AO IMPOSTO\n", "\nDocumento\n", "\nsem\n", "\nValor Fiscal\n"})
        EXPECT_NE(previews[0].find(titulo), std::string::npos) << titulo;
    EXPECT_NE(previews[0].find("\n1/1\n"), std::string::npos) << previews[0];
    EXPECT_EQ(Ocorrencias(previews[0], "João da Estrada"), 1);
    EXPECT_EQ(Ocorrencias(previews[0], "Pedro Rodagem"), 1);
    // The CT-e's own insurance row and toll voucher.
    for (const char* texto : {"\nSEGURADORA DEMO\n", "\nEmitente do CT-e\n", "\nAV-95001\n", "\nVP-77001\n"})
        EXPECT_NE(previews[0].find(texto), std::string::npos) << texto;
    // The parties' blocks: the sender (the company itself), the recipient and, for role 4, the payer's own
    // entity; the emitter's phone; the first cargo row's measure, unit and quantity.
    for (const char* texto : {"\nRua das Carnes, 100 - Centro\n", "\n283456789\n", "\n79000-000\n",
                              "\nRua Augusta, 900 - Consolação\n", "\n110042490114\n", "\n01000-000\n",
                              "\n11 3222-1000\n", "\nAv. Afonso Pena, 2000 - Centro\n", "\nISENTO\n",
                              "\n79002-000\n", "\n55.666.777/0001-99\n", "\n26,5000\n"})
        EXPECT_EQ(Ocorrencias(previews[0], texto), 1) << texto << previews[0];
    EXPECT_EQ(Ocorrencias(previews[0], "\n(67) 3333-4444\n"), 2) << "the emitter's and the sender's phone";
    EXPECT_EQ(Ocorrencias(previews[0], "\nBRASIL\n"), 3) << "sender, recipient and payer; no expeditor, no receiver";
    EXPECT_EQ(Ocorrencias(previews[0], "\nSão Paulo\n"), 1);
    EXPECT_GT(Ocorrencias(previews[0], "\nMNO7890\n"), 0) << previews[0];
    // The plate stored twice above must not be printed more often than the other vehicle's. The
    // two counts are compared with each other, so the check does not depend on how many places
    // show a plate.
    EXPECT_EQ(Ocorrencias(previews[0], "\nABC1234\n"), Ocorrencias(previews[0], "\nMNO7890\n"));
    EXPECT_NE(previews[0].find("\nCavalo Mecânico\n"), std::string::npos);
    EXPECT_NE(previews[0].find("\nReboque\n"), std::string::npos);
    EXPECT_NE(previews[0].find("\n7654321\n"), std::string::npos) << "the owner's RNTRC";
    // The ICMS situation: its code and the situation's description.
    EXPECT_NE(previews[0].find("\n(00) Tributada integralmente\n"), std::string::npos) << previews[0];
    EXPECT_NE(previews[1].find("\n(20) Com redução de base de cálculo\n"), std::string::npos) << previews[1];
    // Role 3: the payer is the recipient.
    EXPECT_EQ(Ocorrencias(previews[1], "\nRua Augusta, 900 - Consolação\n"), 2) << previews[1];
    EXPECT_NE(previews[1].find("Conhecimento Transporte "), std::string::npos);
    EXPECT_NE(previews[1].find("\n1/2\n"), std::string::npos) << previews[1];
    EXPECT_NE(previews[1].find("\n9502\n"), std::string::npos) << previews[1];
    // The authorised CT-e is the only one fetched from the manager, and its PDF is the single file
    // opened through the shell; the two in typing exist only in the previews.
    EXPECT_EQ(impressao.PdfsBaixados(), (std::vector<std::string>{ChaveCTe(95004)}));
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Open).size(), 1u);
}

// The conference lists a CT-e once per driver: one without a driver has no copy, and no preview opens.
TEST_F(EDocImpressaoCTeTest, ACTeWithoutADriverHasNoConferenceCopy)
{
    // No handler is queued for the preview form because none may open. The counter staying at 0
    // shows that no sheet was produced.
    db->Execute("DELETE FROM TALVO_FIS.CTE_MOTORISTA WHERE ID_CTE = 95001");
    NoCTe([&](TF_eDoc& f) {
        MarcaCTe(f, {95001});
        f.btnPreview->click();
        EXPECT_EQ(f.paginaDacte, 0);
    });
    driver.Verify();
}

// The demo's received NF-e 77520, the console opened as the purchase-invoice form opens it.
class EDocDocumentoRecebidoTest : public EDocImpressaoTest {
protected:
    // vIdentificador has to be set before gerenciarNFe: left at its default, the same id yields a
    // warning and no listed document, as the last test of this fixture shows.
    void NoDocumento(const std::function<void(TF_eDoc&)>& passos)
    {
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        f->vIdentificador = TF_eDoc::kNotaEntradaNovo;
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        f->gerenciarNFe(77520);
    }
    // Expected both in the manager's print record and in the exported XML. The tests do not write
    // it to the database, so it has to equal the demo document's key.
    const std::string chave = "50261200052998224725550010000551201000551200";
};

TEST_F(EDocDocumentoRecebidoTest, OnlyPrintingPreviewAndTheXmlExportAreOffered)
{
    // Maps the species to the tab's caption and to the print label. The blanks around the caption
    // are part of the comparison.
    const std::pair<const char*, std::pair<const char*, const char*>> especies[] = {{"NFe", {" NFe ", "DANFE"}},
                                                                                   {"CTe", {" CTe ", "DACTE"}}};
    for (const auto& [especie, textos] : especies) {
        // The species is changed before each opening, so the captions follow the new value; status
        // 'F' is what the list shows as "Fechada".
        db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET ESPECIE = :1, SITUACAO = 'F' WHERE ID_NOTA_FISCAL = 77520", {{"", especie}});
        NoDocumento([&](TF_eDoc& f) {
            EXPECT_TRUE(f.TabSheetDFe->TabVisible);
            EXPECT_FALSE(f.TabSheetNFe->TabVisible);
            EXPECT_EQ(f.TabSheetDFe->Caption, textos.first);
            EXPECT_EQ(f.LblDanfeDacte->Caption, textos.second);
            EXPECT_TRUE(f.LblDanfeDacte->Visible);
            EXPECT_EQ(f.LblDanfeDacte->Left, 14);
            for (Control* b : {f.btnImprime, f.btnPreview, f.btnExportaXML})
                EXPECT_TRUE(b->Visible) << b->Name();
            for (Control* b : {f.btnEnvia, f.btnResolve, f.btnCancela, f.btnInutiliza})
                EXPECT_FALSE(b->Visible) << b->Name();
            EXPECT_FALSE(f.comboModo->Enabled);
            EXPECT_FALSE(f.GroupBoxEdoc->Visible);
            EXPECT_EQ(f.Q_NotasDestinadas.FieldByName("SITUACAO_NOTA").AsString(), "Fechada");
            EXPECT_EQ(f.Q_NotasDestinadas.FieldByName("MODO").AsString(), "Importação DFe");
        });
    }
}

TEST_F(EDocDocumentoRecebidoTest, ADocumentOfACompanyTheUserMayNotUseIsNotOpened)
{
    // This row ties the user to company 2 alone, which leaves the document's company outside what
    // the user may see.
    db.Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", "OPERADOR"}, {"CODIGO_EMPRESA", 2}});
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
    // The form is created, but no modal handler is queued: gerenciarNFe has to give the warning
    // and return without showing the console.
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    f->vIdentificador = TF_eDoc::kNotaEntradaNovo;
    f->gerenciarNFe(77520);
    driver.Verify();
}

TEST_F(EDocDocumentoRecebidoTest, ThePreviewOpensTheManagersPdfAndPrintingGoesToThePrinter)
{
    // Four clicks in one console: a preview and a print that succeed, then the same two against a
    // failing manager. The later counts therefore include the first preview's open call.
    NoDocumento([&](TF_eDoc& f) {
        f.btnPreview->click();
        ASSERT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Open).size(), 1u);
        const std::string aberto = shell.CallsOf(RecordingShell::Call::Kind::Open)[0].arguments.at(0);
        EXPECT_TRUE(std::regex_match(std::filesystem::path(aberto).filename().string(), std::regex(R"(Danfe\d{14}\.pdf)")))
            << aberto;
        EXPECT_NE(U_eDoc::TextoLista(Log(f)).find("Realizando download da NF-e 55120 ..."), std::string::npos);
        driver.ExpectMessage(MsgDlgType::Information, "Documento impresso na impressora padrão!");
        f.btnImprime->click();
        driver.Verify();
        ASSERT_EQ(impressao.Impressos().size(), 1u);
        EXPECT_EQ(impressao.Impressos()[0].chave, chave);
        // From here on the manager answers this key with an exception, and the setting serves both
        // the print and the preview that follow.
        impressao.RoteiroFalha(chave, edoc::testing::FalhaImpressao::Excecao);
        f.btnImprime->click();
        EXPECT_NE(Log(f).back().find("EXCEPTION"), std::string::npos) << "the answer logged, no dialog";
        f.btnPreview->click();
        EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Open).size(), 1u) << "nothing more opened";
        // The two failures are checked differently: after printing, the last log line only has to
        // contain the word; after the preview it has to begin with it.
        EXPECT_EQ(Log(f).back().rfind("EXCEPTION", 0), 0u) << "the preview logs the manager's answer itself: "
                                                             << Log(f).back();
    });
}

TEST_F(EDocDocumentoRecebidoTest, TheXmlIsExportedOnlyOnceTheTaxAuthorityGaveIt)
{
    const auto destino = pasta / "escolhido.xml";
    // The shared SetUp leaves the folder deleted, so it is created before the console is asked to
    // save into it.
    std::filesystem::create_directories(pasta);
    NoDocumento([&](TF_eDoc& f) {
        driver.ExpectChooser(DialogKind::SaveFile, "", destino.string());
        f.btnExportaXML->click();
        driver.Verify();
        EXPECT_EQ(platform::os::ReadBinaryFile(destino),
                  "<nfeProc><NFe><infNFe Id=\"NFe" + chave + "\"/></NFe></nfeProc>");
        EXPECT_EQ(Log(f).back(), "Documento eletrônico salvo na pasta selecionada...");
        // With the stored XML gone the second click must end with a log line. No file chooser is
        // queued for it, as none is expected.
        db->Execute("DELETE FROM TALVO_FIS.MDE_XMLNFE");
        f.btnExportaXML->click();
        EXPECT_EQ(Log(f).back(), "Documento eletrônico ainda não disponibilizado pela Sefaz...");
    });
}

// Opened by any other caller the same id is no received document: nothing of it is listed.
TEST_F(EDocDocumentoRecebidoTest, AnyOtherCallerGetsNoReceivedDocument)
{
    // vIdentificador stays at its default here, which is the one difference from NoDocumento; no
    // modal handler is queued, as the console must not open.
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    f->gerenciarNFe(77520);
    driver.Verify();
}
