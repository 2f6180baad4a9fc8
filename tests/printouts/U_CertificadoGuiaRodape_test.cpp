/*
 * Prints guides and certificates whose positions and texts depend on the kind of product or the
 * company's settings, and checks rows, asterisks, footers and page breaks by line and column. The
 * fixture's Imprime replaces items and products, opens a new form and prints one export. Two tests
 * call the base print themselves, because they need their own item or their own edits on the open
 * form.
 */
#include "printouts/U_CertificadoGuiaRodape.h"

#include "platform/text/Strings.h"
#include "tests/printouts/CertificadoFixture.h"

using namespace platform::ui;

namespace {

class CertificadoRodapeTest : public CertificadoTest {
protected:
    // comestivel goes to Produtos for the inserted products; with 0 instead of 1 some layouts use
    // other positions or another page size.
    void Imprime(const std::string& exportacao, int produtos, const std::string& observacao = {}, int comestivel = 1)
    {
        form.reset();
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO");
        Produtos(produtos, comestivel);
        // Names with "guia" or "Guia" print as guides with 0, the others as certificates with 1.
        // "quiprado" alone does not match, as its "ui" is followed by "p".
        const bool guia = exportacao.find("uia") != std::string::npos;
        Configura(guia ? "" : exportacao, guia ? exportacao : "");
        Abre();
        form->Memo1->SetText(observacao);
        CertificadoTest::Imprime(guia ? 0 : 1);
    }
    // Trimming fixes the text but not its exact column within the window; Texto is used where the
    // padding matters.
    std::string Aparado(std::size_t pagina, int linha, int coluna, int tamanho) const
    {
        return platform::text::Trim(Texto(pagina, linha, coluna, tamanho));
    }
};

TEST_F(CertificadoRodapeTest, DrovaneGuideCutsTheObservationInLinesCompletedWithAsterisks)
{
    // "OBS: " and 124 characters: 129.
    Imprime("ex_impressao_guia_transito_avulso_drovane", 1, std::string(124, 'o'), 0);
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Paginas()[0].Settings().lines, 44);
    EXPECT_EQ(Texto(0, 15, 8, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 16, 8, 128), "OBS: " + std::string(123, 'o'));
    EXPECT_EQ(Texto(0, 17, 8, 128), "o" + std::string(127, '*'));
    for (int l = 18; l <= 23; ++l) EXPECT_EQ(Texto(0, l, 8, 128), std::string(128, '*')) << l;
    EXPECT_EQ(Aparado(0, 25, 25, 5), "9000");
    // The year in normal pitch from 133, so that it ends on the form's edge.
    EXPECT_EQ(Aparado(0, 36, 133, 2), "24");
    EXPECT_TRUE(Paginas()[0].Lost().empty());
    // The 1e-9 allows for floating-point rounding when the widths are compared.
    EXPECT_LE(Paginas()[0].InkEnd(), Paginas()[0].Width() + 1e-9);
}

TEST_F(CertificadoRodapeTest, DrovaneGuideTakesTheEdibleGeometryOfTheNote)
{
    Imprime("ex_impressao_guia_transito_avulso_drovane", 12, "", 1);
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Paginas()[0].Settings(), (platform::print::PageSettings{63, 140, platform::print::Oito, platform::print::S17cpp}));
    EXPECT_EQ(Texto(0, 16, 8, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 27, 8, 10), "PRODUTO 12");
    EXPECT_EQ(Aparado(0, 29, 32, 5), "9000");
    // The day past the place's comma, both in normal pitch.
    EXPECT_EQ(Aparado(0, 49, 93, 2), "03");
    EXPECT_TRUE(Paginas()[0].Lost().empty());
}

// A full body followed by an observation: the guides mark the last row, the certificates the
// line their footer leaves; the second page's totals are the form's (guides, Veltram) or its own.
TEST_F(CertificadoRodapeTest, AFullBodyAndAnObservationBreakThePage)
{
    struct Caso {
        const char* exportacao;
        int produtos;
        int linhaContinua, colunaContinua;
        int primeiraLinha, colunaObservacao;  // of the second page
        int linhaTotais, colunaPeso;
        const char* pesoPagina2;
    };
    const Caso casos[] = {
        // On the forms of 133 columns the mark starts on 123, so that it ends on the edge.
        {"ex_impressao_guia_transito_quiprado", 16, 29, 123, 14, 5, 31, 76, "        160,000"},
        {"ex_ImpressaoGuiaTransitoVeltram", 10, 24, 123, 15, 4, 26, 76, "        100,000"},
        {"ex_impressao_guia_transito_ravoque_alimentos", 12, 23, 125, 12, 13, 24, 75, "        120,000"},
        {"ex_impressao_certificado_sanitario_quiprado", 16, 33, 123, 14, 5, 31, 76, "          0,000"},
        {"ex_impressao_certificado_sanitario_avulso_drovane", 10, 25, 125, 14, 5, 24, 78, "          0,000"},
        {"ex_impressao_certificado_sanitario_ravoque_alimentos", 11, 25, 125, 12, 7, 24, 75, "          0,000"},
        {"ex_impressao_certificado_sanitario_veltram", 10, 25, 123, 15, 4, 25, 72, "        100,000"},
    };
    for (const auto& c : casos) {
        Imprime(c.exportacao, c.produtos, "Manter refrigerado");
        ASSERT_EQ(Paginas().size(), 2u) << c.exportacao;
        EXPECT_EQ(Texto(0, c.linhaContinua, c.colunaContinua, 11), "CONTINUA...") << c.exportacao;
        // 5 characters of label, 18 of text and 3 asterisks make 26, so the filling must start
        // right after the text.
        EXPECT_EQ(Texto(1, c.primeiraLinha, c.colunaObservacao, 26), "OBS: Manter refrigerado***") << c.exportacao;
        EXPECT_EQ(Texto(1, c.linhaTotais, c.colunaPeso, 15), c.pesoPagina2) << c.exportacao;
    }
}

// One open form prints both documents from the same item, so only the format differs: 1.234,500 on
// the certificate and 1.234,50 on the guide.
TEST_F(CertificadoRodapeTest, CertificateQuantityTotalHasThreeDecimals)
{
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 1}, {"DESCRICAO_CERTIFICADO", "ACEM"}, {"COMESTIVEL", 1}});
    db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 1}, {"ID_ITEM_NOTA", 1},
                                              {"SEQUENCIAL_NOTA_SAIDA", 900}, {"CODIGO_PRODUTO", 1},
                                              {"QUANTIDADE", 1234.5}, {"PESO", 1234.5}});
    Configura("ex_impressao_certificado_sanitario_quiprado", "ex_impressao_guia_transito_quiprado");
    Abre();
    CertificadoTest::Imprime(1);
    EXPECT_EQ(Texto(0, 31, 97, 9), "1.234,500");
    CertificadoTest::Imprime(0);
    EXPECT_EQ(Texto(0, 31, 97, 10), "  1.234,50");
}

TEST_F(CertificadoRodapeTest, VeltramCertificateGeometryFollowsTheProductKind)
{
    Imprime("ex_impressao_certificado_sanitario_veltram", 1, "", 1);
    EXPECT_EQ(Texto(0, 15, 4, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 15, 72, 15), "         10,000");
    EXPECT_EQ(Aparado(0, 25, 22, 5), "9000");
    EXPECT_EQ(Aparado(0, 27, 33, 20), "CAMPO GRANDE - MS");
    EXPECT_EQ(Aparado(0, 28, 33, 8), "SIF 4521");
    EXPECT_EQ(Aparado(0, 33, 71, 2), "03");
    EXPECT_EQ(Texto(0, 35, 62, 30), std::string(17, ' ') + "CAMPO GRANDE,");
    EXPECT_EQ(Aparado(0, 35, 130, 2), "24");
    Imprime("ex_impressao_certificado_sanitario_veltram", 1, "", 0);
    EXPECT_EQ(Texto(0, 12, 4, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 12, 76, 15), "         10,000");
    EXPECT_EQ(Aparado(0, 25, 22, 5), "9000");
    EXPECT_EQ(Linha(0, 27).find("CAMPO GRANDE - MS"), std::string::npos);
    EXPECT_EQ(Aparado(0, 33, 71, 2), "");
    EXPECT_EQ(Aparado(0, 35, 75, 2), "03");
    EXPECT_EQ(Aparado(0, 35, 121, 2), "24");
}

TEST_F(CertificadoRodapeTest, RavoqueKeepsThirtyFourCharactersOfTheConsignee)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Distribuidora de Carnes do Pantanal Sul Ltda'");
    Imprime("ex_impressao_guia_transito_ravoque_alimentos", 1);
    // From 103: 34 characters from 104 would end past the form's 136 columns.
    EXPECT_EQ(Texto(0, 26, 103, 35), "Distribuidora de Carnes do Pantana ");
    // The form keeps the name already cut, not its full 44 characters.
    EXPECT_EQ(form->Consignatario_Ini, "Distribuidora de Carnes do Pantana");
}

// With 1 in the setting the text starts with "RODOVIARIO" and the filled edits follow after " - ".
// With 0 that word appears only for a plate without a means of transport, and two empty edits
// print nothing.
TEST_F(CertificadoRodapeTest, TransportTextByTheCompanysDataAndTheEdits)
{
    struct Caso {
        int dados;
        const char* meio, *placa, *esperado;
    };
    const Caso casos[] = {
        {1, "", "", "RODOVIARIO"},
        {1, "BAU", "ABC1234", "RODOVIARIO - BAU - ABC1234"},
        {0, "", "", ""},
        {0, "BAU", "", "BAU"},
        {0, "", "ABC1234", "RODOVIARIO - ABC1234"},
        {0, "BAU", "ABC1234", "BAU - ABC1234"},
    };
    Produtos(1);
    Configura("", "ex_impressao_guia_transito_quiprado");
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :d", {{"d", Variant(c.dados)}});
        // The form is opened again after the update and before the edits are filled, so neither
        // the setting nor the texts of the previous case carry over.
        form.reset();
        Abre();
        form->edMeioTransporte->SetText(c.meio);
        form->edPlaca->SetText(c.placa);
        CertificadoTest::Imprime(0);
        EXPECT_EQ(Aparado(0, 38, 34, 40), c.esperado) << c.dados << " " << c.meio << " " << c.placa;
        EXPECT_EQ(Aparado(0, 36, 34, 30), c.dados == 1 ? "- S.I.F 1717" : "FRIGORIFICO MODELO- S.I.F") << c.dados;
    }
}

}
