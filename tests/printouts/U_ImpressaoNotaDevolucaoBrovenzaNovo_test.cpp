#include "tests/printouts/NotaDevolucaoBrovenzaFixture.h"

namespace {

TEST_F(NotaDevolucaoBrovenzaTest, TheNewFormPrintsItsPageWithTheItemsIpi)
{
    ConfereFormulario("ex_ImpressaoNotaDevolucaoBrovenzaNovo", "devolucao_brovenza_novo.txt");
    // The second product's IPI rate and value, whole: the value's padding leaves the rate's "%".
    EXPECT_EQ(Texto(0, 20, 123, 3), "12%");
    EXPECT_EQ(Texto(0, 20, 127, 11), " 5%    1,50");
}

}
