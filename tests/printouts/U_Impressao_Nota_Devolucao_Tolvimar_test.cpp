/*
 * Prints the Tolvimar return and has the fixture compare it with its reference.
 */
#include "tests/printouts/NotaDevolucaoTolvimarFixture.h"

namespace {

TEST_F(NotaDevolucaoTolvimarTest, TolvimarPrintsItsPageWithSixOfSevenNotes)
{
    ConfereFormulario("ex_impressao_nota_devolucao_tolvimar", "devolucao_tolvimar.txt", 29, 22, false);
}

}
