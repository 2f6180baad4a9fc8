/*
 * Prints customer returns through the Dravel and Dravelkt exports and checks the page text, the
 * separate form for company 6, continuation pages and the number each return receives. SetUp
 * confirms the dialog, makes 951 the current return and gives the invoices a body text.
 * DevolucaoQuimica adds return 956 for company 6, and SoProdutos reduces a return to product rows
 * so that rows can be counted. Situacoes lists each return with status and number and, after the
 * slash, the stored sequence numbers.
 */
#include "tests/printouts/NotaDevolucaoFixture.h"

#include "printouts/U_NotaDevolucaoDravel.h"

namespace {

class NotaDevolucaoDravelTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        dono.Contexto.print_dialog_confirmed = true;
        dono.Contexto.current_return_id = 951;
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'Mercadoria conferida na expedicao'");
    }
    // Company 6's return 956 of outgoing invoice 806, with an IPI of 5% on its products.
    void DevolucaoQuimica()
    {
        // The order follows the links: invoice 806, return 956, row 966 that joins the two, and
        // then the item under 966.
        NotaSaida(806, 6, 4600);
        Devolucao(956, 906, 4526);
        Nota(956, 966, 806);
        Item(966, 1, 2, 20, 10);
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET ALIQUOTA_IPI = 5");
        // 5% of 20 x 10 is 10, so the stored tax agrees with the rate given to the products; both
        // are printed on the item's line.
        db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET VALOR_IPI = 10 WHERE SEQUENCIAL_NOTA_SAIDA = 806");
        // Leaves 956 as the current return and as the only one listed; a test that wants 951 on
        // the list has to call Lista afterwards.
        dono.Contexto.current_return_id = 956;
        Lista({956});
    }
    // Discounts and the body observation print as lines after the products and would take up rows,
    // so both are removed before products are counted.
    void SoProdutos(int Produtos)
    {
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_DESCONTO");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL");
        SoItens(Produtos);
    }
};

TEST_F(NotaDevolucaoDravelTest, TheFormsPrintTheirPages)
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
    // The return keeps its number 4521 and the first stored sequence stands at the same value; the
    // other two are at 4000.
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");

    // Company 6 gets a sequence row of its own, so from here on Situacoes would show four numbers
    // after the slash.
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 6}, {"SEQUENCIA_NOTA", 4000}});
    DevolucaoQuimica();
    Imprime("ex_impressao_nota_devolucao_dravel");
    NotaSaidaTest::ConfereReferencia("devolucao_dravel_quimica.txt", platform::print::DumpPages(P.Paginas()));
    // The operation mark stands on column 108 here and on 123 on the other form, which makes it
    // the sign of which form was printed.
    EXPECT_EQ(Texto(0, 4, 108, 2), "XX");
    EXPECT_EQ(Texto(0, 20, 135, 2), "12");
    EXPECT_EQ(Texto(0, 20, 142, 1), "5");
    EXPECT_EQ(Texto(0, 20, 150, 5), "10,00");

    Lista({951});
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    NotaSaidaTest::ConfereReferencia("devolucao_dravelkt.txt", platform::print::DumpPages(P.Paginas()));
    EXPECT_EQ(P.TamanhoQteColunas, 166);
    EXPECT_EQ(Texto(0, 8, 102, 2), "XX");
    EXPECT_EQ(Texto(0, 25, 2, 7), "   1001");
}

TEST_F(NotaDevolucaoDravelTest, CompanySixPrintsOnTheChemicalFormAndEndsSilently)
{
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 6}, {"SEQUENCIA_NOTA", 4000}});
    DevolucaoQuimica();
    // Comes after DevolucaoQuimica because that helper narrows the list to 956. Return 951 gives
    // the first page and 956 the second.
    Lista({951, 956});
    Imprime("ex_impressao_nota_devolucao_dravel");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(1, 4, 108, 2), "XX");
    EXPECT_EQ(Situacoes(), "951I4521,956I4526/4526,4000,4000,4000");

    // A declined dialog prints nothing on either form.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N'");
    // The returns were set back to 'N' just before, so a mark written in spite of the refusal
    // would show; the sequence must also stay at 4526.
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_devolucao_dravel");
    EXPECT_EQ(Situacoes(), "951N4521,956N4526/4526,4000,4000,4000");
}

TEST_F(NotaDevolucaoDravelTest, LongReturnsGoOnWithTheirPageLines)
{
    struct Case {
        int produtos;
        // The page line expected on each form, in order; an empty list means a single form without
        // one.
        std::vector<const char*> folhas;
    };
    const Case cases[] = {{13, {}},
                          {14, {"Folha 01 / 02 - Continua...", "Folha 02 / 02"}},
                          {27, {"Folha 01 / 03 - Continua...", "Folha 02 / 03 - Continua...", "Folha 03 / 03"}}};
    for (const auto& c : cases) {
        SoProdutos(c.produtos);
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
        Imprime("ex_impressao_nota_devolucao_dravel");
        // An empty folhas still stands for one printed form, hence the lower bound of 1.
        ASSERT_EQ(P.Paginas().size(), std::max<std::size_t>(1, c.folhas.size())) << c.produtos;
        // The expected text is padded to 27 characters, the length of the longest line, so the
        // last form also proves that no "Continua..." follows its number.
        for (std::size_t i = 0; i < c.folhas.size(); ++i)
            EXPECT_EQ(Texto(i, 56, 2, 27), (c.folhas[i] + std::string(27, ' ')).substr(0, 27)) << c.produtos << i;
        if (c.folhas.empty()) {
            EXPECT_EQ(Pagina(0).find("Folha"), std::string::npos);
        }
    }
    // 27 rows: 14 on the first form, the carry on line 34; 13 after the brought-forward line.
    EXPECT_EQ(Texto(0, 33, 2, 7), "   1002");
    // The pages are still those of the last case, 27 products. Each row is worth 1,00, so the
    // carried amount equals the number of rows so far: 14,00 here, 27,00 on the second form.
    EXPECT_EQ(Texto(0, 34, 28, 26), std::string(U_NotaDevolucaoDravel::kATransportar) + "14,00");
    EXPECT_EQ(Texto(0, 36, 12, 56), U_NotaDevolucaoDravel::kAutorizacao);
    EXPECT_EQ(Texto(1, 21, 10, 26), std::string(U_NotaDevolucaoDravel::kDeTransporte) + "14,00");
    EXPECT_EQ(Texto(1, 34, 2, 7), "   1002");
    EXPECT_EQ(Texto(1, 35, 28, 26), std::string(U_NotaDevolucaoDravel::kATransportar) + "27,00");
    EXPECT_EQ(Texto(2, 21, 10, 7), "       ");
    // The total of the last form is 230,00 and not the 27,00 carried to it, so it is not a sum of
    // the rows.
    EXPECT_EQ(Texto(2, 39, 138, 6), "230,00");
}

TEST_F(NotaDevolucaoDravelTest, ABodyObservationPrintsInSlicesOf130)
{
    // 300 characters: two full slices of 130 and a rest of 40, each in a letter of its own so that
    // a wrong cut breaks a run.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = '" + std::string(130, 'a') + std::string(130, 'b') +
                std::string(40, 'c') + "'");
    Imprime("ex_impressao_nota_devolucao_dravel");
    const std::string pagina = Pagina(0);
    EXPECT_NE(pagina.find(std::string(130, 'a')), std::string::npos);
    EXPECT_NE(pagina.find(std::string(130, 'b')), std::string::npos);
    // The line break right after the c's shows that nothing else prints behind the short last
    // slice.
    EXPECT_NE(pagina.find(std::string(40, 'c') + "\n"), std::string::npos);
}

TEST_F(NotaDevolucaoDravelTest, DravelktNumbersInSeriesSixAndReprintsUnderTheStoredNumber)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
    // Puts invoice 801 into series 6, which gives the run a series to number from; the return then
    // takes 4101 instead of its 4521.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SERIE = '6', ESPECIE = 'NF' WHERE SEQUENCIAL_NOTA_SAIDA = 801");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    EXPECT_EQ(Texto(0, 4, 144, 6), "004101");
    EXPECT_EQ(Situacoes(), "951I4101/4101,4000,4000");

    // Printed again: the stored number, nothing written, although series 6 has moved on.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 4200");
    // The sequence goes back to 4000 so that a reprint that wrote it again would be noticed;
    // Situacoes must still show 4000 while the return keeps 4101.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    EXPECT_EQ(Texto(0, 4, 144, 6), "004101");
    EXPECT_EQ(Situacoes(), "951I4101/4000,4000,4000");

    // No series-6 invoice: the entry invoice's number.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SERIE = '1'");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

}
