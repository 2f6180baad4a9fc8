/*
 * Runs the Fenwa return-note export and checks its page against a reference.
 */
#include "tests/printouts/NotaDevolucaoTolvimarFixture.h"

namespace {

TEST_F(NotaDevolucaoTolvimarTest, FenwaPrintsItsPageWithAllSevenNotes)
{
    ConfereFormulario("ex_ImpressaoNotaDevolucaoFenwa", "devolucao_fenwa.txt", 26, 20, true);
}

}
