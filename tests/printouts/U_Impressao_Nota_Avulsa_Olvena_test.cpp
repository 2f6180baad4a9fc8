/*
 * Prints note 702 on the Olvena form, which is reached through the Pexadil export because the note
 * belongs to company 3. Products fill the grid and services an area below it, and either of them
 * can force a further form. The tests check the tax boxes, the wrapping of long descriptions and
 * the totals carried between forms. Some set the note to 'I' first, so that it keeps its number
 * 5679 instead of taking one from the counter.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

#include "printouts/U_Impressao_Nota_Avulsa_Olvena.h"

namespace {

// Note 702 of company 3 (form counter 4711) with products ('P') and services ('S'), printed
// through the Pexadil export.
class NotaAvulsaOlvenaTest : public NotaAvulsaFormularioTest {
protected:
    void SetUp() override
    {
        NotaAvulsaFormularioTest::SetUp();
        Empresa(3);
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
        Lista({702});
    }
    // Marks all items of note 702 as products, so services have to be added afterwards.
    void Produtos(int Quantos)
    {
        SoItens(702, Quantos);
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P' WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    }
    void Servico(double Total, const std::string& Descricao, double Iss = 0)
    {
        const int id = 79000 + (servico_++);
        db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO",
                  {{"SEQUENCIAL_ITEM_NOTA_SERVICO", id}, {"ID_ITEM_NOTA", id}, {"SEQUENCIAL_NOTA_SAIDA", 702},
                   {"DESCRICAO", Descricao}, {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"QUANTIDADE", 1},
                   {"VALOR_UNITARIO", Total}, {"VALOR_TOTAL", Total}, {"ISS", Iss}, {"TIPO", "S"},
                   {"CODIGO_NATUREZA_OPERACAO", 5933}});
    }
    void Retencao(int Tipo, double Aliquota, double Valor)
    {
        db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 702}, {"CODIGO_TIPO_IMPOSTO", Tipo},
                                                 {"CODIGO_TIPO_TRIBUTACAO", 1}, {"ALIQUOTA", Aliquota},
                                                 {"IMPOSTO_DEBITADO", Valor}});
    }
    void Olvena() { Imprime("ex_impressao_nota_avulsa_pexadil"); }
    int servico_ = 1;
};

TEST_F(NotaAvulsaOlvenaTest, ProductsInTheGridServicesBelowWithTheIssBoxesAndTheWithheldTaxes)
{
    Produto(50, "Manter refrigerado");
    ProdutoDoItem(702, 50);
    Servico(1000, "Desossa e porcionamento", 5);
    Servico(500, std::string(60, 'x') + " embalagem a vacuo com etiqueta de lote", 2);
    // Both amounts are taken on the 1500 of services: 0.65% is 9.75 and 3% is 45. Type 4 prints as
    // COFINS above type 3 as PIS, the reverse of the order they are inserted in.
    Retencao(3, 0.65, 9.75);
    Retencao(4, 3, 45);
    Olvena();
    ConfereReferencia("avulsa_olvena.txt");
    // The note was not yet printed, so it takes 4711 + 1 from its company's counter.
    EXPECT_EQ(Situacoes(), "701N5678,702I4712");
    EXPECT_EQ(Texto(0, 53, 2, 32), U_Impressao_Nota_Avulsa_Olvena::kRetencao);
    EXPECT_EQ(Texto(0, 54, 2, 30) + "|" + Texto(0, 55, 2, 30),
              "COFINS      3,00%        45,00|PIS         0,65%         9,75");
    EXPECT_EQ(Texto(0, 36, 82, 5), "60,00");
    EXPECT_EQ(Texto(0, 38, 82, 8), "1.500,00");
    // The products in the grid's total; the note's total (not its products') in the note-total box.
    EXPECT_EQ(Texto(0, 41, 82, 6), "110,00");
    EXPECT_EQ(Texto(0, 43, 82, 6), "450,00");
}

TEST_F(NotaAvulsaOlvenaTest, EightProductLinesFitAFormTheNinthGoesOnTheNext)
{
    struct Case {
        int produtos;
        std::size_t paginas;
    };
    for (const Case c : {Case{8, 1}, Case{9, 2}}) {
        Produtos(c.produtos);
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Olvena();
        ASSERT_EQ(P.Paginas().size(), c.paginas) << c.produtos;
        // Comparing two booleans checks both directions: the carry line must be there with two
        // pages and absent with one.
        EXPECT_EQ(Texto(0, 29, 28, 13) == "A TRANSPORTAR", c.paginas == 2) << c.produtos;
        EXPECT_EQ(Pagina(0).find(U_Impressao_Nota_Avulsa_Olvena::kRetencao), std::string::npos);
    }
    // The pages are those of the last case, nine products: the first eight sum to 8 * (110 + 180)
    // / 2 = 1160 and the ninth costs 190.
    EXPECT_EQ(Texto(1, 21, 1, 28), "DE TRANSPORTE ..... 1.160,00");
    EXPECT_EQ(Texto(1, 22, 79, 10), "    190,00");
    EXPECT_EQ(Texto(1, 1, 86, 6), "005679");
    EXPECT_EQ(Texto(0, 62, 5, 4), "5679");
    EXPECT_EQ(Texto(0, 35, 82, 5), "*****");
}

TEST_F(NotaAvulsaOlvenaTest, ALongServiceTakesThreeLinesAndAFullServiceAreaGoesOnTheNextForm)
{
    // Products are removed altogether, so that the services alone cause the page change.
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Servico(10, std::string(68, 'a') + std::string(32, 'b'));
    Servico(20, std::string(100, 'c'));
    Servico(30, "Desossa");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Olvena();
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 33, 2, 68), std::string(68, 'a'));
    EXPECT_EQ(Texto(0, 34, 2, 33), std::string(32, 'b') + " ");
    EXPECT_EQ(Texto(0, 35, 2, 1), " ");
    EXPECT_EQ(Texto(0, 36, 2, 1), "c");
    // The service line passed 37: the third service opens the next form's area after the
    // brought-forward line.
    EXPECT_EQ(Texto(0, 21, 28, 13), "A TRANSPORTAR");
    EXPECT_EQ(Texto(1, 21, 1, 25), "DE TRANSPORTE ..... 30,00");
    EXPECT_EQ(Texto(1, 35, 2, 7), "Desossa");
    EXPECT_EQ(Texto(1, 38, 82, 5), "60,00");
}

}
