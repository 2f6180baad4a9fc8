/*
 * Runs the invoice layouts against the demo database and compares the dumped pages with stored
 * reference texts, then checks single cells and the rows a run leaves behind. A test opens a
 * manifest, names its notes as rows under key 0, as the window's `clausula_in` text, or both,
 * queues the dialogs it expects in the scripted driver, and only then calls the layout. The pages
 * are read from the same print component the layout wrote to. That component differs between
 * layouts, so preview must be switched on in the right one before the call.
 */
#include "hostdb/HostDb.h"
#include "platform/print/Port.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaBrovenza.h"
#include "printouts/U_NotaSaidaMircosta.h"
#include "printouts/U_NotaSaidaLorvanti.h"
#include "printouts/U_NotaSaidaMircostaContinuo.h"
#include "printouts/U_NotaSaidaPralinde.h"
#include "printouts/U_NotaSaidaTolvimar.h"
#include "printouts/U_NotaSaidaVelmonte.h"

#include "tests/printouts/DemoNotaFaturadaFixture.h"

using namespace platform::ui;

namespace {

// The demo's form manifests in the invoiced-notes window, with the note query the layouts
// read and the tax groups' observations.
class DemoLayoutsTest : public DemoNotaFaturadaTest {
protected:
    // Hides the base version instead of overriding it, so tests of this class get the additional
    // queries as well.
    void Abre(int romaneio, int empresa)
    {
        // This must come first: it creates the window that `janela` points to, and the lines below
        // write into it.
        DemoNotaFaturadaTest::Abre(romaneio, empresa);
        janela->sql_impressao = NotaSaidaTest::kNotas;
        janela->controla_formulario = 0;
        auto& impressao = U_Nota_Faturada_Impressao::Impressao(*janela);
        // The query is bound to one note at a time. DISTINCT prints an observation shared by
        // several products once, and groups without a text drop out.
        impressao.sql_Observacao_MetodoC =
            "SELECT DISTINCT IG.OBSERVACAO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I"
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA"
            "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
            "  JOIN TALVO_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS"
            "   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO"
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND IG.OBSERVACAO IS NOT NULL";
        // Both observation queries get the same text, so a layout finds the same observations
        // whichever of the two it reads.
        impressao.sql_ObservacaoZidovuve = impressao.sql_Observacao_MetodoC;
    }
};

}

// Previews each note on its own, then prints both in one run. Every call here must end in EAbort,
// so the exception is part of the expected result and not a failure.
TEST_F(DemoLayoutsTest, ThePirendaPlantsNotesGoToItsFormAndArePrintedAndNumbered)
{
    Abre(6801, 4);
    P().OpcoesPreview.Preview = true;
    // Thirteen products under their guideline price list twelve; the SUFRAMA customer's note
    // shows its registration instead.
    Chave({6811});
    // The answers are queued before the call because the layout asks its questions while it runs;
    // Verify then checks the script.
    driver.ExpectPrinterSetup(true).ExpectPreview();
    EXPECT_THROW(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta(&variavel), EAbort);
    driver.Verify();
    NotaSaidaTest::ConfereReferencia("demo_pirenda.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Texto(0, 56, 5, 13), U_NotaSaidaBlocos::kPautaFiscal);
    // The number is right-aligned in seven columns. Only trailing blanks are trimmed, so the three
    // leading ones have to match too.
    EXPECT_EQ(Texto(0, 61, 59, 7), "   6842");
    // A box left blank reads as an empty text after trimming.
    EXPECT_EQ(Texto(0, 61, 86, 7), "");
    Chave({6812});
    driver.ExpectPrinterSetup(true).ExpectPreview();
    EXPECT_THROW(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta(&variavel), EAbort);
    driver.Verify();
    // The producer text on lines 53 and 54, the SUFRAMA line below it.
    EXPECT_EQ(Texto(0, 54, 5, 13), "idade Pirenda");
    // The registration has nine digits, so the 29 columns read here leave up to 20 for the label.
    EXPECT_EQ(Texto(0, 55, 5, 29), U_NotaSaidaBlocos::kSuframa + std::string("200168220"));

    // Replaces the list, so the next run covers both notes, in contrast to the single-note
    // previews above.
    Chave({6811, 6812});

    P().OpcoesPreview.Preview = false;
    // One setup confirmation is queued for each of the two notes, and no preview, since the flag
    // was switched off.
    for (int i = 0; i < 2; ++i) driver.ExpectPrinterSetup(true);
    EXPECT_THROW(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta(&variavel), EAbort);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SITUACAO || NOTA_SAIDA || ',' || (SELECT SITUACAO || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA"
                    " WHERE SEQUENCIAL_NOTA_SAIDA = 6812) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6811"),
              "I1001,I1002");
    // Titles take the printed note number plus a running suffix, so note 1001 has 1001-1 as its
    // lowest title and 1001-2 as its highest.
    EXPECT_EQ(Valor("SELECT MIN(NUMERO_TITULO) || ',' || MAX(NUMERO_TITULO) FROM TALVO_FIN.TITULO_RECEBER"
                    " WHERE SEQUENCIAL_PEDIDO = 68011"),
              "1001-1,1001-2");
}

TEST_F(DemoLayoutsTest, TheOestranaPlantsThirtyLineNoteRunsOverTwoContinuousPages)
{
    Abre(6802, 9);
    Chave({6821});
    P().OpcoesPreview.Preview = true;
    driver.ExpectPrinterSetup(true).ExpectPreview();
    // Unlike the form in the previous test, this layout returns normally, so an exception here
    // would fail the test.
    U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaOestrana(&variavel);
    driver.Verify();
    NotaSaidaTest::ConfereReferencia("demo_oestrana.txt", platform::print::DumpPages(P().Paginas()));
    // An assertion that stops the test, because the checks below read the second page and would
    // throw if it did not exist.
    ASSERT_EQ(P().Paginas().size(), 2u);
    // Line 52 holds the crossed-out totals boxes on this form: the carried total goes below them.
    EXPECT_EQ(Texto(0, 53, 10, 37), U_NotaSaidaMircostaContinuo::kATransportar + std::string("10.750,00"));
    // Only 17 columns are read, so the expected label is cut to the same length.
    EXPECT_EQ(Texto(1, 27, 10, 17), std::string(U_NotaSaidaMircostaContinuo::kDeTransporte).substr(0, 17));
    EXPECT_EQ(Texto(1, 52, 19, 9), "13.050,00");
    EXPECT_EQ(Texto(1, 66, 3, 30), "MERCADORIA PRODUZIDA POR MIRCO");
}

TEST_F(DemoLayoutsTest, TheAgriculturalNotesPrintOnTheBrovenzaFormFromTheIdList)
{
    Abre(6040, 6);
    // This layout takes its notes from the comma-separated text, so nothing is written under key 0
    // here.
    janela->clausula_in = "6501,6502";
    // The form prints through `RDprint1`, not through the component `P()` returns, so both the
    // preview flag and the pages belong to that one.
    U_Nota_Faturada_Impressao::Impressao(*janela).RDprint1.OpcoesPreview.Preview = true;
    driver.ExpectPreview();
    U_NotaSaidaBrovenza::ImprimeNotaSaidaBrovenza(&variavel);
    driver.Verify();
    const auto& paginas = U_Nota_Faturada_Impressao::Impressao(*janela).RDprint1.Paginas();
    NotaSaidaTest::ConfereReferencia("demo_brovenza.txt", platform::print::DumpPages(paginas));
    // 6501 was printed before and keeps its number; 6502 takes the next one.
    EXPECT_EQ(Valor("SELECT MIN(SITUACAO || NOTA_SAIDA) || ',' || MAX(SITUACAO || NOTA_SAIDA) FROM TALVO_MAT.NOTA_SAIDA"
                    " WHERE SEQUENCIAL_ROMANEIO = 6040"),
              "I6001,I6001");
}

TEST_F(DemoLayoutsTest, EveryOtherFormPrintsTheDemosSuframaNote)
{
    // What a layout asks before its preview: the print dialog, the printer setup, or nothing.
    enum class Confirma { Dialogo, Setup, Nenhuma };
    struct Caso {
        const char* referencia;
        void (*layout)(void*);
        // A pointer to member, because the print object is only reached through the open window
        // and the layouts write to different components of it.
        platform::print::TRDprint TNotaFaturadaImpressao::*componente;
        Confirma confirma;
    };
    const Caso casos[] = {
        {"demo_lorvanti.txt", U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvanti, &TNotaFaturadaImpressao::RDprint4,
         Confirma::Dialogo},
        {"demo_lorvanti_norte.txt", U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvantiNorte, &TNotaFaturadaImpressao::RDprint,
         Confirma::Setup},
        {"demo_velmonte.txt", U_NotaSaidaVelmonte::ImprimeNotaSaidaVelmonte, &TNotaFaturadaImpressao::RDprint,
         Confirma::Setup},
        {"demo_pralinde.txt", U_NotaSaidaPralinde::ImprimeNotaSaidaPralinde, &TNotaFaturadaImpressao::RDprint,
         Confirma::Dialogo},
        {"demo_brovenza_novo.txt", U_NotaSaidaBrovenza::ImprimeNotaSaidaBrovenzaNovo, &TNotaFaturadaImpressao::RDprint1,
         Confirma::Nenhuma},
        {"demo_calvani.txt", U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaCalvani, &TNotaFaturadaImpressao::RDprint,
         Confirma::Setup},
        {"demo_tolvimar.txt", U_NotaSaidaTolvimar::ImprimeNotaSaidaTolvimar, &TNotaFaturadaImpressao::RDprint,
         Confirma::Setup},
        {"demo_continuo.txt", U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaContinuo,
         &TNotaFaturadaImpressao::RDprint, Confirma::Setup},
        {"demo_solvara.txt", U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaSolvara,
         &TNotaFaturadaImpressao::RDprint, Confirma::Setup},
    };
    Abre(6801, 4);
    janela->clausula_in = "6812";
    // The plants' forms hand the run over unless the focused note is of another company.
    ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(6812)));
    for (const Caso& c : casos) {
        // Puts the note back to state G and company 1 before each layout, so that no case depends
        // on what the previous run did to the row.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 6812");
        // Together with `clausula_in` above, the note is now named both ways, so one loop serves
        // layouts that read either list.
        Chave({6812});
        auto& impressora = U_Nota_Faturada_Impressao::Impressao(*janela).*c.componente;
        impressora.OpcoesPreview.Preview = true;
        if (c.confirma == Confirma::Dialogo)
            driver.ExpectPrint(true);
        if (c.confirma == Confirma::Setup)
            driver.ExpectPrinterSetup(true);
        driver.ExpectPreview();
        c.layout(&variavel);
        // Verified inside the loop, so a dialog left over from one layout cannot be consumed by
        // the next.
        driver.Verify();
        NotaSaidaTest::ConfereReferencia(c.referencia, platform::print::DumpPages(impressora.Paginas()));
        EXPECT_FALSE(impressora.Paginas().empty()) << c.referencia;
    }
}
