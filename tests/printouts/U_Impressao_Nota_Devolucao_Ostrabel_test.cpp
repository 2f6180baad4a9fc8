#include "tests/printouts/NotaDevolucaoBrisamarFixture.h"

namespace {

TEST_F(NotaDevolucaoBrisamarTest, OstrabelPrintsItsPageWithoutAsking)
{
    // The print must go ahead even with the dialog declined, which shows that this report does not
    // consult it.
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_devolucao_ostrabel");
    NotaSaidaTest::ConfereReferencia("devolucao_ostrabel.txt", platform::print::DumpPages(P.Paginas()));
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_TRUE(P.OpcoesPreview.Preview);
    EXPECT_EQ(P.TamanhoQteColunas, 175);
    EXPECT_EQ(Texto(0, 4, 125, 2), "XX");
    EXPECT_EQ(Texto(0, 4, 155, 6), "004521");
    // The description is never shortened for weight; weight and quantity have columns of their own.
    EXPECT_EQ(Texto(0, 32, 11, 27), "Contrafile bovino resfriado");
    EXPECT_EQ(Texto(0, 32, 69, 12), "      20,000");
    EXPECT_EQ(Texto(0, 32, 103, 12), "       2,000");
    EXPECT_EQ(Texto(0, 50, 2, 30), U_ImpressaoNotaDevolucao::kReferente);
    EXPECT_EQ(Texto(0, 90, 151, 6), "004521");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoBrisamarTest, OstrabelHoldsFifteenRowsAndCarriesTheSixteenth)
{
    Linhas(15);
    Imprime("ex_impressao_nota_devolucao_ostrabel");
    EXPECT_EQ(P.Paginas().size(), 1u);
    EXPECT_EQ(Pagina(0).find("A TRANSPORTAR"), std::string::npos);
}

TEST_F(NotaDevolucaoBrisamarTest, OstrabelsSixteenthRowGoesOnTheSecondForm)
{
    Linhas(16);
    Imprime("ex_impressao_nota_devolucao_ostrabel");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 47, 8, 13), "A TRANSPORTAR");
    EXPECT_EQ(Texto(0, 60, 3, 10), "**********");
    EXPECT_EQ(Texto(0, 67, 89, 2), "**");
    EXPECT_EQ(Texto(0, 89, 153, 7), "01 / 02");
    EXPECT_EQ(Texto(1, 32, 8, 13), "DE TRANSPORTE");
    EXPECT_EQ(Texto(1, 33, 11, 20), "DESCONTO PROMOCIONAL");
    EXPECT_EQ(Texto(1, 89, 153, 7), "02 / 02");
}

}
