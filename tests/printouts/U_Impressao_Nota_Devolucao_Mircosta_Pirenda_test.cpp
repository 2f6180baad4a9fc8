/*
 * Prints a return on Pirenda's form, a single page holding two copies of the items, and checks
 * placement, masks, addresses and the limit of twenty rows. Each test prepares the return, runs
 * the export and reads both the page and the marking. Several print more than once, putting the
 * situation or number back in between, because the first run changes them. ImprimeTextoLinhas is
 * also called directly on the opened printer.
 */
#include "tests/printouts/NotaDevolucaoMircostaFixture.h"

namespace {

using platform::ui::MsgDlgType;

TEST_F(NotaDevolucaoMircostaTest, PirendaPrintsItsPage)
{
    ConfereFormulario("ex_impressao_nota_devolucao_mircosta_pirenda", 0, "devolucao_mircosta_pirenda.txt");
}

TEST_F(NotaDevolucaoMircostaTest, PirendaPlacesItemsDiscountNotesAndTheSecondCopy)
{
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    EXPECT_EQ(Texto(0, 3, 120, 6), "004521");
    EXPECT_EQ(Texto(0, 22, 6, 7), "   1001");
    EXPECT_EQ(Texto(0, 22, 68, 7), "    002");
    EXPECT_EQ(Texto(0, 22, 91, 7), " 20,000");
    EXPECT_EQ(Texto(0, 22, 122, 10), "    200,00");
    EXPECT_EQ(Texto(0, 23, 122, 10), "     30,00");
    // The discount row comes last, its value in the item-total column; the second copy leaves it out.
    EXPECT_EQ(Texto(0, 24, 16, 33), "DESCONTO PROMOCIONAL.....:  5.00%");
    EXPECT_EQ(Texto(0, 24, 122, 10), "     12,50");
    EXPECT_EQ(Texto(0, 26, 16, 20), "Devolucao por avaria");
    EXPECT_EQ(Texto(0, 11, 92, 18), "11.222.333/0001-81");
    EXPECT_EQ(Texto(0, 55, 5, 30), U_ImpressaoNotaDevolucao::kReferente);
    EXPECT_EQ(Texto(0, 56, 5, 44), "NOTA FISCAL Nro. 4100 EMITIDA EM: 01/12/2026");
    EXPECT_EQ(Texto(0, 72, 9, 7), "   1001");
    EXPECT_EQ(Texto(0, 73, 122, 10), "     30,00");
    EXPECT_EQ(Texto(0, 74, 16, 30), std::string(30, ' '));
    EXPECT_EQ(Texto(0, 66, 118, 6), "004521");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoMircostaTest, MasksOfQuantityAndWeight)
{
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM SET QUANTIDADE = 12.5, PESO = 1234.5 WHERE SEQUENCIAL_PRODUTO = 1");
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    // The quantity mask keeps at least three whole digits, giving 012,5 for 12.5, while the weight
    // has a thousands point and three decimals.
    EXPECT_EQ(Texto(0, 22, 68, 7), "  012,5");
    EXPECT_EQ(Texto(0, 22, 91, 9), "1.234,500");
}

TEST_F(NotaDevolucaoMircostaTest, TwentyRowsPassTwentyOneStopUnmarkedAndDropThePage)
{
    // Two products, the discount and the observation line make 4; 16 more make 20.
    for (int i = 0; i < 16; ++i) Item(961, 1, 1, 1, 1);
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
    EXPECT_EQ(Texto(0, 22, 6, 7), "   1001");

    // The run above marked the return and raised the counter; both go back so that any write by
    // the next run would show.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000");
    // This is the 21st row, one over the limit: the export shows the message, marks nothing and
    // leaves the printer closed.
    Item(961, 1, 1, 1, 1);
    driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaDevolucao::kItensDemais);
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    driver.Verify();
    EXPECT_EQ(Situacoes(), "951N/4000,4000,4000");
    EXPECT_FALSE(P.Aberto());
    // The empty check comes first because Pagina(0) needs a page to read.
    EXPECT_TRUE(P.Paginas().empty() || Pagina(0).find("1001") == std::string::npos);
}

TEST_F(NotaDevolucaoMircostaTest, PrintedOrCancelledReturnsWriteNothingAndACounterIsNeverLowered)
{
    for (const char* situacao : {"I", "C"}) {
        db->Execute(std::string("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = '") + situacao + "'");
        Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
        EXPECT_EQ(Situacoes(), std::string("951") + situacao + "/4000,4000,4000");
        // The number still prints, although the return itself has none stored.
        EXPECT_EQ(Texto(0, 3, 120, 6), "004521");
    }
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N'");
    // The counter already stands above the return's 4521, so marking the return leaves it at 9000
    // instead of pulling it back.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 9000 WHERE CODIGO_EMPRESA = 3");
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    EXPECT_EQ(Situacoes(), "951I4521/9000,4000,4000");
}

// The set-up's answer is not looked at: the return prints and is marked either way.
TEST_F(NotaDevolucaoMircostaTest, ADeclinedSetUpStillPrintsAndMarksTheReturn)
{
    ui.setup = false;
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    // This must stop the test when there are no pages, since the next line reads the first one.
    ASSERT_FALSE(P.Paginas().empty());
    EXPECT_FALSE(P.Paginas().front().Empty());
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoMircostaTest, ThePropertyAddressReplacesTheCustomersAndAForeignCustomerHasBareSeparators)
{
    db.Insert("TALVO_COOP.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 77}, {"ENDERECO", "Sitio D'Agua Limpa"},
                                               {"CIDADE", "Pirajui"}, {"UF", "SP"}, {"INSCRICAO_PRODUTOR", "P-123"}});
    dono.Contexto.rural_property_id = 77;
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    EXPECT_EQ(Texto(0, 13, 5, 18), "Sitio D'Agua Limpa");
    // The property row has neither district nor postal code, and each prints as 0 instead of
    // falling back on the customer's.
    EXPECT_EQ(Texto(0, 13, 81, 2), "0 ");
    EXPECT_EQ(Texto(0, 13, 104, 2), "0 ");
    EXPECT_EQ(Texto(0, 15, 5, 7), "Pirajui");
    EXPECT_EQ(Texto(0, 15, 92, 5), "P-123");

    // No property has this key, so the customer's own address returns.
    dono.Contexto.rural_property_id = 78;
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = 'EX'");
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    // A foreign customer's registration is masked without digits, which leaves only the
    // separators.
    EXPECT_EQ(Texto(0, 11, 92, 6), "../-  ");
    EXPECT_EQ(Texto(0, 13, 5, 17), "Rua das Palmeiras");
    EXPECT_EQ(Texto(0, 13, 104, 9), std::string(9, ' '));
}

TEST_F(NotaDevolucaoMircostaTest, TextLinesSplitOnCarriageReturns)
{
    P.Abrir();
    // The result is the line of the last piece printed: one break moves it from 10 to 11, while
    // text without a break stays on its starting line. The line feed after the carriage return
    // does not reach the page.
    EXPECT_EQ(U_ImpressaoNotaDevolucao::ImprimeTextoLinhas(P, "A\r\nB", 10, 16), 11);
    EXPECT_EQ(U_ImpressaoNotaDevolucao::ImprimeTextoLinhas(P, "C", 20, 16), 20);
    P.Fechar();
    EXPECT_EQ(Texto(0, 10, 16, 2), "A ");
    EXPECT_EQ(Texto(0, 11, 16, 2), "B ");
    EXPECT_EQ(Texto(0, 20, 16, 1), "C");
}

TEST_F(NotaDevolucaoMircostaTest, ADiscountOfZeroPrintsItsDescriptionOnly)
{
    // An unlisted type drops the wording before the percentage, and a zero value leaves its column
    // blank instead of printing 0,00.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_DESCONTO SET VALOR = 0, TIPO = 'XX'");
    Imprime("ex_impressao_nota_devolucao_mircosta_pirenda");
    EXPECT_EQ(Texto(0, 24, 16, 6), "5.00% ");
    EXPECT_EQ(Texto(0, 24, 122, 10), std::string(10, ' '));
}

}
