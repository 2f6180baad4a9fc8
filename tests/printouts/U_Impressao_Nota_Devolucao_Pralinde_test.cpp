#include "tests/printouts/NotaDevolucaoFixture.h"

#include "printouts/U_Impressao_Nota_Devolucao_Pralinde.h"

namespace {

using U_Impressao_Nota_Devolucao_Pralinde::Folhas;

class NotaDevolucaoPralindeTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        // This report does ask: with the dialog declined it prints no page and writes nothing, so
        // the tests need it confirmed from the start.
        dono.Contexto.print_dialog_confirmed = true;
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = 'Cliente recusou a carga'");
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 20}, {"CODIGO_ENTIDADE", 20}, {"NOME", "Rodo Sul"},
                                         {"TIPO_ENTIDADE", "J"}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 20}, {"RAZAO_SOCIAL", "Rodo Sul Ltda"},
                                               {"CGC", "33444555000162"}, {"ID_ENTIDADE", 20}, {"UF", "PR"}});
        // Ties the carrier to the entry invoice, which is where the page gets the carrier's
        // document from.
        db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 20");
    }
    void Imprime() { NotaDevolucaoTest::Imprime("ex_impressao_nota_devolucao_pralinde"); }
};

TEST_F(NotaDevolucaoPralindeTest, PrintsItsPageAndMarksTheReturn)
{
    Imprime();
    NotaSaidaTest::ConfereReferencia("devolucao_pralinde.txt", platform::print::DumpPages(P.Paginas()));
    EXPECT_EQ(P.TamanhoQteLinhas, 66);
    EXPECT_EQ(Texto(0, 3, 144, 6), "004521");
    EXPECT_EQ(Texto(0, 11, 146, 10), "10/12/2026");
    // A weighed item: the quantity after the description, the weight twice.
    EXPECT_EQ(Texto(0, 19, 14, 33), "Contrafile bovino resfriado - 002");
    EXPECT_EQ(Texto(0, 19, 55, 12), "      20,000");
    EXPECT_EQ(Texto(0, 19, 91, 12), "      20,000");
    EXPECT_EQ(Texto(0, 20, 94, 7), "    001");
    EXPECT_EQ(Texto(0, 21, 14, 20), "DESCONTO PROMOCIONAL");
    EXPECT_EQ(Texto(0, 21, 126, 10), "     12,50");
    EXPECT_EQ(Texto(0, 37, 1, 23), "Cliente recusou a carga");
    EXPECT_EQ(Texto(0, 47, 128, 18), "33.444.555/0001-62");
    EXPECT_EQ(Texto(0, 51, 116, 5), "26,50");
    EXPECT_EQ(Texto(0, 54, 23, 30), U_ImpressaoNotaDevolucao::kReferente);
    EXPECT_EQ(Texto(0, 63, 40, 24), "Cliente: 10 - Casa de Ca");
    EXPECT_EQ(Texto(0, 63, 105, 19), "Valor Total: 230,00");
    // The form count is printed only when there is more than one form.
    EXPECT_EQ(Pagina(0).find("Folha"), std::string::npos);
    // Marking stores 4521 on the return and raises one sequence from 4000 to that same number; no
    // new number is drawn.
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

TEST_F(NotaDevolucaoPralindeTest, ADeclinedDialogPrintsAndWritesNothing)
{
    dono.Contexto.print_dialog_confirmed = false;
    Imprime();
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_EQ(Situacoes(), "951N/4000,4000,4000");
}

TEST_F(NotaDevolucaoPralindeTest, EighteenRowsGoOnToASecondForm)
{
    // Three rows of the fixture and fifteen more of 1,00.
    for (int i = 0; i < 15; ++i) Item(961, 2, 1, 1, 1);
    Imprime();
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 35, 2, 7), "   1002");
    // The first form holds seventeen rows: the two products of the fixture, worth 230,00, and the
    // fifteen of 1,00. That makes 245,00 and leaves the discount for the second form.
    EXPECT_EQ(Texto(0, 36, 28, 27), std::string(U_Impressao_Nota_Devolucao_Pralinde::kATransportar) + "245,00");
    EXPECT_EQ(Texto(0, 39, 12, 56), U_Impressao_Nota_Devolucao_Pralinde::kAutorizacao);
    EXPECT_EQ(Texto(0, 42, 138, 6), "******");
    EXPECT_EQ(Texto(0, 59, 2, 27), "Folha 01 / 02 - Continua...");
    EXPECT_EQ(Texto(0, 63, 105, 19), "Valor Total: 230,00");
    // On a following form this date starts at column 148, two to the right of its place on the
    // first.
    EXPECT_EQ(Texto(1, 11, 148, 10), "10/12/2026");
    EXPECT_EQ(Texto(1, 13, 146, 10), "11/12/2026");
    EXPECT_EQ(Texto(1, 19, 10, 27), std::string(U_Impressao_Nota_Devolucao_Pralinde::kDeTransporte) + "245,00");
    EXPECT_EQ(Texto(1, 20, 14, 20), "DESCONTO PROMOCIONAL");
    EXPECT_EQ(Texto(1, 59, 2, 27), "Folha 02 / 02              ");
    EXPECT_EQ(Texto(1, 42, 138, 6), "230,00");
}

TEST_F(NotaDevolucaoPralindeTest, ANothingCarriedIsBroughtForwardBeforeTheFirstRowAfterItTurnsPositive)
{
    // Seventeen rows of nothing fill the first form; on the second the carried amount turns positive
    // with its first row, so the brought-forward line stands before its second row and the form
    // then holds one row less.
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_DESCONTO");
    db->Execute("DELETE FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM");
    for (int i = 0; i < 17; ++i) Item(961, 2, 1, 1, 0);
    for (int i = 0; i < 17; ++i) Item(961, 2, 1, 1, 1);
    Imprime();
    ASSERT_EQ(P.Paginas().size(), 3u);
    EXPECT_EQ(Texto(0, 36, 28, 25), std::string(U_Impressao_Nota_Devolucao_Pralinde::kATransportar) + "0,00");
    EXPECT_EQ(Texto(1, 19, 2, 7), "   1002");
    EXPECT_EQ(Texto(1, 20, 10, 25), std::string(U_Impressao_Nota_Devolucao_Pralinde::kDeTransporte) + "1,00");
    EXPECT_EQ(Texto(1, 21, 2, 7), "   1002");
    EXPECT_EQ(Texto(1, 36, 28, 26), std::string(U_Impressao_Nota_Devolucao_Pralinde::kATransportar) + "16,00");
    EXPECT_EQ(Texto(1, 59, 2, 27), "Folha 02 / 03 - Continua...");
    EXPECT_EQ(Texto(2, 19, 10, 26), std::string(U_Impressao_Nota_Devolucao_Pralinde::kDeTransporte) + "16,00");
    EXPECT_EQ(Texto(2, 20, 2, 7), "   1002");
}

TEST(NotaDevolucaoPralinde, TheFormsCountedAreTheFormsPrinted)
{
    struct Case {
        int linhas;
        double valor;
        int folhas;
    };
    // 17 on the first form, 16 after a brought-forward line, 17 again when nothing was carried.
    const Case cases[] = {{0, 1, 1}, {17, 1, 1}, {18, 1, 2}, {33, 1, 2}, {34, 1, 3}, {34, 0, 2}, {35, 0, 3}};
    // No rows still count as one form. Rows of 1,00 fill two forms at 17 + 16 = 33, so the 34th
    // opens a third; rows of nothing fill two at 17 + 17 = 34, and the 35th does.
    for (const auto& c : cases)
        EXPECT_EQ(Folhas(std::vector<double>(c.linhas, c.valor)), c.folhas) << c.linhas << " " << c.valor;
}

TEST(NotaDevolucaoPralinde, TheCarriedAmountIsTheDecimalSumOfTheRows)
{
    // 17 rows on the first form, then `resto` rows of nothing: the second form holds 17 when the
    // first carried nothing, 16 after a brought-forward line. As doubles 0,10 + 0,20 - 0,30 is a
    // little above zero.
    struct Case {
        std::vector<double> primeira;
        int resto;
        int folhas;
    };
    const auto primeira = [](std::vector<double> Valores) {
        // Pads the given amounts with zeros to the 17 rows of a full first form, so their sum is
        // exactly what that form carries.
        Valores.resize(17, 0);
        return Valores;
    };
    // The first two sums are zero in decimal, so 17 more rows fit on the second form. Added up as
    // doubles they would come out just above zero, bring a line forward and count three forms. The
    // last case really carries 0,01 and so needs the third.
    const Case cases[] = {{primeira({0.1, 0.2, -0.3}), 17, 2},
                          {primeira({1.1, 2.2, -3.3}), 17, 2},
                          {primeira({0.1, 0.2, -0.29}), 17, 3}};
    for (const auto& c : cases) {
        std::vector<double> totais = c.primeira;
        totais.resize(totais.size() + static_cast<std::size_t>(c.resto), 0);
        EXPECT_EQ(Folhas(totais), c.folhas) << c.primeira[2] << " " << c.resto;
    }
}

TEST_F(NotaDevolucaoPralindeTest, EveryPrintTakesTheEntryInvoicesNumberAndTheEntryInvoiceDecidesTheMarking)
{
    struct Case {
        const char* devolucao;
        const char* entrada;
        const char* numero;
        const char* situacoes;
    };
    // The entry invoice's state decides the marking: a return printed before under another number
    // is printed and marked again under its entry invoice's, a new one of a printed entry invoice
    // is left unmarked.
    const Case cases[] = {{"I", "N", "004521", "951I4521/4521,4000,4000"},
                          {"N", "I", "004521", "951N4600/4000,4000,4000"}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET NUMERO_NOTA_ENTRADA = 4600, SITUACAO = '") +
                    c.devolucao + "'");
        db->Execute(std::string("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = '") + c.entrada + "'");
        // The first case raises a sequence to 4521. Without this reset the second case, which must
        // leave the sequences alone, would not find the 4000 it expects.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000");
        Imprime();
        EXPECT_EQ(Texto(0, 3, 144, 6), c.numero) << c.devolucao;
        // In the first case the stored 4600 is replaced by 4521. In the second the page shows 4521
        // as well, but the return keeps its state N and its 4600.
        EXPECT_EQ(Situacoes(), c.situacoes) << c.devolucao;
    }
}

TEST_F(NotaDevolucaoPralindeTest, TheCarrierDocumentByPersonType)
{
    struct Case {
        const char* tipo;
        const char* documento;
        const char* impresso;
    };
    // A company's document that is only a dot is printed as it stands, while ISENTO leaves the
    // field blank; a person's eleven digits get the 3-3-3-2 punctuation. Expected values are
    // padded to the 18 columns read, so leftover characters would fail the comparison.
    const Case cases[] = {{"J", ".", ".                 "},
                          {"F", "12345678909", "123.456.789-09    "},
                          {"J", "ISENTO", "                  "},
                          {"", "ISENTO", "ISENTO            "}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = '") + c.tipo + "' WHERE ID_ENTIDADE = 20");
        db->Execute(std::string("UPDATE TALVO_VEN.TRANSPORTADORA SET CGC = '") + c.documento + "'");
        // Each print may mark the return, so the state is set to the same value before every case.
        // A return already printed is printed again here.
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
        Imprime();
        EXPECT_EQ(Texto(0, 47, 128, 18), c.impresso) << c.tipo << c.documento;
    }
}

}
