/*
 * Prints a return on Calvani's form and checks its limit on returned notes and its substitution
 * figures.
 */
#include "tests/printouts/NotaDevolucaoMircostaFixture.h"

namespace {

TEST_F(NotaDevolucaoMircostaTest, CalvaniPrintsItsPage)
{
    ConfereFormulario("ex_impressao_nota_devolucao_mircosta_calvanj", 0, "devolucao_mircosta_calvani.txt");
}

TEST_F(NotaDevolucaoMircostaTest, CalvaniPrintsNineOfTenNotesAndNoSubstitution)
{
    // Nine notes join the fixture's own, making ten. With it, 4110 to 4117 fill the nine places
    // and 4118 is dropped.
    for (int i = 0; i < 9; ++i) {
        NotaSaida(810 + i, 3, 4110 + i);
        Nota(951, 980 + i, 810 + i);
    }
    // Substitution amounts are stored on purpose; the form still prints 0,00 in both places.
    db->Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET BASE_CALCULO_ICMS_ST = 99, VALOR_ICMS_ST = 9");
    Imprime("ex_impressao_nota_devolucao_mircosta_calvanj");
    EXPECT_EQ(Texto(0, 51, 5, 30), U_ImpressaoNotaDevolucao::kReferente);
    EXPECT_EQ(Texto(0, 60, 5, 5), "NOTA ");
    EXPECT_EQ(Pagina(0).find("EMITIDA", Pagina(0).find("4117")), Pagina(0).find("4117") + 5);
    EXPECT_EQ(Pagina(0).find("4118"), std::string::npos);
    EXPECT_EQ(Texto(0, 39, 75, 4), "0,00");
    EXPECT_EQ(Texto(0, 39, 101, 4), "0,00");
    EXPECT_EQ(Texto(0, 21, 6, 7), "   1001");
}

}
