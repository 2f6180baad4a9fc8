/*
 * Prints certificates and transit guides through the form, then reads the pages back by line,
 * column and width to pin where rows, asterisks, observation, page breaks and totals land. Most
 * tests go through the fixture's Imprime, which replaces the items and products, opens a new form
 * and prints one named export. Paginas, Texto and Linha then show that print, with pages counted
 * from 0 but lines and columns from 1. Changes to other tables are made before Imprime, since the
 * form is opened inside it.
 */
#include "printouts/U_CertificadoGuiaPaginado.h"

#include "platform/text/Strings.h"
#include "tests/printouts/CertificadoFixture.h"

using namespace platform::ui;

namespace {

class CertificadoPaginadoTest : public CertificadoTest {
protected:
    void Imprime(const std::string& exportacao, int produtos, const std::string& observacao = {})
    {
        form.reset();
        // Rows of an earlier call go first; otherwise those from Produtos would come on top of
        // them and move the page break.
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO");
        Produtos(produtos);
        // The name alone tells a guide: "uia" matches both "guia" and "Guia". The same flag picks
        // the slot of Configura and the 0 or 1 of the base print, which needs its class name
        // because this Imprime hides it.
        const bool guia = exportacao.find("uia") != std::string::npos;
        Configura(guia ? "" : exportacao, guia ? exportacao : "");
        Abre();
        form->Memo1->SetText(observacao);
        CertificadoTest::Imprime(guia ? 0 : 1);
    }
    // Characters 1 to 300 of the observation: "a" to "z" over and over.
    static std::string Observacao(int tamanho)
    {
        std::string t;
        // The cycle of 26 makes a shifted piece visible: character 127 has index 126, and 126 % 26
        // is 22, so a piece starting there begins with "w".
        for (int i = 0; i < tamanho; ++i) t += static_cast<char>('a' + i % 26);
        return t;
    }
    int LinhasCom(std::size_t pagina, const std::string& texto) const
    {
        int n = 0;
        // The comparison adds 1 or 0, so a line counts once however often the text occurs in it.
        for (int l = 1; l <= 70; ++l) n += Linha(pagina, l).find(texto) != std::string::npos;
        return n;
    }
};

TEST_F(CertificadoPaginadoTest, AFullPageAndAnObservationGiveAPageOfPiecesRepeatingTheTotals)
{
    Imprime("ex_impressao_certificado_sanitario_quessa", 10, Observacao(200));
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 12, 15, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 21, 15, 10), "PRODUTO 10");
    EXPECT_EQ(Texto(0, 21, 125, 11), "CONTINUA...");
    EXPECT_EQ(Texto(0, 23, 76, 15), "        100,000");
    // Page 2: no asterisk line, the pieces from line 12, the totals of page 1 again.
    EXPECT_EQ(Linha(1, 12), std::string(14, ' ') + Observacao(126));
    EXPECT_EQ(Linha(1, 13), std::string(14, ' ') + Observacao(200).substr(126));
    EXPECT_EQ(LinhasCom(1, "*"), 0);
    EXPECT_EQ(Texto(1, 23, 76, 15), "        100,000");
    EXPECT_EQ(Texto(1, 23, 97, 10), "     20,00");
}

TEST_F(CertificadoPaginadoTest, OneRowOverAPageGoesOnWithItsOwnTotalsAndTheAsterisks)
{
    Imprime("ex_impressao_certificado_sanitario_quessa", 11);
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 21, 125, 11), "CONTINUA...");
    EXPECT_EQ(Texto(1, 12, 15, 10), "PRODUTO 11");
    EXPECT_EQ(Texto(1, 13, 15, 70), std::string(70, '*'));
    EXPECT_TRUE(Paginas()[1].StylesAt(13, 15).Has(platform::print::normal));
    EXPECT_EQ(Texto(1, 23, 76, 15), "         10,000");
}

TEST_F(CertificadoPaginadoTest, AFullPageWithoutObservationHasNoAsterisks)
{
    Imprime("ex_impressao_certificado_sanitario_quessa", 10);
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(LinhasCom(0, "*"), 0);
    EXPECT_EQ(LinhasCom(0, "CONTINUA"), 0);
}

TEST_F(CertificadoPaginadoTest, MethodCMovesTheRowsAndTheBlock)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_C'");
    Imprime("ex_impressao_certificado_sanitario_quessa", 1);
    EXPECT_EQ(Texto(0, 13, 5, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 14, 5, 70), std::string(70, '*'));
    EXPECT_EQ(Texto(0, 23, 24, 4), "9000");
}

// Which characters of the observation each piece takes.
TEST_F(CertificadoPaginadoTest, ObservationPiecesByMember)
{
    struct Caso {
        const char* exportacao;
        int tamanho;
        int linha, coluna;  // of the first piece, after the row and the asterisks
        std::vector<std::pair<int, int>> pedacos;  // first character and length of each
    };
    // A remainder of one character is not printed: length 1 gives no piece, and 253 gives 126 +
    // 126 without character 253, while 300 leaves 48, which are printed. In the fifth case the
    // second piece starts on character 119, the last of the first piece, so it holds 200 - 118 =
    // 82.
    const Caso casos[] = {
        {"ex_impressao_certificado_sanitario_quessa", 1, 14, 15, {}},
        {"ex_impressao_certificado_sanitario_quessa", 2, 14, 15, {{1, 2}}},
        // Bexaldo's rows from 11; its pieces from 11, where 126 characters end on the form's edge.
        {"ex_impressaoGuiaTransitoBexaldo", 253, 13, 11, {{1, 126}, {127, 126}}},
        {"ex_impressaoGuiaTransitoBexaldo", 300, 13, 11, {{1, 126}, {127, 126}, {253, 48}}},
        {"ex_impressao_guia_transito_cordanel", 200, 16, 12, {{1, 119}, {119, 82}}},
        {"ex_impressao_guia_transito_bexaldo_tervoli", 130, 13, 10, {{1, 126}, {127, 4}}},
    };
    for (const auto& c : casos) {
        Imprime(c.exportacao, 1, Observacao(c.tamanho));
        ASSERT_EQ(Paginas().size(), 1u) << c.exportacao;
        int linha = c.linha;
        // inicio - 1 turns the position into an index. One character more than the piece is read
        // and must be a space, so a piece that runs too long fails too.
        for (const auto& [inicio, tamanho] : c.pedacos)
            EXPECT_EQ(Texto(0, linha++, c.coluna, tamanho + 1), Observacao(c.tamanho).substr(inicio - 1, tamanho) + " ")
                << c.exportacao << " " << c.tamanho << " piece at " << inicio;
        // linha now stands just past the last piece, or where the first would be if none is
        // expected.
        EXPECT_EQ(Linha(0, linha), "") << c.exportacao << " " << c.tamanho;
    }
}

TEST_F(CertificadoPaginadoTest, CordanelContinuesBeforeEachPieceAtItsOwnColumn)
{
    Imprime("ex_impressao_guia_transito_cordanel", 10, Observacao(200));
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 23, 60, 11), "CONTINUA...");
    Imprime("ex_impressao_guia_transito_cordanel", 9, Observacao(200));
    ASSERT_EQ(Paginas().size(), 2u);
    // Nine rows and the asterisks fill the page: "CONTINUA..." before piece 1 at the ninth row.
    EXPECT_EQ(Texto(0, 23, 5, 74), std::string(74, '*'));
    EXPECT_EQ(Texto(0, 22, 97, 11), "CONTINUA...");
    EXPECT_EQ(Texto(1, 14, 12, 3), "abc");
}

TEST_F(CertificadoPaginadoTest, TervoliPrintsItsOwnBlock)
{
    Imprime("ex_impressao_guia_transito_bexaldo_tervoli", 2);
    EXPECT_EQ(Texto(0, 24, 20, 4), "9000");
    EXPECT_EQ(Texto(0, 24, 68, 15), "         20,000");
    EXPECT_EQ(Texto(0, 27, 20, 6), "QUESSA");
    EXPECT_EQ(Texto(0, 27, 85, 15), "Açougue Central");
    EXPECT_EQ(Texto(0, 28, 22, 24), "FRIGORIFICO MODELO- S.I.");
    EXPECT_EQ(Texto(0, 31, 55, 2), "03");
    // The window is wider than the text, so Trim leaves open where in it the two digits stand.
    EXPECT_EQ(platform::text::Trim(Texto(0, 34, 115, 4)), "24");
}

TEST_F(CertificadoPaginadoTest, NorvascoFillsItsAreaWithTheObservationAndAsterisks)
{
    Imprime("ex_impressao_certificado_sanitario_norvasco", 3, Observacao(300));
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 15, 7, 10), "PRODUTO 01");
    const std::string obs = "OBS: " + Observacao(300);
    EXPECT_EQ(Texto(0, 18, 7, 150), obs.substr(0, 150));
    EXPECT_EQ(Texto(0, 19, 7, 150), obs.substr(150, 150));
    EXPECT_EQ(Texto(0, 20, 7, 150), obs.substr(300) + std::string(145, '*'));
    for (int l = 21; l <= 36; ++l) EXPECT_EQ(Texto(0, l, 7, 150), std::string(150, '*')) << l;
    EXPECT_EQ(Linha(0, 37), "");
    EXPECT_EQ(Texto(0, 38, 25, 4), "9000");
}

TEST_F(CertificadoPaginadoTest, NorvascoBreaksAFullPage)
{
    struct Caso {
        const char* exportacao;
        int produtos;
        const char* observacao;
        std::size_t paginas;
        bool continua;
        int asteriscosPagina2;
    };
    // When only the observation causes the break, the guide prints the mark and the certificate
    // does not. An observation of bare line breaks still gives the guide a second page, but not
    // the certificate.
    const Caso casos[] = {
        {"ex_impressao_guia_transito_norvasco", 23, "", 2, true, 21},
        {"ex_impressao_certificado_sanitario_norvasco", 23, "", 2, true, 21},
        {"ex_impressao_certificado_sanitario_norvasco", 22, "0123456789", 2, false, 21},
        {"ex_impressao_guia_transito_norvasco", 22, "0123456789", 2, true, 21},
        {"ex_impressao_guia_transito_norvasco", 22, "\r\n\r\n", 2, true, 22},
        {"ex_impressao_certificado_sanitario_norvasco", 22, "\r\n\r\n", 1, false, 0},
    };
    for (const auto& c : casos) {
        Imprime(c.exportacao, c.produtos, c.observacao);
        ASSERT_EQ(Paginas().size(), c.paginas) << c.exportacao << " " << c.produtos;
        // Past the last row's kind of volume ("CX" on 130 and 131), which its column would cover.
        EXPECT_EQ(Texto(0, 36, 133, 11) == "CONTINUA...", c.continua) << c.exportacao << " " << c.produtos;
        EXPECT_TRUE(Paginas()[0].Lost().empty()) << c.exportacao << " " << c.produtos;
        if (c.paginas == 2) {
            // 145 is the line of 150 less the 5 characters of "OBS: ". The line with "OBS:
            // 0123456789" has only 135 asterisks and is not counted, hence 21.
            EXPECT_EQ(LinhasCom(1, std::string(145, '*')), c.asteriscosPagina2) << c.exportacao << " " << c.produtos;
        }
    }
    Imprime("ex_impressao_certificado_sanitario_norvasco", 22, "0123456789");
    EXPECT_EQ(Texto(1, 15, 7, 150), "OBS: 0123456789" + std::string(135, '*'));
}

TEST_F(CertificadoPaginadoTest, LorvantiCertificatePagesWithItsOwnTotals)
{
    Imprime("ex_impressao_certificado_sanitario_lorvanti", 12, "Manter refrigerado");
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 22, 9, 10), "PRODUTO 12");
    EXPECT_EQ(Texto(0, 22, 124, 11), "CONTINUA...");
    EXPECT_EQ(Texto(0, 24, 76, 15), "        120,000");
    EXPECT_EQ(Texto(1, 11, 9, 18), "Manter refrigerado");
    EXPECT_EQ(Texto(1, 24, 76, 15), "          0,000");
    EXPECT_EQ(Texto(1, 24, 97, 10), "      0,00");
    EXPECT_EQ(Texto(1, 26, 86, 23), "Frigorífico Modelo Ltda");
    EXPECT_EQ(Texto(1, 27, 86, 15), "Açougue Central");
    Imprime("ex_impressao_certificado_sanitario_lorvanti", 13);
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(1, 11, 9, 10), "PRODUTO 13");
    EXPECT_EQ(Texto(1, 12, 9, 73), std::string(73, '*'));
    EXPECT_TRUE(Paginas()[1].StylesAt(12, 9).Has(platform::print::normal));
    EXPECT_EQ(Texto(1, 24, 76, 15), "         10,000");
}

TEST_F(CertificadoPaginadoTest, LorvantiBranchPrintsCompanyThreeAndTheFirmsName)
{
    // Without a WHERE clause this renames all companies in the table, so it has to run before
    // company 3 is inserted.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAZAO_SOCIAL = 'LORVANTI FILIAL'");
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "Lorvanti Unidade Tres Ltda"}});
    Imprime("ex_impressao_certificado_sanitario_lorvanti", 1);
    EXPECT_EQ(Texto(0, 26, 86, 26), "Lorvanti Unidade Tres Ltda");
    EXPECT_EQ(Texto(0, 28, 86, 23), "LORVANTI ALIMENTOS S.A.");
    // The northern plant prints its own name and no totals.
    Imprime("ex_impressao_certificado_sanitario_lorvantinorte", 1);
    EXPECT_EQ(Texto(0, 26, 86, 29), "LORVANTI NORTE ALIMENTOS LTDA");
    EXPECT_EQ(Texto(0, 28, 86, 15), "LORVANTI FILIAL");
    // Columns 76 to 106 span both the weight (from 76, 15 wide) and the quantity (from 97, 10
    // wide) of the other layout.
    EXPECT_EQ(platform::text::Trim(Texto(0, 24, 76, 31)), "");
}

TEST_F(CertificadoPaginadoTest, DravelPrintsItsBrandOnlyInTheContinuingFooters)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET MARCA = 'BOI BOM'");
    Imprime("ex_impressao_certificado_sanitario_dravel", 10, "ABC");
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 23, 6, 10), "PRODUTO 10");
    EXPECT_EQ(Texto(0, 23, 124, 11), "CONTINUA...");
    EXPECT_EQ(Texto(0, 27, 35, 7), "BOI BOM");
    EXPECT_EQ(Texto(0, 24, 110, 13), "Temp.: 0 GRAU");
    EXPECT_EQ(Texto(1, 14, 6, 4), "ABC ");
    EXPECT_EQ(Texto(1, 27, 35, 7), "       ");
    EXPECT_EQ(Texto(1, 34, 55, 13), "CAMPO GRANDE,");
    Imprime("ex_impressao_certificado_sanitario_dravel", 1);
    EXPECT_EQ(Texto(0, 15, 6, 73), std::string(73, '*'));
    EXPECT_EQ(Texto(0, 27, 35, 7), "       ");
}

// Talbrisa and Dravel leave the form's first values, totals and "DIVERSOS" decision to the
// layout printed next, which then decides for itself and prints its consignee.
// Talbrisa and Dravel write no field of the form; Brisamar only the first row's consignee and
// destination (and its check's); Quessa the page totals as well.
TEST_F(CertificadoPaginadoTest, EachLayoutWritesOnlyTheFormFieldsItsFormNames)
{
    struct Caso {
        const char* exportacao;
        // primeiros: the first consignee and destination are filled and their check has run.
        // totais: weight and quantity are left in the form as well.
        bool primeiros, totais;
    };
    // Imprime opens a new form for each layout, so no field keeps a value from the one before.
    for (const Caso c : {Caso{"ex_impressao_certificado_sanitario_talbrisa", false, false},
                         Caso{"ex_impressao_certificado_sanitario_dravel", false, false},
                         Caso{"ex_impressao_certificado_sanitario_brisamar", true, false},
                         Caso{"ex_impressao_certificado_sanitario_quessa", true, true}}) {
        // Talbrisa previews even when printing.
        if (std::string(c.exportacao).find("talbrisa") != std::string::npos)
            driver.ExpectPreview();
        Imprime(c.exportacao, 2);
        driver.Verify();
        EXPECT_EQ(form->ChecouDiversos, c.primeiros) << c.exportacao;
        EXPECT_FALSE(form->ImprimeDiversos) << c.exportacao;
        EXPECT_EQ(!form->Consignatario_Ini.empty() && !form->Destino_Ini.empty() && !form->Consignatario_Fim.empty() &&
                      !form->Destino_Fim.empty(),
                  c.primeiros)
            << c.exportacao;
        EXPECT_EQ(form->Total_Peso > 0 && form->Total_Quantidade > 0, c.totais) << c.exportacao;
        if (!c.totais) {
            EXPECT_EQ(form->Total_Peso + form->Total_Quantidade, 0) << c.exportacao;
        }
    }
}

TEST_F(CertificadoPaginadoTest, BrisamarPrintsOnItsOwnPageInTheDefaultFont)
{
    Imprime("ex_impressao_certificado_sanitario_brisamar", 11, Observacao(173));
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Paginas()[0].Settings().columns, 94);
    EXPECT_EQ(Paginas()[0].Settings().pitch, platform::print::S10cpp);
    EXPECT_EQ(Texto(0, 12, 4, 10), "PRODUTO 01");
    EXPECT_TRUE(Paginas()[0].StylesAt(12, 4).Has(platform::print::comp17));
    EXPECT_TRUE(Paginas()[0].StylesAt(12, 60).Empty());
    EXPECT_EQ(Texto(0, 22, 4, 11), "CONTINUA...");
    EXPECT_EQ(Texto(1, 12, 4, 10), "PRODUTO 11");
    EXPECT_EQ(Texto(1, 13, 3, 90), std::string(90, '*'));
    EXPECT_EQ(Texto(1, 14, 4, 87), Observacao(86) + " ");
    EXPECT_EQ(Texto(1, 15, 4, 87), Observacao(172).substr(86) + " ");
    EXPECT_EQ(Linha(1, 16), "");
    EXPECT_EQ(Texto(1, 27, 17, 15), "BRISAMAR - SIF ");
    EXPECT_EQ(Texto(1, 32, 55, 1), "3");
    EXPECT_EQ(Texto(1, 34, 47, 17), "CAMPO GRANDE - MS");
}

// The fixture's Imprime would delete this product, so the test inserts its own rows and calls the
// base print. Of 60 characters 50 are printed, and the 51st column read must be blank.
TEST_F(CertificadoPaginadoTest, BrisamarCutsALongDescription)
{
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 1}, {"DESCRICAO_CERTIFICADO", std::string(60, 'D')}});
    db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 1}, {"ID_ITEM_NOTA", 1},
                                              {"SEQUENCIAL_NOTA_SAIDA", 900}, {"CODIGO_PRODUTO", 1}});
    Configura("ex_impressao_certificado_sanitario_brisamar", "");
    Abre();
    CertificadoTest::Imprime(1);
    EXPECT_EQ(Texto(0, 12, 4, 51), std::string(50, 'D') + " ");
}

}
