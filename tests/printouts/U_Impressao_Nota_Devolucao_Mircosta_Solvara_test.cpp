#include "tests/printouts/NotaDevolucaoMircostaFixture.h"

#include "printouts/U_NotaDevolucaoMircostaPaginada.h"

namespace {

using platform::ui::MsgDlgType;
using U_NotaDevolucaoMircostaPaginada::kATransportar;
using U_NotaDevolucaoMircostaPaginada::kDeTransporte;

TEST_F(NotaDevolucaoMircostaTest, SolvaraPrintsItsPage)
{
    ConferePaginado("ex_impressao_nota_devolucao_mircosta_solvara", "devolucao_mircosta_solvara.txt");
}

TEST_F(NotaDevolucaoMircostaTest, ItemsComeByDescriptionWithTheDiscountAmongThem)
{
    // "Contrafile...", "DESCONTO PROMOCIONAL...", "Picanha...".
    Imprime("ex_impressao_nota_devolucao_mircosta_solvara");
    EXPECT_EQ(Texto(0, 28, 10, 11), "Contrafile ");
    EXPECT_EQ(Texto(0, 29, 10, 20), "DESCONTO PROMOCIONAL");
    EXPECT_EQ(Texto(0, 29, 135, 10), "     12,50");
    EXPECT_EQ(Texto(0, 30, 10, 7), "Picanha");
    EXPECT_EQ(Texto(0, 31, 10, 20), "Devolucao por avaria");
    EXPECT_EQ(Texto(0, 28, 53, 8), "     002");
    EXPECT_EQ(Texto(0, 1, 147, 6), "004521");
    EXPECT_EQ(Texto(0, 81, 147, 6), "004521");
    EXPECT_EQ(Texto(0, 68, 3, 30), U_ImpressaoNotaDevolucao::kReferente);
}

TEST_F(NotaDevolucaoMircostaTest, ThirtyRowsCarryTheirAmountOntoASecondForm)
{
    SoProdutos(30);
    // Observations take lines from the same area as the rows, so they are cleared to let the
    // thirty rows alone decide where the form breaks.
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL");
    Imprime("ex_impressao_nota_devolucao_mircosta_solvara");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 51, 1, 7), "   1002");
    EXPECT_EQ(Texto(0, 52, 10, 33), std::string(kATransportar) + "24,00");
    EXPECT_EQ(Texto(0, 53, 18, 8), "********");
    EXPECT_EQ(Texto(0, 60, 92, 2), "* ");
    EXPECT_EQ(Texto(0, 65, 145, 8), "********");
    EXPECT_EQ(Pagina(0).find("ENTRADA DEVOLUCAO"), std::string::npos);
    EXPECT_EQ(Texto(1, 28, 10, 33), std::string(kDeTransporte) + "24,00");
    EXPECT_EQ(Texto(1, 29, 1, 7), "   1002");
    EXPECT_EQ(Texto(1, 34, 1, 7), "   1002");
    EXPECT_EQ(Texto(1, 35, 1, 7), "       ");
    EXPECT_EQ(Texto(1, 13, 3, 10), "10 - Casa ");
    // The total stays 230,00 although the thirty rows add up to 30,00: it is not summed from the
    // printed rows.
    EXPECT_EQ(Texto(1, 53, 145, 6), "230,00");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoMircostaTest, ALastRowWhoseObservationsDoNotFitMovesToANewForm)
{
    struct Case {
        int produtos;
        std::size_t paginas;
    };
    // 23 rows and three observation lines pass 24; 21 rows and three lines make 24.
    const Case cases[] = {{23, 2}, {21, 1}};
    for (const auto& c : cases) {
        SoProdutos(c.produtos);
        db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET OBSERVACOES = '" + std::string(300, 'x') + "'");
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
        Imprime("ex_impressao_nota_devolucao_mircosta_solvara");
        ASSERT_EQ(P.Paginas().size(), c.paginas) << c.produtos;
        const std::size_t ultima = c.paginas - 1;
        const int linha = c.paginas == 2 ? 29 : 28 + c.produtos - 1;
        EXPECT_EQ(Texto(ultima, linha, 1, 7), "   1002") << c.produtos;
        EXPECT_EQ(Texto(ultima, linha + 1, 10, 3), "xxx") << c.produtos;
        EXPECT_EQ(Texto(ultima, linha + 3, 10, 3), "xxx") << c.produtos;
        EXPECT_EQ(Texto(ultima, linha + 4, 10, 3), "   ") << c.produtos;
    }
}

TEST_F(NotaDevolucaoMircostaTest, AFailedLookupWarnsAndPrintsOnItsOwnForm)
{
    SemEmpresaNaNotaSaida();
    driver.ExpectMessage(MsgDlgType::Warning, U_ImpressaoNotaDevolucao::kNotaNaoEncontrada);
    Imprime("ex_impressao_nota_devolucao_mircosta_solvara");
    driver.Verify();
    EXPECT_EQ(P.TamanhoQteLinhas, 88);
    EXPECT_EQ(Texto(0, 3, 112, 2), "XX");
}

}
