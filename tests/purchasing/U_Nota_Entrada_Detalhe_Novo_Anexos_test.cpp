/*
 * Drives the attachments tab of the purchase invoice window through its dialog and checks what
 * reaches the database and the temporary files. The fixture opens invoice 900 from the list,
 * points the header's main table at the list's query and loads the tab, where one file of a
 * payable is already listed. A scripted driver answers the file chooser and the modal dialog, so
 * its expectations must be queued before the click that opens them. A recording shell stands in
 * for the program that would open a file, which lets the tests read the temporary copies back.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Anexos.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using namespace U_Nota_Entrada_Detalhe_Anexos_Novo;
using platform::os::testing::RecordingShell;
using platform::text::Variant;

namespace {

// The count query in Guardados writes 900 as a literal, so a change of this number has to be made
// there too.
constexpr int kNotaAnexos = 900;
constexpr const char* kDialogoAnexos = "F_Nota_Entrada_Detalhe_Anexos_Novo";

using DialogoAnexos = TF_Nota_Entrada_Detalhe_Anexos_Novo;

// The invoice with one payable of its own, which carries a file.
class AnexosNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's files.
        pasta = std::filesystem::temp_directory_path() / ("anexos-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(pasta);
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        // The payable's number, 900-1, comes back in the tab as the origin "Título - 900-1", and
        // its link to invoice 900 is what brings its file into this invoice's list.
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 31}, {"NUMERO_TITULO", "900-1"},
                                             {"SEQUENCIAL_NOTA_ENTRADA", kNotaAnexos}});
        db.Insert("TALVO_FIN.TITULO_PAGAR_ANEXOS", {{"ID_TITULO_PAGAR_ANEXOS", 5}, {"SEQUENCIAL_TITULO_PAGAR", 31},
                                                    {"DESCRICAO", "Boleto"}, {"NOME_ARQUIVO", "boleto.pdf"}});
        db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = 'boleto' WHERE ID_TITULO_PAGAR_ANEXOS = 5");
        Nota(kNotaAnexos, "A");
        lista = Lista();
        lista->Show();
        // The query has to stand on invoice 900 before it becomes the header's main table, because
        // AbreAnexos loads the files for that invoice.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaAnexos)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        Aba().AbreAnexos();
    }
    void TearDown() override
    {
        lista.reset();
        std::filesystem::remove_all(pasta);
        NotaEntradaTest::TearDown();
    }
    std::filesystem::path Arquivo(const std::string& Nome, const std::string& Conteudo)
    {
        // The unnamed stream is destroyed at the end of this statement, so the content is flushed
        // and the file closed before its path is handed out. Binary mode keeps the bytes exactly
        // as given.
        std::ofstream(pasta / Nome, std::ios::binary) << Conteudo;
        return pasta / Nome;
    }
    // The dialog chooses this file, types this description and saves; what the save raised is kept.
    void Adiciona(ScriptedDriver& driver, const std::filesystem::path& Escolhido, const std::string& Descricao,
                  std::function<void()> AntesDeGravar = {})
    {
        driver.ExpectChooser(DialogKind::OpenFile, "", Escolhido.string());
        // The handler runs inside the click at the end of this method. It works on copies of the
        // arguments and reaches the fixture through this to store the error text.
        driver.OnModal(kDialogoAnexos, [=, this](Form& form) {
            auto& d = dynamic_cast<DialogoAnexos&>(form);
            d.B_AnexoClick(nullptr);
            d.MainTable->FieldByName("DESCRICAO").SetAsString(Descricao);
            // This hook runs after the file was chosen and before the save, so a test can remove
            // the file or queue a message at exactly that moment.
            if (AntesDeGravar)
                AntesDeGravar();
            // The exception is caught inside the dialog so that the form still closes. Cancelling
            // the row and its pending updates leaves nothing for the next opening to save. The
            // text in erro is not cleared between calls; a later failure overwrites it.
            try {
                d.Grava();
            } catch (const std::exception& e) {
                erro = e.what();
                d.MainTable->Cancel();
                d.MainTable->CancelUpdates();
            }
            form.Close();
        });
        Aba().B_AdicionaAnexosClick(nullptr);
    }
    std::string Guardados()
    {
        // The aggregates return one row even for an empty table, so no attachment reads as
        // "0:-:-". Name and bytes come from separate MAX calls, so they belong together just while
        // the invoice has a single attachment.
        return Valor("SELECT COUNT(*) || ':' || NVL(MAX(NOME_ARQUIVO), '-') || ':' || NVL(MAX(ARQUIVO), '-')"
                     " FROM TALVO_MAT.NOTA_ENTRADA_ANEXOS WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    }

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    AbaAnexos& Aba() { return *Cabecalho().Anexos; }

    std::filesystem::path pasta;
    std::string erro;
    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(AnexosNotaEntradaTest, AChosenFileIsStoredWithItsRowAndListedBeforeThePayablesFiles)
{
    ScriptedDriver driver;
    // The explicit length of 6 keeps the zero byte inside the content; without it the string would
    // end after "%PDF". The expected text below counts 17 for the same reason: 2 for "1:", 8 for
    // the name, 1 for the colon and 6 for the bytes.
    Adiciona(driver, Arquivo("nota.pdf", std::string("%PDF\0x", 6)), "DANFE assinado");
    driver.Verify();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Guardados(), std::string("1:nota.pdf:%PDF\0x", 17));
    auto& q = Aba().Q_NotaEntradaAnexos;
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "Nota Entrada");
    EXPECT_TRUE(Aba().B_ExcluiAnexos->Enabled);
    q.Next();
    EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "Título - 900-1");
    EXPECT_FALSE(Aba().B_ModificaAnexos->Enabled) << "a payable's file is only shown here";
    EXPECT_FALSE(Aba().B_ExcluiAnexos->Enabled);

    // The cursor goes back to the invoice's own row, since modifying is switched off on the
    // payable's. No chooser is queued this time: the dialog changes the description and saves
    // without picking a file.
    q.First();
    Aba().Q_NotaEntradaAnexosAfterScroll(q);
    driver.OnModal(kDialogoAnexos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoAnexos&>(form);
        d.MainTable->FieldByName("DESCRICAO").SetAsString("DANFE conferido");
        d.Grava();
        form.Close();
    });
    Aba().B_ModificaAnexosClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Guardados(), std::string("1:nota.pdf:%PDF\0x", 17)) << "a new description keeps the stored file";
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM TALVO_MAT.NOTA_ENTRADA_ANEXOS"), "DANFE conferido");
}

TEST_F(AnexosNotaEntradaTest, ARowWithoutFileOrDescriptionOrWhoseFileCannotBeReadIsNotStored)
{
    ScriptedDriver driver;
    driver.OnModal(kDialogoAnexos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoAnexos&>(form);
        d.MainTable->FieldByName("DESCRICAO").SetAsString("Sem arquivo");
        EXPECT_THROW(d.Grava(), platform::db::EAbort);
        d.MainTable->Cancel();
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Error, kArquivoObrigatorio);
    Aba().B_AdicionaAnexosClick(nullptr);

    // The message is queued from inside the dialog, after the chooser and the modal have been used
    // up, so it belongs to the save and not to an earlier step.
    Adiciona(driver, Arquivo("a.pdf", "x"), "", [&] { driver.ExpectMessage(MsgDlgType::Error, kDescricaoObrigatoria); });
    EXPECT_EQ(erro, platform::db::EAbort().what());

    const auto sumido = Arquivo("sumido.pdf", "x");
    // The file still exists when it is chosen and is gone when Grava runs. The error caught from
    // Grava shows that the bytes are read at the save, not at the choice.
    Adiciona(driver, sumido, "Apagado antes de gravar", [&] { std::filesystem::remove(sumido); });
    driver.Verify();
    EXPECT_EQ(erro, "Não foi possível ler o arquivo " + sumido.string() + "!");
    EXPECT_EQ(Guardados(), "0:-:-") << "the row goes only with its bytes";
}

TEST_F(AnexosNotaEntradaTest, EachOpeningWritesTheBytesToAFreshFileOfTheStoredName)
{
    db.Insert("TALVO_MAT.NOTA_ENTRADA_ANEXOS", {{"ID_NOTA_ENTRADA_ANEXOS", 7}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaAnexos},
                                                {"DESCRICAO", "XML"}, {"NOME_ARQUIVO", "..\\..\\nota.xml"}});
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = '<nfe/>' WHERE ID_NOTA_ENTRADA_ANEXOS = 7");
    // The tab was loaded in SetUp, before this row existed, so it is loaded again to list it.
    Aba().AbreAnexos();
    RecordingShell shell;
    platform::os::ScopedShell usa(shell);
    // Row 1, the invoice's own file, is opened twice to compare the two paths, and row 2 is the
    // payable's file.
    for (int linha : {1, 1, 2}) {
        Aba().Q_NotaEntradaAnexos.SetRecNo(linha);
        Aba().cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(nullptr);
    }
    const auto abertos = shell.CallsOf(RecordingShell::Call::Kind::Open);
    ASSERT_EQ(abertos.size(), 3u);
    std::vector<std::string> conteudos;
    for (const auto& chamada : abertos) {
        const std::filesystem::path aberto = chamada.arguments.at(0);
        std::ifstream entrada(aberto, std::ios::binary);
        conteudos.emplace_back(std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>());
        // Each copy lies in a folder of its own, so the whole folder can go once the bytes are
        // read.
        std::filesystem::remove_all(aberto.parent_path());
    }
    EXPECT_EQ(std::filesystem::path(abertos[0].arguments[0]).filename(), "nota.xml");
    EXPECT_NE(abertos[0].arguments[0], abertos[1].arguments[0]);
    EXPECT_EQ(conteudos, (std::vector<std::string>{"<nfe/>", "<nfe/>", "boleto"}));
}

TEST(CopiaTemporariaTest, OnlyTheLastPartOfAStoredNameIsKept)
{
    // Backslashes are cut as well as slashes, whatever the separator of the system the test runs
    // on, so the four names all end as "nota.pdf" in a new folder directly under the temporary
    // one.
    for (const char* nome : {"nota.pdf", "/etc/nota.pdf", "C:\\Docs\\nota.pdf", "../../nota.pdf"}) {
        const auto copia = CopiaTemporaria(nome);
        EXPECT_EQ(copia.filename(), "nota.pdf") << nome;
        EXPECT_EQ(copia.parent_path().parent_path(), platform::os::TempFolder()) << nome;
        std::filesystem::remove_all(copia.parent_path());
    }
}

// Shown on a payable's file, the tab keeps its modify and delete buttons off after the editing switch.
TEST_F(AnexosNotaEntradaTest, TheTabShownOnAPayablesFileKeepsItLocked)
{
    auto& q = Aba().Q_NotaEntradaAnexos;
    ASSERT_EQ(q.RecordCount(), 1);
    // The single row is the payable's, whose TIPO differs from "N", so the locked buttons checked
    // below are due to the row and not to an empty list.
    ASSERT_NE(q.FieldByName("TIPO").AsString(), "N");
    Cabecalho().PageControl1->SetActivePage(Aba().TabAnexos);
    Cabecalho().PageControl1Change(Cabecalho().PageControl1);
    EXPECT_TRUE(Aba().B_AdicionaAnexos->Enabled);
    EXPECT_FALSE(Aba().B_ModificaAnexos->Enabled);
    EXPECT_FALSE(Aba().B_ExcluiAnexos->Enabled);
}
