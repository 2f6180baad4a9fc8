/*
 * Compares the Mircosta return with its reference page and checks that the return's company
 * decides the form: 96 lines for companies 5 and 4, each with its own heading position, 86 for
 * company 3.
 */
#include "tests/printouts/NotaDevolucaoMircostaFixture.h"

namespace {

TEST_F(NotaDevolucaoMircostaTest, MircostaPrintsItsPage)
{
    ConfereFormulario("ex_impressao_nota_devolucao_mircosta", 951, "devolucao_mircosta.txt");
}

TEST_F(NotaDevolucaoMircostaTest, APlantsReturnPrintsOnThePlantsFormAnyOtherOnMircostas)
{
    DevolucoesDasEmpresas();
    EXPECT_EQ(LinhasComEmpresa("ex_impressao_nota_devolucao_mircosta", 5), 96);
    EXPECT_EQ(Texto(0, 2, 85, 2), "XX");
    EXPECT_EQ(LinhasComEmpresa("ex_impressao_nota_devolucao_mircosta", 4), 96);
    EXPECT_EQ(Texto(0, 3, 100, 2), "XX");
    EXPECT_EQ(LinhasComEmpresa("ex_impressao_nota_devolucao_mircosta", 3), 86);
}

}
