/*
 * Prints notes on the Lorvanti, Lorvanti Norte and Talbrisa forms and checks how numbers are
 * assigned and how long notes spread over forms. A run takes the next number from the company's
 * counter and writes it to the note, its titles and the counter, unless forms are controlled or
 * the note was already printed. Tests that loop over several forms reset the state and counter
 * first, since one print changes both. Cancelled or failing runs must leave the stored data as it
 * was.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "core/U_DataModule_Library.h"
#include "printouts/KitImpressao.h"

namespace {

class NotaAvulsaLorvantiTest : public NotaAvulsaTest {};

TEST_F(NotaAvulsaLorvantiTest, TheThreeFormsPrintTheirPagesUnderTheNextFormNumbers)
{
    struct Case {
        const char* exportacao;
        const char* referencia;
    };
    const Case cases[] = {{"ex_impressao_nota_avulsa_lorvanti", "avulsa_lorvanti.txt"},
                          {"ex_impressao_nota_avulsa_lorvantinorte", "avulsa_lorvantinorte.txt"},
                          {"ex_impressao_nota_avulsa_talbrisa", "avulsa_talbrisa.txt"}};
    for (const auto& c : cases) {
        // Together with the counter reset, this makes each form number its notes 4712 and 4713
        // again, whatever the form before it did.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4711");
        Imprime(c.exportacao);
        ConfereReferencia(c.referencia);
    }
}

TEST_F(NotaAvulsaLorvantiTest, TheNotesTakeTheNextNumbersTheirTitlesAndTheCounterFollow)
{
    Imprime("ex_impressao_nota_avulsa_lorvanti");
    EXPECT_EQ(Situacoes(), "701I4712,702I4713");
    EXPECT_EQ(Titulos(), "4712-1,4712-2");
    EXPECT_EQ(Contador(), 4713);
    EXPECT_EQ(Texto(0, 3, 86, 6), "004712");
    EXPECT_EQ(Texto(1, 61, 86, 6), "004713");
    // The numbering writes run in a transaction, which must be closed once the export returns.
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(NotaAvulsaLorvantiTest, ACancelledDialogOpensNoJobAndWritesNothing)
{
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_avulsa_lorvanti");
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Contador(), 4711);
}

// Note 701 keeps its number because forms are controlled, and the counter moves to that 5678. Note
// 702 is already at 'I' and leaves the counter alone; otherwise it would end at 5679.
TEST_F(NotaAvulsaLorvantiTest, ControlledFormsOrPrintedNotesKeepTheirOwnNumber)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Imprime("ex_impressao_nota_avulsa_lorvanti");
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Texto(1, 3, 86, 6), "005679");
    EXPECT_EQ(Contador(), 5678);
}

// From 999999 the next number is 1000000. Lorvanti prints just the last six digits, which would be
// 000000, so it moves on to 1000001 and prints 000001; the other two take 1000000 and print it
// whole. The note and the counter store the full number in each case.
TEST_F(NotaAvulsaLorvantiTest, NumbersPastSixDigitsSkipTheSixZerosOnlyOnLorvantiWhichPrintsTheLastSix)
{
    struct Case {
        const char* exportacao;
        int linha, coluna;
        double numero;
        const char* impresso;
    };
    const Case cases[] = {{"ex_impressao_nota_avulsa_lorvanti", 3, 86, 1000001, "000001  "},
                          {"ex_impressao_nota_avulsa_lorvantinorte", 2, 88, 1000000, "1000000 "},
                          {"ex_impressao_nota_avulsa_talbrisa", 4, 86, 1000000, "1000000 "}};
    Lista({702});
    for (const auto& c : cases) {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999");
        Imprime(c.exportacao);
        EXPECT_EQ(Texto(0, c.linha, c.coluna, 8), c.impresso) << c.exportacao;
        EXPECT_EQ(Valor("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 702").AsFloat(),
                  c.numero);
        EXPECT_EQ(Contador(), static_cast<long long>(c.numero));
    }
}

// The missing counter row raises an error naming the company. Afterwards no job or transaction may
// be open and the notes keep their old numbers.
TEST_F(NotaAvulsaLorvantiTest, ACompanyWithoutACounterStopsRolledBackWithNothingPrinted)
{
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA");
    try {
        Imprime("ex_impressao_nota_avulsa_lorvanti");
        FAIL() << "a note without a counter was numbered";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "A empresa 3 não possui sequência de nota fiscal cadastrada!");
    }
    EXPECT_FALSE(P.Aberto());
    // Either outcome counts as nothing printed: no page at all, or a first page left blank.
    EXPECT_TRUE(P.Paginas().empty() || P.Paginas()[0].Empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(NotaAvulsaLorvantiTest, AFullFormChangesAndCarriesTheAmountOfItsRows)
{
    struct Case {
        int itens;
        std::size_t formularios;
    };
    // Norte: 11 rows fit the first form; each later form holds 10 after its brought-forward line,
    // and the check after the last row carries a full one over while the counted forms last.
    const Case cases[] = {{11, 1}, {12, 2}, {21, 3}, {22, 3}, {32, 4}};
    Lista({702});
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        Itens(702, c.itens);
        Imprime("ex_impressao_nota_avulsa_lorvantinorte");
        EXPECT_EQ(P.Paginas().size(), c.formularios) << c.itens;
    }
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
    // Fourteen rows, 110 to 240, fill the first form and add up to 2.450,00; the fifteenth,
    // 250,00, prints below the brought-forward line.
    Itens(702, 15);
    Imprime("ex_impressao_nota_avulsa_lorvanti");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 32, 7, 6), "Contra");
    EXPECT_EQ(Texto(0, 33, 28, 29), "A TRANSPORTAR....    2.450,00");
    EXPECT_EQ(Texto(0, 41, 8, 6), "******");
    EXPECT_EQ(Texto(0, 61, 86, 6), "004712");
    EXPECT_EQ(Texto(1, 19, 10, 29), "DE TRANSPORTE .....  2.450,00");
    EXPECT_EQ(Texto(1, 20, 83, 10), "    250,00");
}

TEST_F(NotaAvulsaLorvantiTest, LongDescriptionsGoOnOverAsManyFormsAsTheirLinesNeed)
{
    // Norte: eleven rows of five description lines each count one form, but their 55 lines fill
    // six (11 on the first, 10 on every later one after its brought-forward line).
    Lista({702});
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
    // 200 characters over five lines is 40 a line. The 55 lines split as 11 + 4 x 10 + 4.
    Itens(702, 11, std::string(200, 'C'));
    Imprime("ex_impressao_nota_avulsa_lorvantinorte");
    ASSERT_EQ(P.Paginas().size(), 6u);
    for (std::size_t f = 0; f < 5; ++f) {
        EXPECT_EQ(Texto(f, 32, 7, 5), "CCCCC") << f;
        EXPECT_EQ(Texto(f, 33, 28, 17), "A TRANSPORTAR....") << f;
        // Nothing of a description may run on below the carried amount.
        EXPECT_EQ(Texto(f, 34, 7, 5), "     ") << f;
        EXPECT_EQ(Texto(f, 40, 14, 6), "******") << f;
        EXPECT_EQ(Texto(f + 1, 22, 10, 17), "DE TRANSPORTE ...") << f;
    }
    // The last form: the brought-forward line, the four lines left, then the totals.
    EXPECT_EQ(Texto(5, 26, 7, 5), "CCCCC");
    EXPECT_EQ(Texto(5, 27, 7, 5), "     ");
    EXPECT_NE(Texto(5, 40, 14, 6), "******");
}

}
