/*
 * Prints returns on Oestrana's paginated form and checks the row limit, the carry-over and where
 * the number appears. It also checks that the company of the current return can send the print to
 * the plant form instead.
 */
#include "tests/printouts/NotaDevolucaoMircostaFixture.h"

#include "printouts/U_NotaDevolucaoMircostaPaginada.h"

namespace {

using U_NotaDevolucaoMircostaPaginada::kATransportar;
using U_NotaDevolucaoMircostaPaginada::kDeTransporte;

TEST_F(NotaDevolucaoMircostaTest, OestranaPrintsItsPage)
{
    ConferePaginado("ex_impressao_nota_devolucao_mircosta_oestrana", "devolucao_mircosta_oestrana.txt");
}

TEST_F(NotaDevolucaoMircostaTest, OestranaTakesTwentyFiveRowsAndPrintsTheNumberOnItsFoot)
{
    SoProdutos(26);
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL");
    Imprime("ex_impressao_nota_devolucao_mircosta_oestrana");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 51, 2, 7), "   1002");
    // The first totals line, after the last row, keeps its asterisks; the carry line goes below it.
    EXPECT_EQ(Texto(0, 52, 10, 33), "         ********                ");
    EXPECT_EQ(Texto(0, 53, 10, 33), std::string(kATransportar) + "25,00");
    EXPECT_EQ(Texto(0, 62, 11, 5), "*****");
    // The number stays off the foot of a form that continues and prints on the last one.
    EXPECT_EQ(Texto(0, 69, 108, 6), "      ");
    EXPECT_EQ(Texto(1, 27, 10, 33), std::string(kDeTransporte) + "25,00");
    EXPECT_EQ(Texto(1, 28, 2, 7), "   1002");
    EXPECT_EQ(Texto(1, 69, 108, 6), "004521");
    EXPECT_EQ(Texto(1, 83, 147, 6), "004521");
}

TEST_F(NotaDevolucaoMircostaTest, APlantReturnPrintsOnThePlantFormAndEndsSilently)
{
    NotaSaida(805, 5, 4500);
    Devolucao(955, 905, 4525);
    Nota(955, 965, 805);
    dono.Contexto.current_return_id = 955;
    Imprime("ex_impressao_nota_devolucao_mircosta_oestrana");
    EXPECT_EQ(P.TamanhoQteLinhas, 96);
    EXPECT_EQ(Texto(0, 2, 85, 2), "XX");
    // The current return, 955, decides the form but is not marked itself; 951 is.
    EXPECT_EQ(Situacoes(), "951I4521,955N/4521,4000,4000");
}

}
