/*
 * Prints customer-return notes through the two Mircosta export names and reads the resulting pages
 * cell by cell. Tests change rows in the database, call Imprime with an export name and then
 * inspect P: Texto takes a zero-based page, then line, column and length, while DumpPages feeds
 * the comparison with a stored reference. Situacoes reads the database back, so what the print
 * writes is checked as well as what it draws. Data must be changed and messages announced before
 * Imprime, since the pages hold the result of that run.
 */
#include "tests/printouts/NotaDevolucaoFixture.h"

#include "printouts/U_NotaDevolucaoMircostaPaginada.h"

namespace {

using platform::ui::MsgDlgType;
using U_NotaDevolucaoMircostaPaginada::kATransportar;
using U_NotaDevolucaoMircostaPaginada::kDeTransporte;

class NotaDevolucaoPaginadaTest : public NotaDevolucaoTest {
protected:
    // The return's rows become `Produtos` products of 1,00 each, with no discount.
    void SoProdutos(int Produtos)
    {
        // A discount prints as a row of its own among the items, so leaving it would shift the row
        // counts and line numbers that the paging tests rely on.
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_DESCONTO");
        SoItens(Produtos);
    }
};

TEST_F(NotaDevolucaoPaginadaTest, TheFormsPrintTheirPages)
{
    struct Case {
        const char* exportacao;
        const char* referencia;
    };
    const Case cases[] = {{"ex_impressao_nota_devolucao_mircosta_solvara", "devolucao_mircosta_solvara.txt"},
                          {"ex_impressao_nota_devolucao_mircosta_oestrana", "devolucao_mircosta_oestrana.txt"}};
    dono.Contexto.current_return_id = 951;
    for (const auto& c : cases) {
        // Both forms work on the same return, so the state and number written by the first run are
        // cleared; otherwise the second form would be tested on a return already issued.
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        Imprime(c.exportacao);
        NotaSaidaTest::ConfereReferencia(c.referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_EQ(P.TamanhoQteLinhas, 88);
        EXPECT_EQ(P.TamanhoQteColunas, 165);
        // The part before the slash reads as return 951, state I, number 4521: the cleared return
        // was marked and numbered again.
        EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000") << c.exportacao;
    }
}

TEST_F(NotaDevolucaoPaginadaTest, ItemsComeByDescriptionWithTheDiscountAmongThem)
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

TEST_F(NotaDevolucaoPaginadaTest, ThirtyRowsCarryTheirAmountOntoASecondForm)
{
    SoProdutos(30);
    // Without observations nothing but the thirty products competes for the rows, so the page
    // break depends on their count alone.
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL");
    Imprime("ex_impressao_nota_devolucao_mircosta_solvara");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 51, 1, 7), "   1002");
    EXPECT_EQ(Texto(0, 52, 10, 33), std::string(kATransportar) + "24,00");
    // A form that continues has asterisks in its total boxes; the amounts wait for the last form.
    EXPECT_EQ(Texto(0, 53, 18, 8), "********");
    EXPECT_EQ(Texto(0, 60, 92, 2), "* ");
    EXPECT_EQ(Texto(0, 65, 145, 8), "********");
    EXPECT_EQ(Pagina(0).find("ENTRADA DEVOLUCAO"), std::string::npos);
    EXPECT_EQ(Texto(1, 28, 10, 33), std::string(kDeTransporte) + "24,00");
    EXPECT_EQ(Texto(1, 29, 1, 7), "   1002");
    EXPECT_EQ(Texto(1, 34, 1, 7), "   1002");
    EXPECT_EQ(Texto(1, 35, 1, 7), "       ");
    EXPECT_EQ(Texto(1, 13, 3, 10), "10 - Casa ");
    // The rows add up to 30,00 but this box shows 230,00, so it is not a plain sum of the printed
    // rows.
    EXPECT_EQ(Texto(1, 53, 145, 6), "230,00");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoPaginadaTest, ALastRowWhoseObservationsDoNotFitMovesToANewForm)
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

TEST_F(NotaDevolucaoPaginadaTest, OestranaTakesTwentyFiveRowsAndPrintsTheNumberOnItsFoot)
{
    SoProdutos(26);
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL");
    Imprime("ex_impressao_nota_devolucao_mircosta_oestrana");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 51, 2, 7), "   1002");
    // The carry line falls on the first totals line, whose asterisks cover part of its text.
    EXPECT_EQ(Texto(0, 52, 10, 33), "A TRANSPO********           25,00");
    EXPECT_EQ(Texto(0, 62, 11, 5), "*****");
    EXPECT_EQ(Texto(0, 69, 108, 6), "      ");
    EXPECT_EQ(Texto(1, 27, 10, 33), std::string(kDeTransporte) + "25,00");
    EXPECT_EQ(Texto(1, 28, 2, 7), "   1002");
    EXPECT_EQ(Texto(1, 69, 108, 6), "004521");
    EXPECT_EQ(Texto(1, 83, 147, 6), "004521");
}

TEST_F(NotaDevolucaoPaginadaTest, APlantReturnPrintsOnThePlantFormAndEndsSilently)
{
    NotaSaida(805, 5, 4500);
    Devolucao(955, 905, 4525);
    Nota(955, 965, 805);
    dono.Contexto.current_return_id = 955;
    Imprime("ex_impressao_nota_devolucao_mircosta_oestrana");
    // The sheet has 96 lines here against 88 for the Mircosta forms, which shows that the return
    // itself, not the export name, led to the plant form.
    EXPECT_EQ(P.TamanhoQteLinhas, 96);
    EXPECT_EQ(Texto(0, 2, 85, 2), "XX");
    // Return 955 still reads N with no number after it: printing on the plant form left it
    // unmarked.
    EXPECT_EQ(Situacoes(), "951I4521,955N/4521,4000,4000");
}

TEST_F(NotaDevolucaoPaginadaTest, AFailedLookupWarnsAndPrintsOnItsOwnForm)
{
    // The lookup's column is gone; the form itself does not read it.
    db->Execute("CREATE TABLE TALVO_MAT.NOTA_SAIDA_ANTIGA AS SELECT SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_CLIENTE,"
                " SEQUENCIAL_CATEGORIA_PEDIDO, DATA_EMISSAO FROM TALVO_MAT.NOTA_SAIDA");
    // The copy had to be made first, because the reduced table must take over the original name
    // and its rows would be lost with the drop.
    db->Execute("DROP TABLE TALVO_MAT.NOTA_SAIDA");
    db->Execute("CREATE TABLE TALVO_MAT.NOTA_SAIDA AS SELECT * FROM TALVO_MAT.NOTA_SAIDA_ANTIGA");
    dono.Contexto.current_return_id = 951;
    driver.ExpectMessage(MsgDlgType::Warning, U_ImpressaoNotaDevolucao::kNotaNaoEncontrada);
    Imprime("ex_impressao_nota_devolucao_mircosta_solvara");
    driver.Verify();
    EXPECT_EQ(P.TamanhoQteLinhas, 88);
    EXPECT_EQ(Texto(0, 3, 112, 2), "XX");
}

}
