/*
 * Prints returns on the plain Dravel form and checks single-form output, the carry-over between
 * forms and the slicing of a long body observation. Positions are read from the captured pages,
 * and the form's own constants supply the expected carry-over and authorization texts.
 */
#include "tests/printouts/NotaDevolucaoDravelFixture.h"

#include "printouts/U_Impressao_Nota_Devolucao_Dravel.h"

namespace {

TEST_F(NotaDevolucaoDravelTest, TheFormPrintsItsPage)
{
    Imprime("ex_impressao_nota_devolucao_dravel");
    NotaSaidaTest::ConfereReferencia("devolucao_dravel.txt", platform::print::DumpPages(P.Paginas()));
    EXPECT_EQ(Texto(0, 4, 123, 2), "XX");
    EXPECT_EQ(Texto(0, 20, 2, 7), "   1001");
    EXPECT_EQ(Texto(0, 20, 55, 12), "      20,000");
    // Discounts and then the returned note's body observation, after the products.
    EXPECT_EQ(Texto(0, 22, 12, 20), "DESCONTO PROMOCIONAL");
    EXPECT_EQ(Texto(0, 22, 120, 10), "     12,50");
    EXPECT_EQ(Texto(0, 23, 2, 33), "Mercadoria conferida na expedicao");
    EXPECT_EQ(Texto(0, 48, 50, 6), "DRAVEL");
    EXPECT_EQ(Texto(0, 53, 23, 30), U_ImpressaoNotaDevolucao::kReferente);
    EXPECT_EQ(Texto(0, 62, 144, 6), "004521");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoDravelTest, LongReturnsGoOnWithTheirPageLines)
{
    struct Case {
        int produtos;
        std::vector<const char*> folhas;
    };
    // A form that fills up is followed by another even when no row is left. The first takes 14
    // rows and the second 13, so 13 rows need one form, 14 already need two, and 27 need three.
    const Case cases[] = {{13, {}},
                          {14, {"Folha 01 / 02 - Continua...", "Folha 02 / 02"}},
                          {27, {"Folha 01 / 03 - Continua...", "Folha 02 / 03 - Continua...", "Folha 03 / 03"}}};
    for (const auto& c : cases) {
        SoProdutos(c.produtos);
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
        Imprime("ex_impressao_nota_devolucao_dravel");
        // An empty list stands for a return on one form, which prints no page line, hence the
        // minimum of 1.
        ASSERT_EQ(P.Paginas().size(), std::max<std::size_t>(1, c.folhas.size())) << c.produtos;
        // The expected text is padded to 27 characters, so a last page's line also fails if a
        // continuation follows it.
        for (std::size_t i = 0; i < c.folhas.size(); ++i)
            EXPECT_EQ(Texto(i, 56, 2, 27), (c.folhas[i] + std::string(27, ' ')).substr(0, 27)) << c.produtos << i;
        if (c.folhas.empty()) {
            EXPECT_EQ(Pagina(0).find("Folha"), std::string::npos);
        }
    }
    // 27 rows: 14 on the first form, the carry on line 34; 13 after the brought-forward line.
    EXPECT_EQ(Texto(0, 33, 2, 7), "   1002");
    EXPECT_EQ(Texto(0, 34, 28, 26), std::string(U_Impressao_Nota_Devolucao_Dravel::kATransportar) + "14,00");
    EXPECT_EQ(Texto(0, 36, 12, 56), U_Impressao_Nota_Devolucao_Dravel::kAutorizacao);
    EXPECT_EQ(Texto(1, 21, 10, 26), std::string(U_Impressao_Nota_Devolucao_Dravel::kDeTransporte) + "14,00");
    EXPECT_EQ(Texto(1, 34, 2, 7), "   1002");
    EXPECT_EQ(Texto(1, 35, 28, 26), std::string(U_Impressao_Nota_Devolucao_Dravel::kATransportar) + "27,00");
    // The closing form of a return whose rows ended exactly on the form before has no
    // brought-forward line.
    EXPECT_EQ(Texto(2, 21, 10, 7), "       ");
    // The total prints 230,00 although the rows carried 27,00, so it is not added up from them.
    EXPECT_EQ(Texto(2, 39, 138, 6), "230,00");
}

TEST_F(NotaDevolucaoDravelTest, ABodyObservationPrintsInSlicesOf130)
{
    // The 300 characters fall into slices of 130, 130 and 40, each of a single letter, so a cut in
    // the wrong place breaks a run.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = '" + std::string(130, 'a') + std::string(130, 'b') +
                std::string(40, 'c') + "'");
    Imprime("ex_impressao_nota_devolucao_dravel");
    const std::string pagina = Pagina(0);
    EXPECT_NE(pagina.find(std::string(130, 'a')), std::string::npos);
    EXPECT_NE(pagina.find(std::string(130, 'b')), std::string::npos);
    EXPECT_NE(pagina.find(std::string(40, 'c') + "\n"), std::string::npos);
}

}
