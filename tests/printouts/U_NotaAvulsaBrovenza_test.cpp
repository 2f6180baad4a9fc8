/*
 * Prints notes on the two Brovenza forms and checks pages, numbering, recipient address and
 * carry-over. The fixture gives the client and a rural property known addresses; a test then
 * adjusts the notes or the run's context, calls the inherited Imprime and reads the pages from P.
 * The context supplies the rural property and the first form number, so both must be set before
 * printing.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "printouts/U_NotaAvulsaBrovenza.h"

namespace {

class NotaAvulsaBrovenzaTest : public NotaAvulsaTest {
protected:
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET CODIGO_CLIENTE = 10, RAZAO_SOCIAL = 'Casa de Carnes', ENDERECO = 'Rua A',"
                    " NUMERO = '10', BAIRRO = 'Centro', CIDADE = 'Bauru', CEP = '17000000', INSCRICAO_ESTADUAL = '1100'");
        // The apostrophe would end a quoted SQL literal, so this address only prints whole if it
        // travels as a bound value.
        db.Insert("TALVO_COOP.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 77}, {"ENDERECO", "Estrada do Boi's"},
                                                   {"CIDADE", "Querendal"}, {"CEP", "14700000"}, {"UF", "SP"},
                                                   {"INSCRICAO_PRODUTOR", "P-77"}, {"CNPJ", "77.777.777/0001-77"}});
    }
};

TEST_F(NotaAvulsaBrovenzaTest, TheTwoFormsPrintTheirPages)
{
    // Printing moves notes from 'N' to 'I'; starting at 'I' gives both forms the same state.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_avulsa_brovenza");
    ConfereReferencia("avulsa_brovenza.txt");
    Imprime("ex_ImpressaoNotaAvulsaBrovenzaNovo");
    ConfereReferencia("avulsa_brovenza_novo.txt");
}

// The counter stands at 4711, so the notes take 4712 and 4713 and the counter ends at 4713. Both
// titles belong to note 701 and follow its new number.
TEST_F(NotaAvulsaBrovenzaTest, EachNoteIsNumberedAndMarkedWithTheRecipientsStateBeforeItPrints)
{
    Imprime("ex_impressao_nota_avulsa_brovenza");
    EXPECT_EQ(Situacoes(), "701I4712,702I4713");
    EXPECT_EQ(Coluna("SELECT UF FROM TALVO_MAT.NOTA_SAIDA ORDER BY 1"), "SP,SP");
    EXPECT_EQ(Titulos(), "4712-1,4712-2");
    EXPECT_EQ(Contador(), 4713);
    EXPECT_EQ(Texto(0, 3, 130, 4), "4712");
    EXPECT_EQ(Texto(0, 16, 45, 14), "Titulo : 4712-");
}

TEST_F(NotaAvulsaBrovenzaTest, TheRunsRuralPropertyAddressesEveryNoteAsBoundValues)
{
    dono.Contexto.rural_property_id = 77;
    Lista({702});
    Imprime("ex_impressao_nota_avulsa_brovenza");
    EXPECT_EQ(Texto(0, 13, 24, 16), "Estrada do Boi's");
    EXPECT_EQ(Texto(0, 13, 81, 1), ".");
    EXPECT_EQ(Texto(0, 15, 24, 9), "Querendal");
    EXPECT_EQ(Texto(0, 15, 102, 4), "P-77");
    EXPECT_EQ(Texto(0, 11, 101, 18), "77.777.777/0001-77");
    // A number of the property's does not name a row: the client's address.
    dono.Contexto.rural_property_id = 78;
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_avulsa_brovenza");
    EXPECT_EQ(Texto(0, 13, 24, 8), "Rua A 10");
}

// Without a first number the run throws before a job is left open. With 1234567 the pages show
// 234567 and 234568, the title line keeps all seven digits, and the stored notes keep their state
// and number.
TEST_F(NotaAvulsaBrovenzaTest, ControlledFormsNeedTheFirstNumberAndPrintItsLastSixDigits)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    EXPECT_THROW(Imprime("ex_impressao_nota_avulsa_brovenza"), std::runtime_error);
    EXPECT_FALSE(P.Aberto());
    dono.Contexto.first_form_number = 1234567;
    Imprime("ex_impressao_nota_avulsa_brovenza");
    EXPECT_EQ(Texto(0, 3, 130, 7), "234567 ");
    EXPECT_EQ(Texto(0, 64, 124, 6), "234567");
    EXPECT_EQ(Texto(0, 16, 45, 17), "Titulo : 1234567-");
    EXPECT_EQ(Texto(1, 3, 130, 6), "234568");
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

TEST_F(NotaAvulsaBrovenzaTest, FifteenItemLinesCarryOverToASecondPage)
{
    // These 14 join the item the note already has, worth 110. The first page takes 14 lines, 110 +
    // (110 + ... + 230) = 2.320,00, and the last item, 240, moves on.
    Itens(702, 14);
    Lista({702});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_avulsa_brovenza");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 34, 32, 29), "A TRANSPORTAR....    2.320,00");
    EXPECT_EQ(Texto(0, 41, 24, 6), "******");
    EXPECT_EQ(Texto(1, 18, 32, 29), "DE TRANSPORTE .....  2.320,00");
    EXPECT_EQ(Texto(1, 13, 109, 9), "17000-000");
}

}
