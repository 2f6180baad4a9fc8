/*
 * Drives the invoiced-notes window on the demo data and checks what printing Dravel notes,
 * duplicatas and boletos leaves behind. Notes and duplicatas go to the preview, while the boleto
 * goes to a raw printer command that writes a temporary file, which the test reads back. Each test
 * queues the dialogs it expects on the driver before the action that opens them, then calls
 * Verify. Where printing should mark a note or title, the database is queried afterwards.
 */
#include "billing/U_Nota_Faturada_Detalhe_Impressao.h"
#include "billing/U_nota_faturada.h"
#include "hostdb/HostDb.h"
#include "platform/print/Port.h"
#include "platform/ui/Keys.h"
#include "printouts/U_BoletoMatricial.h"
#include "printouts/U_DuplicataComponente.h"
#include "printouts/U_NotaSaidaDravel.h"
#include "printouts/U_Nota_Faturada_Impressao.h"

#include "tests/printouts/DemoNotaFaturadaFixture.h"

#include <filesystem>

using namespace platform::ui;

namespace {

// The demo's Dravel manifests in the invoiced-notes window, with the window's own note query;
// the firm's duplicatas print on its own form.
class DemoDravelTest : public DemoNotaFaturadaTest {
protected:
    // saida is initialised before this body runs, so its path can be used here. The command
    // appends, so several jobs of one test end up in the same file.
    DemoDravelTest() { comandoImpressora = "cat >> " + saida.string(); }
    void SetUp() override
    {
        // A file left by an interrupted run would otherwise be appended to and read as this test's
        // output.
        std::filesystem::remove(saida);
        DemoNotaFaturadaTest::SetUp();
        // An UPDATE changes only rows that exist, so it follows the base set-up.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'ex_impressao_duplicata_brovenza'");
    }
    void TearDown() override
    {
        DemoNotaFaturadaTest::TearDown();
        std::filesystem::remove(saida);
    }
    std::string Impresso() const
    {
        // When nothing was printed the file does not exist and the result is an empty string.
        std::ifstream in(saida, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path saida = std::filesystem::temp_directory_path() / "demo_dravel_impressora";
};

}

TEST_F(DemoDravelTest, TheDemoNotesPrintOnTheirBillingTypesPortsAndCompanySixsOnItsForm)
{
    Abre(1801, 18);
    struct Caso { int nota; const char* porta; };
    for (const Caso c : {Caso{1801, "/tmp/talvo_dravel_tipo4.prn"}, {1802, "/tmp/talvo_dravel_tipo3.prn"}}) {
        Chave({c.nota});
        P().OpcoesPreview.Preview = true;
        driver.ExpectPreview();
        U_NotaSaidaDravel::ImprimeNotaSaidaDravel(&variavel);
        driver.Verify();
        EXPECT_EQ(P().PortaComunicacao, c.porta) << c.nota;
        if (c.nota == 1801)
            NotaSaidaTest::ConfereReferencia("demo_dravel.txt", platform::print::DumpPages(P().Paginas()));
    }
    EXPECT_EQ(Valor("SELECT SITUACAO || SERIE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1801"), "IU");

    Abre(1802, 6);
    Chave({1803});
    P().OpcoesPreview.Preview = true;
    driver.ExpectPrint(true).ExpectPreview();
    // The routine ends by throwing EAbort here, yet the pages are drawn and the note is marked I,
    // which the lines below confirm.
    EXPECT_THROW(U_NotaSaidaDravel::ImprimeNotaSaidaDravel(&variavel), platform::db::EAbort);
    driver.Verify();
    NotaSaidaTest::ConfereReferencia("demo_dravel_empresa6.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1803"), "I");
}

TEST_F(DemoDravelTest, TheDuplicataButtonPrintsTheSelectedNotesOpenTitlesOnTheConfiguredForm)
{
    Abre(1801, 18);
    U_Nota_Faturada_Impressao::Impressao(*janela).RDPrintDup.OpcoesPreview.Preview = true;
    janela->DBGrid1->ClearSelection();
    ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(1801)));
    // With ssCtrl the row is added to the selection, so the selection is cleared first to leave
    // note 1801 alone in it.
    janela->DBGrid1->select_row(janela->Q_Nota_Fiscal.RecNo(), ssCtrl);
    driver.ExpectInput("", U_DuplicataComponente::kTaxaPadrao);
    driver.ExpectPrinterSetup(true).ExpectPreview();
    driver.ExpectPrinterSetup(true).ExpectPreview();
    janela->b_imprime_duplicata->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SITUACAO_DUPLICATA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1801"), "I");
}

TEST_F(DemoDravelTest, TheBoletoDialogNumbersTheDemoSlipsThroughTheBanksExport)
{
    Abre(1801, 18);
    // The handler is registered first because the dialog runs inside the click below. The starting
    // value 1000 gives title 1802 the number 1000 and title 1803 the number 1001.
    driver.OnModal("F_Nota_Faturada_Detalhe_Impressao", [](Form& f) {
        auto& d = static_cast<TF_Nota_Faturada_Detalhe_Impressao&>(f);
        d.CurrencyEdit2->SetValue(1000);
        d.CurrencyEdit3->SetValue(1000);
        d.b_imprime->Click();
        d.Close();
    });
    driver.ExpectPrinterSetup(true);
    janela->b_imprime_boleto->Click();
    driver.Verify();
    std::string titulos;
    for (const auto& linha : db->Execute("SELECT SEQUENCIAL_TITULO_RECEBER || SITUACAO || NUMERO_TITULO_BANCO"
                                         " FROM TALVO_FIN.TITULO_RECEBER WHERE CODIGO_BANCO = 181 ORDER BY 1")
                                 .rows)
        titulos += (titulos.empty() ? "" : ",") + linha.at(0).AsString();
    EXPECT_EQ(titulos, "1802I1000,1803I1001");
    const std::string impresso = Impresso();
    EXPECT_NE(impresso.find("1.000"), std::string::npos);
    EXPECT_NE(impresso.find("1.001"), std::string::npos);
    EXPECT_NE(impresso.find("1801-2"), std::string::npos);
}

// A nature of operation of 40 condensed characters reaches the code's column on this form of 20
// characters per inch: the code starts just past it, and no character of either is lost.
TEST_F(DemoDravelTest, ALongNatureOfOperationPrintsWholeBeforeItsCode)
{
    Abre(6601, 60);
    Chave({6612});
    P().OpcoesPreview.Preview = true;
    driver.ExpectPreview();
    U_NotaSaidaDravel::ImprimeNotaSaidaDravel(&variavel);
    driver.Verify();
    ASSERT_FALSE(P().Paginas().empty());
    EXPECT_EQ(Texto(0, 9, 2, 40), "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIR");
    // The 40 characters from column 2 end at column 41, and column 49 is still blank before the
    // code at 50.
    EXPECT_EQ(Texto(0, 9, 49, 1), "");
    EXPECT_EQ(Texto(0, 9, 50, 5), "5.102");
    EXPECT_TRUE(P().Paginas()[0].Lost().empty());
}
