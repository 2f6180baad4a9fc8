/*
 * Exercises the export of stored invoice XML to disk, from the ticks in the grid to the files
 * under base folder, CNPJ and month. The fixture points company 1 at a temporary folder,
 * NotaComXml stores invoices, Atualiza loads them into the form, and B_GravaClick does the export
 * while a scripted driver answers its messages. Invoices must be stored before Atualiza, and the
 * ticks set after it. The path functions are also tested alone, and the last tests open the dialog
 * from the list's button.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/os/Files.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_ExportarXml.h"

#include <cstdio>
#include <unistd.h>

using namespace platform::ui;
using namespace U_Nota_Entrada_ExportarXml;
using platform::text::Variant;
namespace fs = std::filesystem;

namespace {

// Builds a 44-digit key: 2 digits, 38 zeros and 4 more, so n = 1 ends in 1001. The length holds
// for n from 0 to 8999.
std::string ChaveExportarXml(int n) { return "50" + std::string(38, '0') + std::to_string(1000 + n); }

// Company 1 with its CNPJ and base folder; invoices entered yesterday with their stored XML.
class ExportarXmlTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // The process id keeps test processes that run at the same time apart. What an earlier run
        // left behind is removed, because the tests check for missing folders and count files.
        base = fs::temp_directory_path() / ("exportar_xml_" + std::to_string(::getpid()));
        fs::remove_all(base);
        // The CNPJ is stored with its punctuation, while Pasta expects the folder name in bare
        // digits.
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '11.222.333/0001-81' WHERE CODIGO_EMPRESA = 1");
        db.Insert("TALVO_FIS.PARAMETRO_LIVROS", {{"CODIGO_EMPRESA", 1}, {"CAMINHO_BASE", base.string()}});
        // The form is built on a reference to the list, so the list is created first and TearDown
        // frees it last.
        lista = Lista();
        form.reset(Create<TF_Nota_Entrada_ExportarXml>(nullptr, *lista));
    }
    void TearDown() override
    {
        form.reset();
        lista.reset();
        fs::remove_all(base);
        NotaEntradaTest::TearDown();
    }

    void NotaComXml(int Sequencial, const std::string& ChaveNota, bool ComXml = true)
    {
        // Sequencial also serves as the id of the XML row, whereas the XML is tied to the invoice
        // by its key. Two invoices can thus share one stored XML; the second is then added with
        // ComXml false.
        Nota(Sequencial, "A", {{"CHAVE_ACESSO_NFE", Variant(ChaveNota)}});
        if (ComXml)
            db.Insert("TALVO_FIS.MDE_XMLNFE", {{"ID_MDE_XMLNFE", Sequencial}, {"CHAVE", ChaveNota},
                                               {"ARQUIVO_XML", "<nfeProc>" + ChaveNota + "</nfeProc>"}});
    }
    void Atualiza(double Empresa)
    {
        // The period runs from five days ago to today, which takes in the invoices entered
        // yesterday. Empresa 0 lists the invoices of both companies.
        lista->SelecionaEmpresa(Empresa);
        form->DataInicialEd->SetDate(platform::text::Today() - 5);
        form->DataFinalEd->SetDate(platform::text::Today());
        form->AtualizaDados();
    }
    fs::path Pasta() const
    {
        char mes[16];
        // The month is that of the entry date, yesterday, and not of today: on 1 March 2026 the
        // folder is 2026-02.
        const auto ontem = platform::text::Today() - 1;
        std::snprintf(mes, sizeof mes, "%04d-%02d", platform::text::YearOf(ontem), platform::text::MonthOf(ontem));
        return base / "11222333000181" / mes;
    }
    std::vector<int> Marcas()
    {
        // Walks the dataset to its end, so the current row is lost; a test that edits a row has to
        // position itself again.
        std::vector<int> marcas;
        auto& q = form->Q_Nota_Entrada;
        for (q.First(); !q.Eof(); q.Next())
            marcas.push_back(q.FieldByName("SELECIONADO").AsInteger());
        return marcas;
    }

    fs::path base;
    platform::ui::Owned<TF_Nota_Entrada_Novo> lista;
    platform::ui::Owned<TF_Nota_Entrada_ExportarXml> form;
};

TEST_F(ExportarXmlTest, TickedXmlAreWrittenOncePerKeyAnExistingFileIsKeptAndAllTicksCleared)
{
    NotaComXml(901, ChaveExportarXml(1));
    NotaComXml(902, ChaveExportarXml(1), false);
    NotaComXml(903, ChaveExportarXml(3));
    NotaComXml(904, ChaveExportarXml(4));
    NotaComXml(905, ChaveExportarXml(5), false);
    Atualiza(1);
    // 905 has no stored XML; 902 shares 901's.
    ASSERT_EQ(form->Q_Nota_Entrada.RecordCount(), 4);
    platform::os::ForceFolders(Pasta());
    // The file of key 3 exists beforehand with other content, which shows afterwards whether the
    // export overwrote it. The folder is made first, since SetUp removed the whole tree.
    platform::os::WriteBinaryFile(Pasta() / ("NF" + ChaveExportarXml(3) + ".xml"), "antigo");
    form->Marca(1);
    // One tick is taken away again, leaving three of the four. Key 1 must still be exported, for
    // which one ticked row of 901 and 902 is enough.
    form->Q_Nota_Entrada.First();
    form->Q_Nota_Entrada.Edit();
    form->Q_Nota_Entrada.FieldByName("SELECIONADO").SetAsInteger(0);
    form->Q_Nota_Entrada.Post();

    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kPergunta, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Arquivos exportados com sucesso no caminho \"" + base.string() + "\"!");
    form->B_GravaClick(form->B_Grava);
    driver.Verify();

    EXPECT_EQ(platform::os::ReadBinaryFile(Pasta() / ("NF" + ChaveExportarXml(1) + ".xml")), "<nfeProc>" + ChaveExportarXml(1) + "</nfeProc>");
    EXPECT_EQ(platform::os::ReadBinaryFile(Pasta() / ("NF" + ChaveExportarXml(3) + ".xml")), "antigo");
    EXPECT_EQ(platform::os::ReadBinaryFile(Pasta() / ("NF" + ChaveExportarXml(4) + ".xml")), "<nfeProc>" + ChaveExportarXml(4) + "</nfeProc>");
    // Three files for four listed invoices: 901 and 902 share the file of key 1, and key 3 keeps
    // its old one.
    EXPECT_EQ(platform::os::ListFiles(Pasta()).size(), 3u);
    EXPECT_EQ(Marcas(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ExportarXmlTest, NothingTickedNoBaseFolderOrANoWriteNothing)
{
    NotaComXml(901, ChaveExportarXml(1));
    // Company 2 has a parameter row but no CAMINHO_BASE, so it stands for a company without a base
    // folder.
    db.Insert("TALVO_FIS.PARAMETRO_LIVROS", {{"CODIGO_EMPRESA", 2}});
    db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '11222333000262' WHERE CODIGO_EMPRESA = 2");
    NotaComXml(906, ChaveExportarXml(6));
    // NotaComXml has no parameter for the company, so the invoice is moved to company 2 after it
    // is stored.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_NOTA_ENTRADA = 906");
    // In turn: nothing ticked; both companies together, which have no single folder; company 2
    // without a folder; and company 1 with everything in place, where the user answers No. The
    // last number is the count of rows listed, 2 just for Empresa 0.
    const struct {
        double empresa;
        bool marca;
        const char* mensagem;
        int listadas;
    } casos[] = {{1, false, kSemSelecao, 1}, {0, true, kSemCaminho, 2}, {2, true, kSemCaminho, 1}, {1, true, kPergunta, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa);
        Atualiza(c.empresa);
        EXPECT_EQ(form->Q_Nota_Entrada.RecordCount(), c.listadas);
        form->Marca(c.marca ? 1 : 0);
        ScriptedDriver driver;
        // Compares addresses, not text. That works because the table holds the kPergunta pointer
        // itself.
        if (c.mensagem == kPergunta)
            driver.ExpectMessage(MsgDlgType::Confirmation, c.mensagem, mrNo);
        else
            driver.ExpectMessage(MsgDlgType::Information, c.mensagem);
        form->B_GravaClick(form->B_Grava);
        driver.Verify();
        EXPECT_FALSE(fs::exists(base / "11222333000181"));
        EXPECT_EQ(Marcas(), std::vector<int>(c.listadas, c.marca ? 1 : 0));
    }
}

TEST_F(ExportarXmlTest, AKeyThatIsNotDigitsWritesNoFileAndKeepsTheTicks)
{
    NotaComXml(901, ChaveExportarXml(1));
    // Used as a file name, this key would climb out of the base folder. The valid 901 is ticked
    // too, yet not even its CNPJ folder may appear, and both ticks must remain.
    NotaComXml(902, "../../../../tmp/fora");
    Atualiza(1);
    form->Marca(1);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kPergunta, mrYes);
    EXPECT_THROW(form->B_GravaClick(form->B_Grava), EExportaXml);
    driver.Verify();
    EXPECT_FALSE(fs::exists(base / "11222333000181"));
    EXPECT_EQ(Marcas(), (std::vector<int>{1, 1}));
}

TEST(ExportarXmlNomesTest, TheCnpjAndKeyMustBeDigits)
{
    EXPECT_EQ(CnpjPasta("11.222.333/0001-81"), "11222333000181");
    EXPECT_EQ(CnpjPasta("11222333000181"), "11222333000181");
    // Among the refused values are one with 13 digits, one with a backslash in place of the slash,
    // one with text after the last digit and one with a space inside.
    for (const char* cgc : {"", "11.222.333/0001-8", "11.222.333\\0001-81", "11.222.333/0001-81;x", "1122233300018 1"})
        EXPECT_THROW(CnpjPasta(cgc), EExportaXml) << cgc;
    const auto entrada = platform::text::EncodeDate(2026, 3, 7);
    EXPECT_EQ(ArquivoXml("/base", "11222333000181", entrada, ChaveExportarXml(1)),
              fs::path("/base/11222333000181/2026-03") / ("NF" + ChaveExportarXml(1) + ".xml"));
    // The keys are too short with 43 digits, too long with 45, and of the right length but ending
    // in a letter.
    for (const std::string& chave : {ChaveExportarXml(1).substr(1), ChaveExportarXml(1) + "0", ChaveExportarXml(1).substr(0, 43) + "x"})
        EXPECT_THROW(ArquivoXml("/base", "11222333000181", entrada, chave), EExportaXml) << chave;
}

TEST_F(ExportarXmlTest, TheListsButtonOpensItOnTodayWithTheListsCompanyAndColours)
{
    NotaComXml(901, ChaveExportarXml(1));
    lista->Show();
    lista->SelecionaEmpresa(1);
    // The header formats a supplier's number on the list's field; only a company of country 5860 takes a mask here.
    lista->Q_Nota_Entrada.FieldByName("NOTA_ENTRADA").DisplayFormat = "000000";
    ScriptedDriver driver;
    // The handler is registered before the click because the dialog opens inside Click; closing
    // the form at its end lets that call return.
    driver.OnModal("F_Nota_Entrada_ExportarXml", [&](Form& f) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_ExportarXml&>(f);
        EXPECT_EQ(dialogo.MascaraDocumento, "");
        EXPECT_EQ(dialogo.DataInicialEd->Date(), platform::text::Today());
        EXPECT_EQ(dialogo.DataFinalEd->Date(), platform::text::Today());
        EXPECT_EQ(dialogo.Combo_Empresa->Text(), "(01) Frigorífico");
        EXPECT_EQ(dialogo.lblCaminho->Caption, base.string());
        // Colours are compared with the list's own rather than with fixed values, so changing the
        // list's palette does not break the test.
        EXPECT_EQ(dialogo.lblCanceladas->Font.Color, lista->cbCanceladas->Font.Color);
        EXPECT_EQ(dialogo.CorSituacao("C"), lista->CorSituacao("C"));
        // Entered yesterday: not in today's period until the first date moves.
        EXPECT_EQ(dialogo.Q_Nota_Entrada.RecordCount(), 0);
        dialogo.DataInicialEd->SetDate(platform::text::Today() - 1);
        dialogo.AtualizaDados();
        EXPECT_EQ(dialogo.Q_Nota_Entrada.RecordCount(), 1);
        // The state's colour is the row's text, over the grid's background.
        EXPECT_EQ(dialogo.view_Notas->StyleOf(dialogo.Q_Nota_Entrada),
                  RowStyle(dialogo.view_Notas->Color,
                           dialogo.CorSituacao(dialogo.Q_Nota_Entrada.FieldByName("SITUACAO").AsString())));
        f.Close();
    });
    dynamic_cast<Button&>(*lista->FindComponent("cxButton2")).Click();
    driver.Verify();
}

// A company of country 5860 shows the documents with the number format of its invoice parameters.
TEST_F(ExportarXmlTest, ACountry5860CompanyShowsTheNumbersWithItsParametersFormat)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 5860");
    // The mask is expected twice, in the dialog's own member and on the dataset field that formats
    // the number shown.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"MASCARA_NUMERO_DOCUMENTO", "000-000-0000000"}});
    lista->Show();
    lista->SelecionaEmpresa(1);
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_ExportarXml", [&](Form& f) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_ExportarXml&>(f);
        EXPECT_EQ(dialogo.MascaraDocumento, "000-000-0000000");
        EXPECT_EQ(dialogo.Q_Nota_Entrada.FieldByName("NOTA_ENTRADA").DisplayFormat, "000-000-0000000");
        f.Close();
    });
    dynamic_cast<Button&>(*lista->FindComponent("cxButton2")).Click();
    driver.Verify();
}

}
