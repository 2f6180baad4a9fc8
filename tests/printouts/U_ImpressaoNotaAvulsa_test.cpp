/*
 * Checks the Mircosta form, where a note keeps the number it already has. A run gives each note it
 * prints a page, turns a note not yet printed to 'I', puts its number into its titles and raises
 * the counter to it if the counter is behind. The tests compare the pages with the note, title and
 * counter rows afterwards.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "core/U_DataModule_Library.h"
#include "printouts/U_ImpressaoNotaAvulsa.h"

#include <cstring>

namespace {

using platform::ui::MsgDlgType;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ImpressaoNotaAvulsaTest : public NotaAvulsaTest {};

TEST_F(ImpressaoNotaAvulsaTest, AnEmptyKeyListOpensAndClosesAnEmptyJobAndWritesNothing)
{
    Lista({});
    Imprime("ex_impressao_nota_avulsa_mircosta");
    EXPECT_FALSE(P.Aberto());
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_TRUE(P.Paginas()[0].Empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Contador(), 4711);
}

TEST_F(ImpressaoNotaAvulsaTest, EachNoteGetsItsPageIsMarkedAndItsTitlesTakeTheNoteNumber)
{
    Imprime("ex_impressao_nota_avulsa_mircosta");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 4, 98, 6), "005678");
    EXPECT_EQ(Texto(1, 4, 98, 6), "005679");
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Titulos(), "5678-1,5678-2");
    // Raised from 4711 to the higher of the two printed numbers.
    EXPECT_EQ(Contador(), 5679);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(ImpressaoNotaAvulsaTest, APrintedNoteOrOneOfAnotherOriginPrintsWithoutAnyWrite)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 701");
    // Note 702 with origin 'R' gets no page here, so the only form is 701's, a reprint that writes
    // nothing.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ORIGEM = 'R' WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Imprime("ex_impressao_nota_avulsa_mircosta");
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 4, 98, 6), "005678");
    EXPECT_EQ(Situacoes(), "701I5678,702N5679");
    EXPECT_EQ(Titulos(), "1234-1,1234-2");
    EXPECT_EQ(Contador(), 4711);
}

TEST_F(ImpressaoNotaAvulsaTest, ACounterAlreadyPastTheNoteIsNeverSetBack)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 9000");
    Imprime("ex_impressao_nota_avulsa_mircosta");
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Contador(), 9000);
}

TEST_F(ImpressaoNotaAvulsaTest, ANoteOverItsBodyLimitLeavesNoHalfFormAndTheJobClosesWithTheNotesBefore)
{
    // Note 702 is refused as a whole: it leaves no page and its status stays 'N', while 701,
    // printed before it, keeps its page and its mark.
    Itens(702, 20);
    driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaAvulsa::kItensDemais);
    Imprime("ex_impressao_nota_avulsa_mircosta");
    driver.Verify();
    EXPECT_FALSE(P.Aberto());
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 4, 98, 6), "005678");
    EXPECT_EQ(Situacoes(), "701I5678,702N5679");
}

TEST_F(ImpressaoNotaAvulsaTest, AForeignRecipientPrintsTheZeroTaxIdAndIsento)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET TIPO_PESSOA = 'E', UF = 'EX'");
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET UF = 'EX'");
    Lista({702});
    Imprime("ex_impressao_nota_avulsa_mircosta");
    EXPECT_EQ(Texto(0, 16, 96, 18), "00.000.000/0000-00");
    EXPECT_EQ(Texto(0, 21, 96, 6), "ISENTO");
    // The state columns stay blank although 'EX' is stored.
    EXPECT_EQ(Texto(0, 21, 89, 2), "  ");
}

TEST_F(ImpressaoNotaAvulsaTest, TheRecipientsTaxIdIsCutIntoItsPattern)
{
    struct Case {
        const char* tipo;
        const char* numero;
        const char* impresso;
    };
    const Case cases[] = {{"J", "11222333000181", "11.222.333/0001-81"}, {"F", "12345678901", "123.456.789-01"}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_FIN.CLIENTE SET TIPO_PESSOA = '") + c.tipo + "', CGC = '" + c.numero + "'");
        Lista({702});
        // Both cases print a note already marked 'I', so the second starts from the same status as
        // the first.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Imprime("ex_impressao_nota_avulsa_mircosta");
        EXPECT_EQ(Texto(0, 16, 96, static_cast<int>(std::strlen(c.impresso))), c.impresso) << c.tipo;
    }
}

}
