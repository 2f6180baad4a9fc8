/*
 * Previews the three continuous-form layouts of note 501 and checks where items, carried totals,
 * titles, freight and producer text fall on the pages. Each test first sizes the note with
 * Produtos and Titulos, then passes a layout function to Imprime, which queues the dialogs, runs
 * it and verifies them. Some lines depend on the note focused in the window's list, so those tests
 * add a staff row for the database user and reopen the list before printing. The spooler settings
 * are shared by the process and are put back after each test.
 */
#include "platform/text/Strings.h"
#include "printouts/U_NotaSaidaMircostaContinuo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/Port.h"
#include "printouts/U_NotaSaidaBlocos.h"

#include "tests/printouts/NotaSaidaFixture.h"

namespace {

using namespace platform::ui;
using platform::print::TRDprint;

// The continuous forms over note 501, its body reduced to its products and one fiscal
// observation line.
class ContinuoTest : public NotaSaidaTest {
protected:
    // The settings are copied before raw_command is replaced, or TearDown would restore the
    // replacement. The command swallows raw output, so no printer is needed. Only note 501 stays
    // in the list of notes to print.
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        spooler = platform::print::Spooler();
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat > /dev/null"};
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL, MARCA = 'MIRC'");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = '0'");
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO <> 501");
        janela->controla_formulario = 0;
    }
    // Restores the shared settings before the base fixture is taken down, so that later tests do
    // not inherit the sink command.
    void TearDown() override
    {
        platform::print::Spooler() = spooler;
        NotaSaidaTest::TearDown();
    }
    TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint; }

    // The three layouts share one signature, so the caller passes the function itself. Verifying
    // here, on each run, lets a test print several times without mixing up the expectations.
    void Imprime(void (*Layout)(void*))
    {
        P().OpcoesPreview.Preview = true;
        driver.ExpectPrinterSetup(true).ExpectPreview();
        Layout(&variavel);
        driver.Verify();
    }
    // Leaves note 501 with n products. Those added by an earlier call have ids above 100 and are
    // deleted first, so the count can be set again within a test; the fixture's own two stay. Each
    // added item is worth 10,00.
    void Produtos(int n)
    {
        db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO > 100");
        for (int i = 2; i < n; ++i) Item(100 + i, 501, "000", "001", 1, 10.0);
    }
    // Titles 4 to n of note 501, beside its 1 and 2 (3 is another note's).
    void Titulos(int n)
    {
        for (int i = 4; i <= n; ++i) Titulo(i, 61, 501, ("55-" + std::to_string(i)).c_str());
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY')"
                    "  + SEQUENCIAL_TITULO_RECEBER");
    }
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho)
    {
        return platform::text::TrimRight(P().Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }

    // Holds the settings found at SetUp until TearDown puts them back.
    platform::print::SpoolerSettings spooler;
};

TEST_F(ContinuoTest, TheItemAreaRunsOverPagesCarryingTheItemsTotal)
{
    Titulos(6);
    Produtos(24);  // with the observation, 25 lines
    Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaContinuo);
    ASSERT_EQ(P().Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 52, 14, 13), "ICMS diferido");
    EXPECT_EQ(Texto(0, 24, 107, 6), "1234-5");
    EXPECT_EQ(Texto(0, 25, 107, 6), "");
    // The preview writes the titles' numbers, and only those.
    EXPECT_EQ(Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"),
              "1234-1,1234-2,55-3,1234-4,1234-5,1234-6");
    EXPECT_EQ(Situacoes(), "501G101,502G102");

    Produtos(25);
    Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaContinuo);
    ConfereReferencia("mircosta_continuo.txt", platform::print::DumpPages(P().Paginas()));
    ASSERT_EQ(P().Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 52, 14, 7), "Picanha");
    // The observation line never adds to the total: 500 + 100 + 23 x 10.
    EXPECT_EQ(Texto(0, 53, 10, 34), U_NotaSaidaMircostaContinuo::kATransportar + std::string("830,00"));
    // Totals are starred out on a page that is not the last; the real value follows on page two.
    // Both pages carry the same number, 1234 again, because the preview before did not use it up.
    EXPECT_EQ(Texto(0, 57, 19, 8), "********");
    EXPECT_EQ(Texto(0, 85, 147, 6), "001234");
    EXPECT_EQ(Texto(1, 4, 147, 6), "001234");
    EXPECT_EQ(Texto(1, 28, 10, 34), U_NotaSaidaMircostaContinuo::kDeTransporte + std::string("830,00"));
    EXPECT_EQ(Texto(1, 29, 14, 13), "ICMS diferido");
    EXPECT_EQ(Texto(1, 57, 19, 6), "100,00");
    EXPECT_EQ(Texto(1, 21, 107, 6), "");
}

TEST_F(ContinuoTest, FreightPrintsItsIcmsForACompanyOfMsAndTheCifSentenceElsewhere)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = 200, ALIQUOTA_FRETE = 12");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET TIPO_FRETE = NULL");
    // The company state is the one of the note focused in the list.
    db->Execute("INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, NOME) SELECT 1, USER, 'Operador' FROM DUAL");
    // The list was opened before the staff row existed and has to be reopened to show the notes.
    janela->Q_Nota_Fiscal.Close();
    janela->Q_Nota_Fiscal.Open();
    // The rate is the one of the freight price of the customer's town: none, none of the items'
    // freight type, one.
    const struct {
        const char* preco;  // the price row's freight type; none: no row
        const char* icms;
        const char* aliquota;
    } casos[] = {{nullptr, "    0,00", "0,00"}, {"2", "    0,00", "0,00"}, {"1", "   24,00", "12,00"}};
    for (const auto& c : casos) {
        // Clears the row of the case before, which used the same id.
        db->Execute("DELETE FROM TALVO_PEC.PRECO_FRETE");
        if (c.preco)
            db->Execute(std::string("INSERT INTO TALVO_PEC.PRECO_FRETE (ID_PRECO_FRETE, CODIGO_EMPRESA, CODIGO_CIDADE,"
                                    " TIPO_FRETE, VALOR_FRETE) VALUES (1, 1, 2, ") + c.preco + ", 10)");
        Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaContinuo);
        SCOPED_TRACE(c.preco ? c.preco : "no price");
        EXPECT_EQ(Texto(0, 31, 11, 19), "Base Cálculo FRETE:");
        EXPECT_EQ(Texto(0, 31, 30, 9), "   200,00");
        EXPECT_EQ(Texto(0, 31, 59, 8), c.icms);
        EXPECT_EQ(Texto(0, 31, 74, 5), c.aliquota);
    }

    // The test does not reopen the list after this change, yet expects the form to follow the new
    // state.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET UF = 'SP'");
    Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaContinuo);
    EXPECT_EQ(Texto(0, 31, 11, 25), "VENDA SOB. CLAUSULA CIF.");

    // The Solvara form prints no freight line at all.
    Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaSolvara);
    EXPECT_EQ(Texto(0, 31, 10, 30), "");
}

// Note 501 of a company in SP prints; the list's focus is on it or on note 502 of company 1, in MS.
TEST_F(ContinuoTest, TheFreightLineFollowsTheStateOfTheFocusedNotesCompany)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = 200, ALIQUOTA_FRETE = 12");
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 7}, {"RAZAO_SOCIAL", "Mircosta Sul"}, {"UF", "SP"},
                                    {"RAMO_ATIVIDADE", "FRIG"}});
    // Note 501 now draws its number from company 7, which therefore needs a sequence row of its
    // own.
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 7}, {"SEQUENCIA_NOTA", 700}});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 7 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db->Execute("INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, NOME) SELECT 1, USER, 'Operador' FROM DUAL");
    janela->Q_Nota_Fiscal.Close();
    janela->Q_Nota_Fiscal.Open();
    const struct {
        int foco, largura;
        const char* texto;
    } casos[] = {{502, 19, "Base Cálculo FRETE:"}, {501, 24, "VENDA SOB. CLAUSULA CIF."}};
    for (const auto& c : casos) {
        // Asserted, because a failed search would leave the focus elsewhere and the comparison
        // below would mean nothing.
        ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(c.foco))) << c.foco;
        Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaContinuo);
        EXPECT_EQ(Texto(0, 31, 11, c.largura), c.texto) << c.foco;
    }
}

TEST_F(ContinuoTest, SolvaraTakesTwentyFourLinesAPageAndNineTitlesInTwoColumns)
{
    Titulos(11);
    Produtos(23);  // 24 lines
    Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaSolvara);
    ConfereReferencia("mircosta_solvara.txt", platform::print::DumpPages(P().Paginas()));
    ASSERT_EQ(P().Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 25, 22, 6), "1234-5");
    EXPECT_EQ(Texto(0, 22, 60, 6), "1234-6");
    EXPECT_EQ(Texto(0, 26, 60, 7), "1234-10");
    EXPECT_EQ(Texto(0, 26, 22, 6), "");
    // One product more makes 25 lines with the observation, which needs a second page.
    Produtos(24);
    Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaSolvara);
    EXPECT_EQ(P().Paginas().size(), 2u);
}

TEST_F(ContinuoTest, OestranaPrintsSixTitlesTheThirdProducerAndItsNumberAgainOnTheLastPage)
{
    Titulos(8);
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 9}, {"RAZAO_SOCIAL", "Mircosta Oeste"}, {"UF", "MT"},
                                    {"RAMO_ATIVIDADE", "FRIG"}, {"SIF", "4321"}});
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 9}, {"SEQUENCIA_NOTA", 900}});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 9");
    // The list shows the notes of the user's staff row; the manifest's driver is that row.
    db->Execute("INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, NOME)"
                " SELECT 1, USER, 'Joao Motorista' FROM DUAL");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_MOTORISTA = 1");
    janela->Q_Nota_Fiscal.Close();
    janela->Q_Nota_Fiscal.Open();
    // These two stop the test early if the list does not show the company's row, before a layout
    // that reads it is run.
    ASSERT_FALSE(janela->Q_Nota_Fiscal.IsEmpty());
    ASSERT_EQ(janela->Q_Nota_Fiscal.FieldByName("SIF").AsString(), "4321");
    Produtos(25);  // 26 lines, two pages
    Imprime(U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaOestrana);
    ConfereReferencia("mircosta_oestrana.txt", platform::print::DumpPages(P().Paginas()));
    ASSERT_EQ(P().Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 27, 14, 7), "Picanha");
    EXPECT_EQ(Texto(0, 24, 107, 6), "901-7");
    EXPECT_EQ(Texto(0, 69, 108, 6), "");
    EXPECT_EQ(Texto(1, 69, 108, 6), "000901");
    EXPECT_EQ(Texto(1, 83, 145, 6), "000901");
    EXPECT_EQ(Texto(1, 66, 3, 55), "MERCADORIA PRODUZIDA POR MIRCOSTA OESTE ALIMENTOS LTDA");
    EXPECT_EQ(Texto(1, 75, 2, 25), "Motorista: Joao Motorista");
    for (const char* nome : {"ex_impressao_nota_saida_mircosta_continuo", "ex_impressao_nota_saida_solvara",
                             "ex_impressao_nota_saida_mircosta_oestrana"})
        EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao(nome), nullptr) << nome;
}

}
