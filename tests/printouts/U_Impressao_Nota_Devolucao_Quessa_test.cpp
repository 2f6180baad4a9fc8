/*
 * Prints the Quessa return and compares it with its reference page, then checks a failed numbering
 * and a return with one row more than the item area holds.
 */
#include "tests/printouts/NotaDevolucaoLorvantiNorteFixture.h"

namespace {

TEST_F(NotaDevolucaoLorvantiNorteTest, QuessaPrintsItsPageSwitchingThePreviewOnItself)
{
    ConfereFormulario("ex_impressao_nota_devolucao_quessa", "devolucao_quessa.txt", false);
    // The plain number, the products alone, the taxation under its heading.
    EXPECT_EQ(Texto(0, 7, 144, 5), "4521 ");
    EXPECT_EQ(Texto(0, 28, 18, 11), "Contrafile ");
    EXPECT_EQ(Texto(0, 29, 18, 7), "Picanha");
    EXPECT_EQ(Pagina(0).find("DESCONTO"), std::string::npos);
    EXPECT_EQ(Texto(0, 41, 9, 23), "Cliente recusou a carga");
    EXPECT_EQ(Texto(0, 57, 10, 8), "Nat. Op.");
    EXPECT_EQ(Texto(0, 58, 10, 7), "   1202");
    EXPECT_EQ(Texto(0, 58, 19, 12), "    1.234,50");
    EXPECT_EQ(Texto(0, 58, 32, 22), "Credito de devolucao  ");
    EXPECT_EQ(Texto(0, 58, 74, 5), "12,00");
    EXPECT_EQ(Texto(0, 68, 107, 4), "4521");
}

TEST_F(NotaDevolucaoLorvantiNorteTest, ACompanyWithoutASequenceStopsRolledBack)
{
    // Only uncontrolled forms need the sequence, so without this change the deleted row would not
    // stop the print.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 3");
    EXPECT_THROW(Imprime("ex_impressao_nota_devolucao_quessa"), std::exception);
    EXPECT_FALSE(P.Aberto());
    // A page may already have been started when the numbering fails, but no item may be on it.
    EXPECT_TRUE(P.Paginas().empty() || Pagina(0).find("1001") == std::string::npos);
    EXPECT_EQ(Situacoes(), "951N/4000,4000");
}

TEST_F(NotaDevolucaoLorvantiNorteTest, AFourteenthRowPrintsOnTheObservationLine)
{
    ConfereTodasAsLinhas("ex_impressao_nota_devolucao_quessa", 14, 41, 97);
}

}
