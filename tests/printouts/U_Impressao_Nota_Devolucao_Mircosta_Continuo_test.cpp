/*
 * Checks how the continuous-form export chooses between Pirenda's and Calvani's layouts by the
 * company of the current return. Company 4 gets Pirenda's; the others tried, and a failed lookup,
 * get Calvani's.
 */
#include "tests/printouts/NotaDevolucaoMircostaFixture.h"

namespace {

using platform::ui::MsgDlgType;

TEST_F(NotaDevolucaoMircostaTest, PirendasReturnPrintsOnPirendasForm)
{
    ConfereFormulario("ex_impressao_nota_devolucao_mircosta_continuo", 952, "devolucao_mircosta_pirenda.txt");
}

TEST_F(NotaDevolucaoMircostaTest, PirendaPrintsOnItsFormAnyOtherCompanyOnCalvanis)
{
    DevolucoesDasEmpresas();
    struct Case {
        int empresa;
        int linha_xx, coluna_xx;
    };
    // Calvani's mark is on line 2, Pirenda's on line 3; no current return counts as company 0.
    const Case cases[] = {{3, 2, 85}, {0, 2, 85}, {5, 2, 85}, {4, 3, 100}};
    for (const auto& c : cases) {
        // The helper runs the export for the given company and returns the page length, 96 lines
        // on either layout, so only the mark's position tells them apart.
        EXPECT_EQ(LinhasComEmpresa("ex_impressao_nota_devolucao_mircosta_continuo", c.empresa), 96) << c.empresa;
        EXPECT_EQ(Texto(0, c.linha_xx, c.coluna_xx, 2), "XX") << c.empresa;
    }
}

TEST_F(NotaDevolucaoMircostaTest, AFailedLookupWarnsAndPrintsOnCalvani)
{
    SemEmpresaNaNotaSaida();
    // The warning has to be expected before the export runs, because it is raised during the call.
    driver.ExpectMessage(MsgDlgType::Warning, U_ImpressaoNotaDevolucao::kNotaNaoEncontrada);
    Imprime("ex_impressao_nota_devolucao_mircosta_continuo");
    driver.Verify();
    EXPECT_EQ(Texto(0, 2, 85, 2), "XX");
}

}
