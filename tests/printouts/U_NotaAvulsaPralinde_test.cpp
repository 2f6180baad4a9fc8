/*
 * Prints the Pralinde form and checks its paging, item columns, body text and carrier line. SetUp
 * narrows the list to note 702, so page counts and positions belong to one note unless a test
 * lists more. SoItens replaces that note's rows, Imprime runs the export, and the pages are read
 * from P. Item lines run from 19 to 35, with the carry-over on 36.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

namespace {

class NotaAvulsaPralindeTest : public NotaAvulsaTest {
protected:
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        Lista({702});
    }
    // Deletes first because Itens adds to what is there; the fixture's own item would make the row
    // count one too high. Items of other notes stay.
    void SoItens(int Quantos)
    {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 702");
        Itens(702, Quantos);
    }
};

TEST_F(NotaAvulsaPralindeTest, TheFormPrintsItsPages)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Lista({701, 702});
    Imprime("ex_impressao_nota_avulsa_pralinde");
    ConfereReferencia("avulsa_pralinde.txt");
}

TEST_F(NotaAvulsaPralindeTest, ACancelledDialogPrintsAndWritesNothing)
{
    // The context answers the print dialog, and false stands for Cancel. The run must then end
    // without pages and with both notes still 'N'.
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_avulsa_pralinde");
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

TEST_F(NotaAvulsaPralindeTest, SeventeenRowsFitOneFormEighteenCarryOver)
{
    struct Case {
        int itens;
        std::size_t formularios;
    };
    const Case cases[] = {{17, 1}, {18, 2}, {33, 2}, {34, 3}};
    for (const auto& c : cases) {
        SoItens(c.itens);
        Imprime("ex_impressao_nota_avulsa_pralinde");
        EXPECT_EQ(P.Paginas().size(), c.formularios) << c.itens;
    }
    // The loop ended with 34 items, so the rows are replaced before the positions are read.
    SoItens(18);
    Imprime("ex_impressao_nota_avulsa_pralinde");
    // 10 x (11 ... 27) carried from line 36 to line 19.
    EXPECT_EQ(Texto(0, 35, 14, 6), "Contra");
    EXPECT_EQ(Texto(0, 36, 28, 29), "A TRANSPORTAR....    3.230,00");
    EXPECT_EQ(Texto(0, 42, 12, 6), "******");
    EXPECT_EQ(Texto(0, 63, 144, 6), "005679");
    EXPECT_EQ(Texto(1, 19, 10, 29), "DE TRANSPORTE .....  3.230,00");
    // The eighteenth item, 10 x 28, opens the second form right below the brought-forward line.
    EXPECT_EQ(Texto(1, 20, 126, 10), "    280,00");
}

TEST_F(NotaAvulsaPralindeTest, DescriptionLinesOutrunTheCountedFormsAndTheLastOneCarriesOnItself)
{
    // Seventeen items of two description lines count one form: the first form changes when the
    // lines pass it; the second, the last counted, carries over on line 36 and goes on below it
    // (its brought-forward line on 37 lies under the ICMS-group text that form prints there).
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Itens(702, 17, std::string(40, 'a') + std::string(20, 'b'));
    Imprime("ex_impressao_nota_avulsa_pralinde");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 35, 14, 3), "aaa");
    EXPECT_EQ(Texto(0, 36, 28, 13), "A TRANSPORTAR");
    EXPECT_EQ(Texto(1, 19, 10, 13), "DE TRANSPORTE");
    EXPECT_EQ(Texto(1, 20, 14, 3), "bbb");
    EXPECT_EQ(Texto(1, 36, 28, 13), "A TRANSPORTAR");
    EXPECT_EQ(Texto(1, 38, 14, 3), "bbb");
}

TEST_F(NotaAvulsaPralindeTest, TheBodyObservationFollowsTheItemsInRowsOf130)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = RPAD('a', 130, 'a') || RPAD('b', 70, 'b')");
    Imprime("ex_impressao_nota_avulsa_pralinde");
    EXPECT_EQ(Texto(0, 19, 14, 6), "Contra");
    EXPECT_EQ(Texto(0, 20, 1, 3), "aaa");
    EXPECT_EQ(Texto(0, 20, 128, 3), "aaa");
    // One column more than the 70 b's is read, to show that the row ends there.
    EXPECT_EQ(Texto(0, 21, 1, 71), std::string(70, 'b') + " ");
}

TEST_F(NotaAvulsaPralindeTest, KilogramItemsShowQuantityAndWeightOthersTheirQuantity)
{
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET QUANTIDADE = 12, PESO = 1500.5");
    Imprime("ex_impressao_nota_avulsa_pralinde");
    EXPECT_EQ(Texto(0, 19, 58, 7), "    012");
    EXPECT_EQ(Texto(0, 19, 91, 12), "   1.500,500");
    // With another unit the stored weight of 1500.5 no longer prints, and a quantity of 0 leaves
    // its columns blank instead of showing a zero.
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_UNIDADE_MEDIDA = 'CX', QUANTIDADE = 0");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_avulsa_pralinde");
    EXPECT_EQ(Texto(0, 19, 58, 7), "       ");
    EXPECT_EQ(Texto(0, 19, 91, 12), "            ");
    EXPECT_EQ(Texto(0, 19, 94, 7), "       ");
}

TEST_F(NotaAvulsaPralindeTest, TheCarriersTaxIdTakesThePatternOfItsEntitysPersonType)
{
    struct Case {
        const char* tipo;
        const char* cgc;
        const char* impresso;
    };
    // The pattern is applied to digits of the matching person type: 14 for "J", 11 for "F". Text
    // such as "." or ISENTO prints as it is stored, and so does a number whose entity has no
    // person type.
    const Case cases[] = {{"J", "22333444000190", "22.333.444/0001-90"}, {"F", "12345678901", "123.456.789-01"},
                          {"J", ".", "."}, {"J", "ISENTO", "ISENTO"}, {"", "22333444000190", "22333444000190"}};
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 90}, {"NOME", "Transportes"}});
    db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET ID_ENTIDADE = 90");
    // The type belongs to the entity and the number to the carrier, so the note is linked to the
    // carrier and the carrier to entity 90 before the loop varies both.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_TRANSPORTADORA = 9");
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = '") + c.tipo + "' WHERE ID_ENTIDADE = 90");
        db->Execute(std::string("UPDATE TALVO_VEN.TRANSPORTADORA SET CGC = '") + c.cgc + "'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Imprime("ex_impressao_nota_avulsa_pralinde");
        // Compares as many characters as the expected text has; what follows it on the line is not
        // looked at.
        EXPECT_EQ(Texto(0, 47, 128, static_cast<int>(std::string(c.impresso).size())), c.impresso) << c.cgc;
    }
}

}
