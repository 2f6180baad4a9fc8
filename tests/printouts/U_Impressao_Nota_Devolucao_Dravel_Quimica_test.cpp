/*
 * Checks that the Dravel export moves a return of company 6 to the chemical form, which has IPI
 * columns. The mark's column tells the two forms apart: 108 here, 123 on the plain one.
 */
#include "tests/printouts/NotaDevolucaoDravelFixture.h"

namespace {

TEST_F(NotaDevolucaoDravelTest, TheChemicalFormPrintsItsPageWithTheIpiColumns)
{
    // Company 6 gets its own sequence row, which adds a fourth counter to the text of Situacoes().
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 6}, {"SEQUENCIA_NOTA", 4000}});
    DevolucaoQuimica();
    Imprime("ex_impressao_nota_devolucao_dravel");
    NotaSaidaTest::ConfereReferencia("devolucao_dravel_quimica.txt", platform::print::DumpPages(P.Paginas()));
    EXPECT_EQ(Texto(0, 4, 108, 2), "XX");
    EXPECT_EQ(Texto(0, 20, 135, 2), "12");
    EXPECT_EQ(Texto(0, 20, 142, 1), "5");
    EXPECT_EQ(Texto(0, 20, 150, 5), "10,00");
}

TEST_F(NotaDevolucaoDravelTest, CompanySixPrintsOnTheChemicalFormAndEndsSilently)
{
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 6}, {"SEQUENCIA_NOTA", 4000}});
    DevolucaoQuimica();
    Lista({951, 956});
    Imprime("ex_impressao_nota_devolucao_dravel");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(1, 4, 108, 2), "XX");
    EXPECT_EQ(Situacoes(), "951I4521,956I4526/4526,4000,4000,4000");

    // A declined dialog prints nothing on either form.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N'");
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_devolucao_dravel");
    // Only the situations were put back, so the numbers from the first run remain and no counter
    // moves.
    EXPECT_EQ(Situacoes(), "951N4521,956N4526/4526,4000,4000,4000");
}

}
