#include "tests/printouts/NotaDevolucaoBrovenzaFixture.h"

namespace {

TEST_F(NotaDevolucaoBrovenzaTest, TheNewFormPrintsItsPageWithTheItemsIpi)
{
    ConfereFormulario("ex_ImpressaoNotaDevolucaoBrovenzaNovo", "devolucao_brovenza_novo.txt");
    // The second product's IPI, whose value covers the rate's last column.
    EXPECT_EQ(Texto(0, 20, 123, 3), "12%");
    EXPECT_EQ(Texto(0, 20, 127, 2), " 5");
    EXPECT_EQ(Texto(0, 20, 129, 9), "     1,50");
}

}
