/*
 * Prints notes 701 and 702 on the Grafolux form through its export and reads the result back by
 * page, line, column and width. Products and services have separate areas on this form, so the
 * tests turn the fixture's items into products and add services where they need them. They cover
 * the full page against a reference text, the carry to a further page, the instalment boxes and
 * the case where neither area could advance. The last test calls the alignment helper directly.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

#include "printouts/U_Impressao_Nota_Avulsa_Grafolux.h"

namespace {

// The fixture's items as products ('P'); services and discounts of note 702 where a test adds them.
class NotaAvulsaGrafoluxTest : public NotaAvulsaFormularioTest {
protected:
    void SetUp() override
    {
        NotaAvulsaFormularioTest::SetUp();
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 1}, {"DESCRICAO", "30/60 DIAS"}});
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1");
    }
    // Call this before Servico: the update turns all items of note 702 into products, including
    // services already added.
    void Produtos(int Quantos)
    {
        SoItens(702, Quantos);
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P' WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    }
    void Servico(double Total, const std::string& Descricao = "Desossa")
    {
        // Ids run from 79001 upwards, and each test starts again there because it gets a fixture
        // object of its own.
        const int id = 79000 + (servico_++);
        db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO",
                  {{"SEQUENCIAL_ITEM_NOTA_SERVICO", id}, {"ID_ITEM_NOTA", id}, {"SEQUENCIAL_NOTA_SAIDA", 702},
                   {"DESCRICAO", Descricao}, {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"QUANTIDADE", 1},
                   {"VALOR_UNITARIO", Total}, {"VALOR_TOTAL", Total}, {"ISS", 5}, {"TIPO", "S"},
                   {"CODIGO_NATUREZA_OPERACAO", 5933}});
    }
    void Grafolux() { Imprime("ex_impressao_nota_avulsa_grafolux"); }
    int servico_ = 1;
};

TEST_F(NotaAvulsaGrafoluxTest, ProductsAndServicesPrintInTheirAreasWithTheInstalmentsAndTheIssBox)
{
    Servico(1000, "Desossa de quartos traseiros com embalagem a vacuo e etiqueta de lote");
    db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO", {{"SEQUENCIAL_NOTA_SAIDA", 702}, {"TIPO", "CO"},
                                                {"PERCENTUAL", 5}, {"VALOR", 50}});
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 702}, {"CODIGO_TIPO_IMPOSTO", 11},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 5933},
                                             {"BASE_CALCULO", 1000}, {"ALIQUOTA", 5}, {"IMPOSTO_DEBITADO", 50}});
    // Nature 5933 and tax type 11 are the keys of the tax row above, and Servico gives its items
    // the same nature, so the text belongs to this service.
    db.Insert("TALVO_MAT.OBSERVACAO_IMPOSTO", {{"SEQUENCIAL_NATUREZA_OPERACAO", 5933}, {"CODIGO_TIPO_IMPOSTO", 11},
                                               {"OBSERVACAO", "ISS recolhido no municipio do prestador"}});
    Grafolux();
    ConfereReferencia("avulsa_grafolux.txt");
    EXPECT_TRUE(P.OpcoesPreview.Preview);
    // Both notes are marked but keep their own numbers 5678 and 5679, which is why the counter
    // below stays at 4711.
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    // The form keeps no sequence.
    EXPECT_EQ(Contador(5), 4711);
    EXPECT_EQ(Texto(1, 48, 84, 10), "     50,00");
    EXPECT_EQ(Texto(1, 53, 84, 10), "  1.000,00");
    // The product-side discount takes its line unprinted; the service-side one prints below.
    EXPECT_EQ(Texto(1, 27, 8, 8), "        ");
    EXPECT_EQ(Texto(1, 45, 8, 18), "DESCONTO CONCEDIDO");
}

TEST_F(NotaAvulsaGrafoluxTest, ThirteenProductLinesCarryTwelveToTheNextPage)
{
    Lista({702});
    Produtos(13);
    Grafolux();
    // An assertion that ends the test, because the checks below index the second page.
    ASSERT_EQ(P.Paginas().size(), 2u);
    // Twelve products of 110 ... 220.
    EXPECT_EQ(Texto(0, 38, 28, 29), "A TRANSPORTAR....    1.980,00");
    // A page that is carried on shows asterisks in place of its total, and its number without
    // leading zeros; the last page has the number in six digits.
    EXPECT_EQ(Texto(0, 58, 8, 6), "******");
    EXPECT_EQ(Texto(0, 84, 87, 4), "5679");
    EXPECT_EQ(Texto(1, 26, 2, 28), "DE TRANSPORTE ..... 1.980,00");
    EXPECT_EQ(Texto(1, 27, 84, 10), "    230,00");
    EXPECT_EQ(Texto(1, 84, 87, 6), "005679");
}

TEST_F(NotaAvulsaGrafoluxTest, SixInstalmentsPrintAndANoteWithoutTitlesShowsNoCondition)
{
    // With the fixture's two titles this makes seven for note 701, one more than the form has room
    // for. Title i falls due in month i and is worth 100 * i, so the sixth shows June and 600,00
    // and the seventh, due in July, must be missing.
    for (int i = 3; i <= 7; ++i) Titulo(i, 701, ("1234-" + std::to_string(i)).c_str(), i);
    Grafolux();
    EXPECT_EQ(Texto(0, 21, 1, 20), "Condicao.:30/60 DIAS");
    // The value box, right-aligned from column 82: its padding leaves the year whole.
    EXPECT_EQ(Texto(0, 22, 74, 10), "15/06/2027");
    EXPECT_EQ(Texto(0, 22, 84, 11), "     600,00");
    EXPECT_EQ(Pagina(0).find("15/07/2027"), std::string::npos);
    // SetUp gave this note a payment condition as well; it stays unprinted because the note has no
    // titles.
    EXPECT_EQ(Texto(1, 21, 1, 9), "         ");
}

TEST_F(NotaAvulsaGrafoluxTest, AHeldBackLastProductIsTakenWhenTheServicesCannotMoveOn)
{
    // One product line left and thirteen services pending: neither area would move.
    Lista({702});
    Produtos(1);
    for (int i = 0; i < 13; ++i) Servico(10);
    Grafolux();
    // Note 701 is not in the list and stays as it was.
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
    std::size_t servicos = 0;
    for (std::size_t p = 0; p < P.Paginas().size(); ++p)
        for (int l = 42; l <= 56; ++l) servicos += Texto(p, l, 5, 7) == "Desossa";
    EXPECT_EQ(servicos, 13u);
    EXPECT_EQ(Texto(0, 26, 84, 10), "    110,00");
}

TEST_F(NotaAvulsaGrafoluxTest, ACancelledDialogOpensNothingAndWritesNothing)
{
    dono.Contexto.print_dialog_confirmed = false;
    Grafolux();
    // No page at all, not even an empty one, because the report is not opened.
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

TEST_F(NotaAvulsaGrafoluxTest, AlinhaTextoPadsOnTheSideItIsToldAndNeverCuts)
{
    struct Case {
        const char* texto;
        int largura;
        const char* lado;
        const char* resultado;
    };
    // "D" puts the padding on the left and "E" on the right. A text wider than its field comes
    // back whole, so it would push whatever follows it on the line.
    const Case cases[] = {{"12", 5, "D", "   12"}, {"ab", 4, "E", "ab  "}, {"abcdef", 3, "D", "abcdef"}};
    for (const auto& c : cases)
        EXPECT_EQ(U_Impressao_Nota_Avulsa_Grafolux::AlinhaTexto(c.texto, c.largura, c.lado), c.resultado) << c.texto;
}

}
