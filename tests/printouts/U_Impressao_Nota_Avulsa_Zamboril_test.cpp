/*
 * Runs the Zamboril loose-note form on a test database and checks the printed text by page, line,
 * column and length, then what the run left in the notes, the company's counter and the titles.
 * The base fixture supplies two notes, 701 and 702, and SetUp overwrites the customer data on top
 * of it. Each test changes rows first and prints afterwards; the pages read back are those of the
 * latest run.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

#include "platform/db/Query.h"
#include "printouts/U_Impressao_Nota_Avulsa_Zamboril.h"

namespace {

// The client's own name, address and registration, which this form prints.
class NotaAvulsaZamborilTest : public NotaAvulsaFormularioTest {
protected:
    // The base set-up must come first because the update goes through its database. With no WHERE
    // clause, it reaches every customer row.
    void SetUp() override
    {
        NotaAvulsaFormularioTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Casa de Carnes Boi Gordo Ltda', ENDERECO = 'Rua das Palmeiras',"
                    " NUMERO = '820', BAIRRO = 'Jardim America', CIDADE = 'Bauru', CEP = '17000-000',"
                    " INSCRICAO_ESTADUAL = '110042490114', FONE = '14 3333-0000'");
    }
    void Zamboril() { Imprime("ex_impressao_nota_avulsa_zamboril"); }
    // A null series comes back as '-', so two notes without one read "-,-" and cannot be taken for
    // missing rows.
    std::string Series() { return Coluna("SELECT NVL(SERIE, '-') FROM TALVO_MAT.NOTA_SAIDA ORDER BY SEQUENCIAL_NOTA_SAIDA"); }
};

TEST_F(NotaAvulsaZamborilTest, TheFormPrintsServiceItemsTheIcmsGroupTextAndTwoTitlesALine)
{
    Zamboril();
    ConfereReferencia("avulsa_zamboril.txt");
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Series(), "-,-");
    EXPECT_EQ(Contador(5), 4711);
    EXPECT_EQ(P.TamanhoQteColunas, 140);
}

TEST_F(NotaAvulsaZamborilTest, FourteenLinesFitTheFormTheFifteenthGoesOnTheNext)
{
    Lista({702});
    for (const auto& [itens, paginas] : {std::pair{14, 1u}, std::pair{15, 2u}}) {
        // Both passes reuse note 702, so the pages checked after the loop belong to the 15-item
        // run.
        SoItens(702, itens);
        // No ICMS-group text for these items.
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_SITUACAO_TRIBUTARIA = '040'");
        // The first pass leaves the note marked as printed; this puts it back so that both passes
        // start alike.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
        Zamboril();
        ASSERT_EQ(P.Paginas().size(), paginas) << itens;
    }
    // Fourteen items of 110 ... 240 carried.
    EXPECT_EQ(Texto(0, 36, 28, 29), "A TRANSPORTAR....    2.450,00");
    // A form that continues on another shows asterisks here instead of a figure.
    EXPECT_EQ(Texto(0, 42, 14, 6), "******");
    EXPECT_EQ(Texto(0, 63, 124, 4), "5679");
    EXPECT_EQ(Texto(1, 20, 10, 29), "DE TRANSPORTE .....  2.450,00");
    EXPECT_EQ(Texto(1, 21, 115, 14), "        250,00");
    EXPECT_EQ(Texto(1, 3, 124, 4), "5679");
}

TEST_F(NotaAvulsaZamborilTest, TheIcmsRateMasksARateAndPrintsABarePercentForNone)
{
    struct Case {
        const char* valor;
        const char* texto;
    };
    // Null and zero are different cases: a null rate leaves the bare sign, while 0 counts as a
    // rate.
    const Case cases[] = {{"NULL", "%"}, {"0", "0%"}, {"12", "12%"}};
    for (const auto& c : cases) {
        platform::db::Query q("Q", "Data_Base");
        q.SQL().Add(std::string("SELECT ") + c.valor + " ALIQUOTA FROM DUAL");
        q.Open();
        EXPECT_EQ(U_Impressao_Nota_Avulsa_Zamboril::TextoAliquota(q.FieldByName("ALIQUOTA")), c.texto) << c.valor;
    }
}

TEST_F(NotaAvulsaZamborilTest, ControlledFormsCountTheRunsOwnNumberAndTakeSeriesU)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    Zamboril();
    // The running number starts at 0 in each call and goes up after each note; the notes keep
    // their numbers, and neither the company's form counter nor the titles are touched.
    EXPECT_EQ(Texto(0, 3, 124, 2), "0 ");
    EXPECT_EQ(Texto(0, 63, 124, 2), "0 ");
    EXPECT_EQ(Texto(1, 3, 124, 2), "1 ");
    EXPECT_EQ(Texto(1, 63, 124, 2), "1 ");
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Series(), "U,U");
    EXPECT_EQ(Contador(5), 4711);
    EXPECT_EQ(Titulos(), "1234-1,1234-2");

    // A note printed before is printed and marked again.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SERIE = '1' WHERE SEQUENCIAL_NOTA_SAIDA = 701");
    Zamboril();
    EXPECT_EQ(Series(), "U,U");
    EXPECT_EQ(Texto(0, 3, 124, 2), "0 ");
}

// The titles come in the order of their due dates' text, day first.
TEST_F(NotaAvulsaZamborilTest, TitlesPrintTwoALineWithTheirDueDates)
{
    // Day 02 sorts before day 15 as text although March follows January, so 1234-2 leads.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('02/03/2027', 'DD/MM/YYYY')"
                " WHERE SEQUENCIAL_TITULO_RECEBER = 2");
    Titulo(3, 701, "1234-3", 4);
    Lista({701});
    Zamboril();
    EXPECT_EQ(Texto(0, 17, 2, 6) + " " + Texto(0, 17, 70, 6) + " " + Texto(0, 18, 2, 6), "1234-2 1234-1 1234-3");
    EXPECT_EQ(Texto(0, 17, 24, 10) + " " + Texto(0, 17, 89, 10) + " " + Texto(0, 18, 24, 10),
              "02/03/2027 15/01/2027 15/04/2027");
}

}
