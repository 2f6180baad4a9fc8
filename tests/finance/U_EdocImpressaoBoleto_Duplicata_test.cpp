/*
 * Renders the duplicata report from one made-up row and measures the items printed on the first
 * page. The fixture owns the form and drops it before the base teardown runs. The row comes from
 * DUAL, so the test fills no finance table, and the prepared pages are read after the query has
 * been closed.
 */
#include "tests/core/CoreFixture.h"

#include "finance/U_EdocImpressaoBoleto.h"

#include <string>

using namespace platform::ui;

namespace {

class DuplicataTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        form.reset(Create<TF_eDocImpressaoBoleto>(nullptr));
    }
    void TearDown() override
    {
        form.reset();
        CoreTest::TearDown();
    }
    Owned<TF_eDocImpressaoBoleto> form;
};

}

// The message keeps its box whatever its length; the amount in words grows to its lines.
TEST_F(DuplicataTest, OnlyTheAmountInWordsStretchesTheMessageKeepsItsBox)
{
    const std::string longo(600, 'x');
    const std::string palavras = "**" + std::string(400, 'y') + "**";
    std::string colunas;
    for (const char* coluna : {"EMPRESA", "ENDERECO_EMPRESA", "CIDADE_FONE_EMPRESA", "CNPJ_INSC_EMPRESA", "NUMERO_FATURA",
                               "NUMERO_DUPLICATA", "DESCONTO", "SACADO", "ENDERECO", "CIDADE", "UF", "CEP", "CNPJ",
                               "INSCRICAO_ESTADUAL"})
        colunas += std::string("'A' ") + coluna + ", ";
    // Each column gets a literal under its own name, and the logo is a null BLOB. The message ends
    // in " fim" and the amount in words begins with "**"; the loop over the page texts recognises
    // them by these marks.
    form->Q_Duplicata.SQL().SetText("SELECT " + colunas + "1 VALOR_FATURA, 1 VALOR_DUPLICATA, SYSDATE DATA_EMISSAO, "
                                    "SYSDATE DATA_VENCIMENTO, SYSDATE DATA_DESCONTO, CAST(NULL AS BLOB) LOGOTIPO, '"
                                    + longo + " fim' MENSAGEM, '" + palavras + "' VALOR_EXTENSO FROM DUAL");
    form->Q_Duplicata.Open();
    const auto paginas = form->ppRpDuplicata.Prepare();
    form->Q_Duplicata.Close();
    ASSERT_FALSE(paginas.empty());
    int mensagens = 0, extensos = 0;
    for (const auto* texto : paginas[0].Texts()) {
        if (texto->text.find(" fim") != std::string::npos) {
            ++mensagens;
            EXPECT_NEAR(texto->height, 8.2, 0.01);
        }
        if (texto->text.rfind("**", 0) == 0) {
            ++extensos;
            // The 0.01 margin keeps a mere rounding difference from counting as growth beyond 7.7.
            EXPECT_GT(texto->height, 7.7 + 0.01);
        }
    }
    EXPECT_EQ(mensagens, 2);
    EXPECT_EQ(extensos, 2);
    // The three headings and the amount in words sit on silver boxes, on both copies.
    int cinzas = 0;
    for (const auto& item : paginas[0].items)
        if (item.kind == platform::report::ItemKind::Rectangle && item.filled) {
            ++cinzas;
            EXPECT_EQ(item.fill_rgb, 0xC0C0C0u) << item.x << "," << item.y;
        }
    // Three headings plus the amount make four boxes a copy, and two copies give 8.
    EXPECT_EQ(cinzas, 8);
}
