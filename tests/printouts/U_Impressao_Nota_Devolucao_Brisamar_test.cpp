/*
 * Prints a customer's return on the Brisamar form and checks the captured pages by position, then
 * the marking and counters through Situacoes(). The tests alter the fixture's return, customer or
 * item rows, call Imprime() and read the pages from P. Between them they cover the single form,
 * the carry-over to further forms, the Suframa rules and the ICMS observations.
 */
#include "tests/printouts/NotaDevolucaoBrisamarFixture.h"

#include "printouts/KitImpressao.h"
#include "printouts/U_Impressao_Nota_Devolucao_Brisamar.h"

namespace {

// Cuts one printed line of 70 characters out of a long text, or fewer at its end. De must not lie
// beyond the end of the text, since substr throws there.
std::string Parte(const std::string& Texto, std::size_t De) { return Texto.substr(De, 70); }

TEST_F(NotaDevolucaoBrisamarTest, BrisamarPrintsItsPageAndMarksTheReturn)
{
    Imprime();
    NotaSaidaTest::ConfereReferencia("devolucao_brisamar.txt", platform::print::DumpPages(P.Paginas()));
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_EQ(P.TamanhoQteColunas, 83);
    EXPECT_EQ(Texto(0, 6, 61, 2), "XX");
    // A weighed product: its quantity after the description, its weight in the quantity column.
    EXPECT_EQ(Texto(0, 25, 2, 5), " 1001");
    // Condensed, each column ends on paper before the next: the unit and the quantity print whole.
    EXPECT_EQ(Texto(0, 25, 8, 23), "Contrafile bovino re - ");
    EXPECT_EQ(Texto(0, 25, 44, 13), "KG     20,000");
    EXPECT_EQ(Texto(0, 25, 65, 10), "    200,00");
    EXPECT_EQ(Texto(0, 25, 76, 2), "12");
    // The order's description; the reversed operation.
    EXPECT_EQ(Texto(0, 26, 8, 15), "Picanha em peca");
    EXPECT_EQ(Texto(0, 26, 31, 5), " 5202");
    EXPECT_EQ(Texto(0, 26, 44, 13), "CX      1,000");
    EXPECT_EQ(Texto(0, 27, 8, 33), "DESCONTO PROMOCIONAL.....:  5.00%");
    EXPECT_EQ(Texto(0, 27, 65, 10), "     12,50");
    EXPECT_EQ(Texto(0, 59, 2, 30), U_ImpressaoNotaDevolucao::kReferente);
    EXPECT_EQ(Texto(0, 47, 70, 10), "    230,00");
    EXPECT_EQ(Pagina(0).find("Folha"), std::string::npos);
    EXPECT_EQ(Pagina(0).find("A TRANSPORTAR"), std::string::npos);
    // The text gives the return's key, situation and number, then after the slash the companies'
    // sequence counters. Printing moves the first counter from 4000 to the number used, 4521.
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoBrisamarTest, ADeclinedDialogPrintsAndWritesNothing)
{
    // The answer is put in the context before the call; with it refused, the return keeps N, has
    // no number and the counter stays at 4000.
    dono.Contexto.print_dialog_confirmed = false;
    Imprime();
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_EQ(Situacoes(), "951N/4000,4000,4000");
}

TEST_F(NotaDevolucaoBrisamarTest, TwelveRowsCarryOntoASecondForm)
{
    Linhas(12);
    Imprime();
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 36, 8, 13), "A TRANSPORTAR");
    EXPECT_EQ(Texto(0, 36, 66, 9), "    11,00");
    EXPECT_EQ(Texto(0, 37, 8, 17), "EMISSAO AUTORIZAD");
    EXPECT_EQ(Texto(0, 47, 2, 10), "**********");
    EXPECT_EQ(Texto(0, 47, 67, 10), "**********");
    EXPECT_EQ(Texto(0, 65, 13, 27), "Folha 01 / 02 - Continua...");
    EXPECT_EQ(Texto(0, 69, 71, 6), "004521");
    EXPECT_EQ(Texto(1, 25, 8, 13), "DE TRANSPORTE");
    EXPECT_EQ(Texto(1, 25, 65, 10), "     11,00");
    // The discount, the last row by the products' order.
    EXPECT_EQ(Texto(1, 26, 8, 20), "DESCONTO PROMOCIONAL");
    // This total is not the sum of the rows: the products here come to 11,00 and it still prints
    // 230,00.
    EXPECT_EQ(Texto(1, 47, 70, 10), "    230,00");
    EXPECT_EQ(Texto(1, 65, 13, 13), "Folha 02 / 02");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoBrisamarTest, AFullLastFormLeavesAClosingFormCountedAmongThePages)
{
    Linhas(22);
    Imprime();
    ASSERT_EQ(P.Paginas().size(), 3u);
    EXPECT_EQ(Texto(1, 36, 8, 20), "DESCONTO PROMOCIONAL");
    // The carry-over line and the authorization text share line 37.
    EXPECT_EQ(Texto(1, 37, 66, 9), "    33,50");
    bool sobre = false;
    // Lost() tells which text was printed over and by what. The search from position 0 accepts
    // only text that begins with the carry-over words.
    for (const auto& g : P.Paginas()[1].Lost())
        sobre = sobre || (g.line == 37 && g.text.rfind("A TRANSPORTAR", 0) == 0 && g.by == KitImpressao::kPortariaCAT);
    EXPECT_TRUE(sobre);
    EXPECT_EQ(Texto(1, 38, 8, 13), std::string(13, ' '));
    EXPECT_EQ(Texto(1, 65, 13, 27), "Folha 02 / 03 - Continua...");
    // The closing form has no brought-forward line either; these columns would show its beginning.
    EXPECT_EQ(Texto(2, 25, 2, 20), std::string(20, ' '));
    EXPECT_EQ(Texto(2, 65, 13, 13), "Folha 03 / 03");
}

TEST_F(NotaDevolucaoBrisamarTest, AForeignCustomerWithSuframaAndADottedCarrier)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET TIPO_PESSOA = 'E', SUFRAMA = '200100300', "
                "DATA_VALIDADE_SUFRAMA = TO_DATE('31/12/2026','DD/MM/YYYY')");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1");
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 20}, {"RAZAO_SOCIAL", "Frota Propria"},
                                           {"CGC", "."}});
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 20");
    Imprime();
    // A foreign customer gets a zeroed registration and ISENTO and, unlike a customer of the
    // country, a gross weight.
    EXPECT_EQ(Texto(0, 14, 53, 18), "00.000.000/0000-00");
    EXPECT_EQ(Texto(0, 18, 53, 6), "ISENTO");
    EXPECT_EQ(Texto(0, 56, 56, 10), "     26,50");
    // The carrier's lone dot prints as stored, without a number mask.
    EXPECT_EQ(Texto(0, 52, 65, 2), ". ");
    // No rate on any product; the registration as a row after the products.
    EXPECT_EQ(Texto(0, 25, 76, 2), "  ");
    EXPECT_NE(Pagina(0).find("Cod. Suframa: 200100300"), std::string::npos);
}

TEST_F(NotaDevolucaoBrisamarTest, AnExpiredSuframaGivesNoRowButStillNoRate)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET SUFRAMA = '200100300', DATA_VALIDADE_SUFRAMA = TO_DATE('30/11/2026','DD/MM/YYYY')");
    // With the category's check on, the rate stays blank in both Suframa tests, whereas the row
    // also needs a validity that has not run out.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1");
    Imprime();
    EXPECT_EQ(Texto(0, 25, 76, 2), "  ");
    EXPECT_EQ(Pagina(0).find("Suframa"), std::string::npos);
    // A customer of the country prints no gross weight.
    EXPECT_EQ(Texto(0, 56, 56, 10), std::string(10, ' '));
}

TEST_F(NotaDevolucaoBrisamarTest, IcmsObservationsPrintInThreePiecesWhenTheBaseDiffers)
{
    std::string observacao;
    // Thirty pieces of 11 characters make 330, more than the 210 that fit, and the running number
    // keeps the slices distinct.
    for (int i = 0; i < 30; ++i) observacao += "Obs " + std::to_string(100000 + i) + " ";
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = '" + observacao + "'");
    // This discount type selects the wording that cites the RICMS article instead of the
    // promotional one.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_DESCONTO SET TIPO = 'SF'");
    db->Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET BASE_CALCULO_ICMS = 200");
    Imprime();
    EXPECT_EQ(Texto(0, 27, 8, 47), "DESCONTO DE 5.00% (Art. 84 do anexo I do RICMS)");
    // One returned note: the observations from line 62, 70 characters a line, 210 in all.
    EXPECT_EQ(Texto(0, 62, 2, 70), Parte(observacao, 0));
    EXPECT_EQ(Texto(0, 64, 2, 70), Parte(observacao, 140));
    EXPECT_EQ(Pagina(0).find(observacao.substr(210, 20)), std::string::npos);
}

TEST_F(NotaDevolucaoBrisamarTest, AnEqualBaseLeavesTheObservationsOut)
{
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = 'Reducao de base'");
    Imprime();
    EXPECT_EQ(Pagina(0).find("Reducao de base"), std::string::npos);
}

}
