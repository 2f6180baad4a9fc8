/*
 * Runs the two Lorvanti layouts over database notes with scripted dialogs, then reads back the
 * page grid, the notes' state and the titles' numbers. LorvantiTest reaches its printer through
 * the virtual P(), so LorvantiNorteTest reuses the same text helpers on another printer of the
 * same window. Dialog answers are queued on the driver before a layout starts, and Verify() comes
 * after it. Two plain tests at the end cover the id list parser and the lookup of the export
 * names.
 */
#include "platform/text/Strings.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaLorvanti.h"

#include "core/U_ImpressaoExportacoes.h"

#include "tests/printouts/NotaSaidaFixture.h"

namespace {

using namespace platform::ui;

class LorvantiTest : public NotaSaidaTest {
protected:
    // Virtual so that Imprime and Texto follow a derived fixture to its own printer.
    virtual platform::print::TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint4; }

    // Runs the layout, its dialog confirmed and its pages shown in the preview.
    void Imprime()
    {
        P().OpcoesPreview.Preview = true;
        driver.ExpectPrint(true);
        driver.ExpectPreview();
        U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvanti(&variavel);
    }
    // Trailing blanks are cut, so an empty result means that stretch of the line is blank. Leading
    // blanks stay and count in comparisons.
    std::string Texto(int pagina, int linha, int coluna, int tamanho)
    {
        return platform::text::TrimRight(P().Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }
};

// The company's sequence stands at 1233, so the notes take 1234 and 1235 and leave it at 1235.
// Titles 1 and 2 take the number of note 501 plus their own suffix; title 3 is not one of its
// titles and keeps 55-3. The run must also leave no transaction open.
TEST_F(LorvantiTest, TwoNotesOfOneCompanyTakeConsecutiveNumbersAndAreMarkedPrinted)
{
    janela->controla_formulario = 0;
    Imprime();
    driver.Verify();
    ConfereReferencia("lorvanti.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
    EXPECT_EQ(Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"),
              "1234-1,1234-2,55-3");
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA").AsInt64(), 1235);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE DATA_IMPRESSAO_NOTA IS NOT NULL").AsInt64(), 2);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

// A positive setting counts on from the typed number: 1234 and 1235 print and the window is left
// at 1236. A negative one puts the typed 77 on both notes and leaves the field alone. The second
// case runs over notes the first already marked I, and they still take the new number.
TEST_F(LorvantiTest, TypedFirstNumberAdvancesAndANegativeSettingNumbersNothing)
{
    struct Caso { double controla, digitado; const char* numeros; const char* situacoes; };
    for (const Caso c : {Caso{5, 1234, "001234 001235", "501I1234,502I1235"},
                         Caso{-1, 77, "000077 000077", "501I77,502I77"}}) {
        janela->controla_formulario = c.controla;
        janela->numero_nota_inicial = c.digitado;
        Imprime();
        EXPECT_EQ(Texto(0, 3, 86, 6) + " " + Texto(1, 3, 86, 6), c.numeros) << c.controla;
        EXPECT_EQ(Situacoes(), c.situacoes) << c.controla;
        EXPECT_EQ(janela->numero_nota_inicial, c.controla > 0 ? c.digitado + 2 : c.digitado);
    }
    driver.Verify();
}

// After 999999 comes 1000000, whose last six digits are all zeros, so it is passed over and the
// first note gets 1000001. The form shows 000001 while the database keeps the full number.
TEST_F(LorvantiTest, SixDigitRuleSkipsANumberEndingInSixZerosAndPrintsTheLastSix)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999");
    janela->controla_formulario = 0;
    Imprime();
    // Reads one column more than the number needs, so a seventh digit on the form would show up
    // here.
    EXPECT_EQ(Texto(0, 3, 86, 7), "000001");
    EXPECT_EQ(Texto(0, 62, 86, 6), "000001");
    EXPECT_EQ(Texto(1, 3, 86, 6), "000002");
    EXPECT_EQ(Situacoes(), "501I1000001,502I1000002");
}

// Declining the dialog makes the layout return normally, without an exception, and both notes keep
// state G and their old numbers.
TEST_F(LorvantiTest, ADeclinedDialogPrintsAndWritesNothing)
{
    driver.ExpectPrint(false);
    U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvanti(&variavel);
    driver.Verify();
    EXPECT_TRUE(P().Paginas().empty());
    EXPECT_EQ(Situacoes(), "501G101,502G102");
}

// Note 502 is moved to company 3, which has no sequence row. The error leaves the layout only
// after the job is closed and the page of note 501 is previewed, and the number already written to
// 501 is kept.
TEST_F(LorvantiTest, ANoteWithoutASequenceStopsAndTheNotesBeforeItStillPrint)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 3 WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    janela->controla_formulario = 0;
    P().OpcoesPreview.Preview = true;
    driver.ExpectPrint(true);
    driver.ExpectPreview();
    try {
        U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvanti(&variavel);
        // FAIL returns from the test, so the checks below run only when the exception came.
        FAIL() << "a company without a sequence row must stop";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "A empresa 3 não possui sequência de nota fiscal cadastrada!");
    }
    driver.Verify();
    EXPECT_FALSE(P().Aberto());
    ASSERT_EQ(P().Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 3, 86, 6), "001234");
    EXPECT_EQ(Situacoes(), "501I1234,502G102");
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(LorvantiTest, BodyObservationLineFollowsTheNumberOfItems)
{
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO = 502");
    janela->controla_formulario = 1;
    janela->numero_nota_inicial = 1;
    struct Caso { int itens, linha; };
    int id = 100;
    int itens = 2;
    for (const Caso c : {Caso{9, 35}, {10, 29}, {11, 36}, {13, 37}}) {
        for (; itens < c.itens; ++itens) Item(++id, 501, "000", "001", 1, 10.0);
        Imprime();
        EXPECT_EQ(Texto(0, c.linha, 11, 11), "Mercadoria") << c.itens;
        // The line above must not start with the same text, which shows that the observation
        // begins on the expected line.
        EXPECT_EQ(Texto(0, c.linha - 1, 11, 11).substr(0, 1) == "M", false) << c.itens;
    }
}

// Each fiscal observation row is wrapped by itself, so the next row starts a line of its own;
// lines past 56 are dropped.
TEST_F(LorvantiTest, EachFiscalObservationRowStartsALineOfItsOwn)
{
    // Keeps the :sequencial_nota_saida parameter of the query in use, since the layout binds it.
    U_Nota_Faturada_Impressao::Impressao(*janela).sql_Observacao_MetodoC =
        "SELECT 'ICMS diferido' OBSERVACAO FROM DUAL WHERE :sequencial_nota_saida > 0 UNION ALL"
        " SELECT 'PIS e Cofins com aliquota zero conforme a legislacao federal vigente para a mercadoria'"
        " FROM DUAL UNION ALL SELECT 'Terceira' FROM DUAL UNION ALL SELECT 'Quarta' FROM DUAL";
    janela->controla_formulario = 1;
    janela->numero_nota_inicial = 1;
    Imprime();
    EXPECT_EQ(Texto(0, 53, 2, 61), "ICMS diferido");
    EXPECT_EQ(Texto(0, 54, 2, 61), "PIS e Cofins com aliquota zero conforme a legislacao federal");
    EXPECT_EQ(Texto(0, 55, 2, 61), "vigente para a mercadoria");
    EXPECT_EQ(Texto(0, 56, 2, 61), "Terceira");
    EXPECT_EQ(P().Paginas()[0].Text().find("Quarta"), std::string::npos);
}

// The form holds 18 items above its body observation (line 37 from 13 items on): a 19th would
// print on it, so such a note is refused before anything of it prints.
TEST_F(LorvantiTest, ANoteWhoseItemsReachTheBodyObservationIsRefused)
{
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO = 502");
    janela->controla_formulario = 1;
    janela->numero_nota_inicial = 1;
    int id = 100;
    for (int itens = 2; itens < 18; ++itens) Item(++id, 501, "000", "001", 1, 10.0);
    Imprime();
    driver.Verify();
    EXPECT_NE(Texto(0, 36, 1, 5), "") << "the 18th item on line 36";
    EXPECT_EQ(Texto(0, 37, 11, 10), "Mercadoria");
    EXPECT_TRUE(P().Paginas()[0].Lost().empty());

    // With the 19th item the dialog is still confirmed, but the message comes instead of a
    // preview, and the page of the previous run is gone too.
    Item(++id, 501, "000", "001", 1, 10.0);
    P().OpcoesPreview.Preview = true;
    driver.ExpectPrint(true).ExpectMessage(MsgDlgType::Information, U_NotaSaidaBlocos::kItensDemais);
    EXPECT_THROW(U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvanti(&variavel), platform::db::EAbort);
    driver.Verify();
    EXPECT_TRUE(P().Paginas().empty());
}

class LorvantiNorteTest : public LorvantiTest {
protected:
    platform::print::TRDprint& P() override { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint; }
    // The base set-up must come first, as the updates below change rows it creates. Adding the
    // title's id to the date adds days, so titles 1 and 2 fall due on 05/04/2024 and 06/04/2024.
    void SetUp() override
    {
        LorvantiTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"DESCRICAO", "Carteira"}, {"TIPO", "CO"}});
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 61");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY')"
                    "  + SEQUENCIAL_TITULO_RECEBER");
        janela->controla_formulario = 0;
    }
    std::string Linha(int pagina, int linha) { return Texto(pagina, linha, 1, 166); }
};

// One printer set-up and one preview serve both notes. Comparing rfind(text, 0) with 0 tests that
// the line starts with the text.
TEST_F(LorvantiNorteTest, PagesAfterTheSetUpWithTheDueDatesOfACarteiraOrder)
{
    driver.ExpectPrinterSetup(true);
    driver.ExpectPreview();
    P().OpcoesPreview.Preview = true;
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 210 WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1");
    U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvantiNorte(&variavel);
    driver.Verify();
    ConfereReferencia("lorvanti_norte.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Linha(0, 55).rfind("Venc. 05/04/2024  06/04/2024", 0), 0u) << Linha(0, 55);
    EXPECT_EQ(Linha(1, 57).rfind("Venc.", 0), 0u) << "no origin text: the due dates go to line 57";
    EXPECT_EQ(Linha(1, 56), "");
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
}

// Here a refusal ends in EAbort, unlike the declined dialog of the other layout, which just
// returns.
TEST_F(LorvantiNorteTest, ADeclinedSetUpEndsSilentlyWithNothingPrintedAndNoJobLeftOpen)
{
    driver.ExpectPrinterSetup(false);
    EXPECT_THROW(U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvantiNorte(&variavel), EAbort);
    driver.Verify();
    EXPECT_FALSE(P().Aberto());
    EXPECT_EQ(Situacoes(), "501G101,502G102");
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

// A lone comma holds only accepted characters and is refused all the same, as is the empty string:
// a list needs a number in each place.
TEST(ListaIds, AcceptsDigitsAndCommasOnly)
{
    EXPECT_EQ(U_ImpressaoNotaSaida::ListaIds("501,502"), (std::vector<double>{501, 502}));
    for (const char* ruim : {"", "501) OR (1=1", "501;DELETE", ",", "5 01"})
        EXPECT_THROW(U_ImpressaoNotaSaida::ListaIds(ruim), std::invalid_argument) << ruim;
}

TEST(ExportacaoLorvanti, IsRegisteredUnderItsName)
{
    for (const char* nome : {"ex_impressao_nota_saida_lorvanti", "ex_impressao_nota_saida_lorvantinorte"})
        EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao(nome), nullptr) << nome;
}

}
