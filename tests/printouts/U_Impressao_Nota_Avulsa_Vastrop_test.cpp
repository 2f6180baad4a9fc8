/*
 * Prints notes of company 7 on the Vastrop form, reached through the Pexadil export. The form
 * takes numbers from the company's counter and stores them but does not print them. The tests
 * check this numbering, the room given to additional observations and the header on a continuation
 * form. With the counter at 700, the first new numbers happen to be 701 and 702, the same as the
 * note ids.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

namespace {

// The notes of company 7 (form counter 700), printed through the Pexadil export.
class NotaAvulsaVastropTest : public NotaAvulsaFormularioTest {
protected:
    void SetUp() override
    {
        NotaAvulsaFormularioTest::SetUp();
        db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 7}, {"SEQUENCIA_NOTA", 700}});
        Empresa(7);
        // The accents are there on purpose: the last test expects the form to print the name
        // without them.
        db->Execute("UPDATE TALVO_VEN.ENTIDADE SET NOME = 'Açougue São João'");
    }
    void Vastrop() { Imprime("ex_impressao_nota_avulsa_pexadil"); }
};

TEST_F(NotaAvulsaVastropTest, CompanySevenNotesPrintOnTheVastropFormNumberedButWithoutTheNumber)
{
    // Tax row for note 701 alone, so its page shows the base of 1500 and the page of 702 shows
    // zero.
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 701}, {"CODIGO_TIPO_IMPOSTO", 11},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"BASE_CALCULO", 1500},
                                             {"ALIQUOTA", 5}, {"IMPOSTO_DEBITADO", 75}});
    // The configuration does not keep this form from numbering.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    Vastrop();
    ConfereReferencia("avulsa_vastrop.txt");
    // Ids first, then the numbers taken from the counter: 700 + 1 and 700 + 2. The notes' earlier
    // numbers are replaced although the configuration flag is set.
    EXPECT_EQ(Situacoes(), "701I701,702I702");
    EXPECT_EQ(Titulos(), "701-1,701-2");
    EXPECT_EQ(Contador(7), 702);
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(Pagina(p).find("000701"), std::string::npos);
        EXPECT_EQ(Pagina(p).find("000702"), std::string::npos);
        // Without a tax row of type 11 the tax line shows zeros.
        EXPECT_EQ(Texto(p, 43, 6, 8), p == 0 ? "1.500,00" : "0,00    ");
    }
}

TEST_F(NotaAvulsaVastropTest, AdditionalObservationsUpTo41CharactersArePlainLongerOnesCondensed)
{
    struct Case {
        std::string texto;
        bool condensado;
        int linhas;
    };
    // The lengths 41 and 42 sit on either side of the limit. Since 42 characters fit one condensed
    // line and 100 need three, a line holds 42 to 49; 200 would then need at least five, but the
    // form stops at four.
    const Case cases[] = {{std::string(41, 'o'), false, 1}, {std::string(42, 'o'), true, 1},
                          {std::string(100, 'o'), true, 3}, {std::string(200, 'o'), true, 4}};
    Lista({702});
    for (const auto& c : cases) {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', OBSERVACOES_ADICIONAIS = '" + c.texto + "'");
        Vastrop();
        EXPECT_EQ(P.Paginas()[0].StylesAt(52, 2).Has(platform::print::comp12), c.condensado) << c.texto.size();
        // Looks at the first column of five lines, one more than the form may use, so text running
        // past the fourth line would be noticed.
        for (int l = 0; l < 5; ++l) EXPECT_EQ(Texto(0, 52 + l, 2, 1) == "o", l < c.linhas) << c.texto.size() << " " << l;
    }
    // A batch-controlled product with an observation leaves the place empty.
    Produto(60, "Lote na etiqueta", "S");
    ProdutoDoItem(702, 60);
    // The note still holds the 200 characters of the last case, so the blank place is due to the
    // product.
    Vastrop();
    EXPECT_EQ(Texto(0, 52, 2, 5), "     ");
}

TEST_F(NotaAvulsaVastropTest, AContinuationFormRepeatsTheWholeHeaderAndBringsTheTotalForwardAtColumn28)
{
    Lista({702});
    SoItens(702, 20);
    Vastrop();
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 37, 28, 4), "A TR");
    EXPECT_EQ(Texto(0, 46, 2, 5), "*****");
    EXPECT_EQ(Texto(1, 18, 28, 13), "DE TRANSPORTE");
    EXPECT_EQ(Texto(1, 19, 81, 10), "    300,00");
    EXPECT_EQ(Texto(1, 15, 63, 12), "110042490114");
    EXPECT_EQ(Texto(1, 15, 86, 8), "14:07:09");
    EXPECT_EQ(Texto(1, 11, 2, 16), "Acougue Sao Joao");
}

}
