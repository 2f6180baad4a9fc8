/*
 * Checks how the certificates and transit guides that distinguish edible from inedible products
 * divide rows, filler and observation over pages, and what their footers carry. Imprime adds
 * products, configures and opens the form, fills the memo and prints; Linhas and Faixa then find
 * where the texts landed. The observation is cut into at most eight lines that take room from the
 * rows, so product count, kind and text length together decide the page breaks. Tests that print
 * repeatedly with new products must clear the tables first.
 */
#include "printouts/U_CertificadoGuiaComestivel.h"

#include "platform/text/Strings.h"
#include "tests/printouts/CertificadoFixture.h"

using namespace platform::ui;
using U_CertificadoGuiaComestivel::LinhasObservacao;

namespace {

// Imprime hides the base method that takes the document index, 0 for the guide and 1 for the
// certificate.
class CertificadoComestivelTest : public CertificadoTest {
protected:
    // The note's products of the kind, the observation, and the export printed.
    void Imprime(const std::string& exportacao, int produtos, const std::string& observacao = {}, int comestivel = 1)
    {
        // Products are added to those already stored, so a test may insert its own rows first and
        // pass a count of 0.
        Produtos(produtos, comestivel);
        const bool guia = exportacao.find("guia") != std::string::npos;
        Configura(guia ? "" : exportacao, guia ? exportacao : "");
        Abre();
        // Set after Abre and before the print, since the memo belongs to the opened form.
        form->Memo1->SetText(observacao);
        CertificadoTest::Imprime(guia ? 0 : 1);
    }
    // The lines of a page whose text starts at the column with the prefix.
    std::vector<int> Linhas(std::size_t pagina, int coluna, const std::string& prefixo) const
    {
        std::vector<int> linhas;
        // Lines are counted from 1 and searched down to 60; text below that is not found.
        for (int l = 1; l <= 60; ++l)
            if (Texto(pagina, l, coluna, static_cast<int>(prefixo.size())) == prefixo)
                linhas.push_back(l);
        return linhas;
    }
    // Gives the first and last matching line, or zeros when there is none. A gap between the two
    // goes unnoticed.
    std::pair<int, int> Faixa(std::size_t pagina, int coluna, const std::string& prefixo) const
    {
        const auto l = Linhas(pagina, coluna, prefixo);
        return l.empty() ? std::pair{0, 0} : std::pair{l.front(), l.back()};
    }
};

TEST(LinhasObservacaoTest, EightLinesAtMostOfWCharacters)
{
    struct Caso {
        int tamanho, w, linhas;
    };
    // The length is divided by the width and rounded up, then capped: 121 at 120 gives 2, 960
    // gives 8, and 961 would need 9 but stays at 8. An empty text takes no line.
    const Caso casos[] = {{0, 120, 0}, {1, 120, 1}, {120, 120, 1}, {121, 120, 2}, {960, 120, 8},
                          {961, 120, 8}, {131, 131, 1}, {132, 131, 2}, {5000, 131, 8}};
    for (const auto& c : casos) EXPECT_EQ(LinhasObservacao(c.tamanho, c.w), c.linhas) << c.tamanho << "/" << c.w;
}

// Rows, x-filler lines and observation pieces per page, and where each page's footer starts.
TEST_F(CertificadoComestivelTest, ProductAreaFillsAndBreaksAsTheMemberSays)
{
    // The observation is given as a length and filled with the letter "o". Zeros in a page's pairs
    // mean that it has no such line.
    struct Caso {
        const char* exportacao;
        int produtos, comestivel, observacao;
        // Per page: first and last row line, first and last x-filler line, lines of observation, footer line.
        std::vector<std::array<int, 6>> paginas;
    };
    const std::string x120(120, 'x');
    const Caso casos[] = {
        {"ex_impressao_certificado_sanitario_mircosta", 18, 1, 0, {{16, 33, 0, 0, 0, 35}}},
        {"ex_impressao_certificado_sanitario_mircosta", 19, 1, 0, {{16, 33, 0, 0, 0, 35}, {16, 16, 17, 33, 0, 35}}},
        {"ex_impressao_certificado_sanitario_mircosta", 16, 1, 240, {{16, 31, 0, 0, 2, 35}}},
        {"ex_impressao_certificado_sanitario_mircosta", 17, 1, 240, {{16, 31, 0, 0, 2, 35}, {16, 16, 17, 31, 2, 35}}},
        {"ex_impressao_certificado_sanitario_mircosta", 33, 1, 240,
         {{16, 31, 0, 0, 2, 35}, {16, 32, 0, 0, 1, 35}, {0, 0, 16, 31, 1, 35}}},
        {"ex_impressao_certificado_sanitario_mircosta", 13, 0, 1, {{19, 31, 0, 0, 1, 34}}},
        {"ex_impressao_certificado_sanitario_mircosta", 14, 0, 1, {{19, 31, 0, 0, 1, 34}, {19, 19, 20, 31, 1, 34}}},
        {"ex_impressao_certificado_sanitario_mircosta_solvara", 12, 1, 0, {{17, 28, 0, 0, 0, 29}}},
        {"ex_impressao_certificado_sanitario_mircosta_solvara", 12, 0, 1, {{17, 27, 0, 0, 1, 29}, {17, 17, 18, 27, 1, 29}}},
        {"ex_impressao_guia_transito_mircosta", 17, 0, 0, {{17, 33, 0, 0, 0, 35}}},
        {"ex_impressao_guia_transito_mircosta", 18, 1, 0, {{17, 34, 0, 0, 0, 36}}},
        {"ex_impressao_guia_transito_mircosta", 16, 0, 240, {{17, 31, 0, 0, 2, 35}, {17, 17, 18, 31, 2, 35}}},
        {"ex_ImpressaoCertificadoSanitarioMircostaNardel", 19, 0, 0, {{16, 33, 0, 0, 0, 35}, {16, 16, 17, 33, 0, 35}}},
        {"ex_impressao_guia_transito_mircosta_solvara", 13, 0, 0, {{17, 28, 0, 0, 0, 29}, {17, 17, 18, 28, 0, 29}}},
        {"ex_impressao_certificado_sanitario_mircosta_oestrana", 14, 0, 240, {{20, 33, 0, 0, 2, 38}}},
        {"ex_impressao_certificado_sanitario_lindoro", 14, 0, 0, {{18, 31, 0, 0, 0, 34}}},
        {"ex_impressao_guia_transito_nardel", 11, 1, 240, {{15, 24, 0, 0, 2, 27}, {15, 15, 16, 24, 2, 27}}},
    };
    for (const auto& c : casos) {
        // Each case needs exactly its own products, so the form is released and the rows of the
        // case before are removed.
        form.reset();
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO");
        Imprime(c.exportacao, c.produtos, std::string(c.observacao, 'o'), c.comestivel);
        const std::string caso = std::string(c.exportacao) + " " + std::to_string(c.produtos) + "/" +
                                 std::to_string(c.comestivel) + "/" + std::to_string(c.observacao);
        ASSERT_EQ(Paginas().size(), c.paginas.size()) << caso;
        const bool nardel = std::string(c.exportacao) == "ex_impressao_guia_transito_nardel";
        const int coluna = nardel ? 20 : 8;
        // Every form's condensed lines of 120 start on 8, Nardel's too, within its widened page.
        const int observacao = 8;
        for (std::size_t p = 0; p < c.paginas.size(); ++p) {
            const auto& e = c.paginas[p];
            // The parentheses around the pair are needed because the macro would otherwise split
            // its arguments at the comma inside the braces.
            EXPECT_EQ(Faixa(p, coluna, "PRODUTO"), (std::pair{e[0], e[1]})) << caso << " page " << p + 1;
            EXPECT_EQ(Faixa(p, observacao, std::string(120, 'x')), (std::pair{e[2], e[3]})) << caso << " page " << p + 1;
            // The small tolerance absorbs floating-point rounding, so ink that ends exactly on the
            // page's width passes.
            EXPECT_LE(Paginas()[p].InkEnd(), Paginas()[p].Width() + 1e-9) << caso << " page " << p + 1;
            // Rows start with a capital P and filler with "x", so a lowercase "o" in this column
            // marks the observation lines.
            EXPECT_EQ(Linhas(p, observacao, "o").size(), static_cast<std::size_t>(e[4])) << caso << " page " << p + 1;
            // The number is searched in the whole line, since only the footer's line is under test
            // here and not its column.
            EXPECT_NE(Linha(p, e[5]).find("9000"), std::string::npos) << caso << " page " << p + 1 << " footer";
        }
    }
}

TEST_F(CertificadoComestivelTest, EachPageFooterCarriesItsOwnTotals)
{
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 1}, {"DESCRICAO_CERTIFICADO", "ACEM"}, {"COMESTIVEL", 1}});
    // This row's weight and quantity stand apart from the generated products, which add 10 and 2
    // each. Page 1 therefore totals 1234.5 + 170 = 1404.5 and 1000 + 34 = 1034, and page 2 only 10
    // and 2.
    db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 1}, {"ID_ITEM_NOTA", 1},
                                              {"SEQUENCIAL_NOTA_SAIDA", 900}, {"CODIGO_PRODUTO", 1},
                                              {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE", 1000}, {"PESO", 1234.5}});
    Imprime("ex_impressao_certificado_sanitario_mircosta", 18);
    ASSERT_EQ(Paginas().size(), 2u);
    // Page 1: "ACEM" and seventeen products; page 2 the eighteenth alone.
    EXPECT_EQ(Texto(0, 16, 80, 15), "      1.234,500");
    EXPECT_EQ(Texto(0, 16, 103, 10), "  1.000,00");
    EXPECT_EQ(Texto(0, 35, 80, 15), "      1.404,500");
    EXPECT_EQ(Texto(0, 35, 103, 10), "  1.034,00");
    EXPECT_EQ(Texto(1, 35, 80, 15), "         10,000");
    EXPECT_EQ(Texto(1, 35, 103, 10), "      2,00");
}

TEST_F(CertificadoComestivelTest, ThreePagesEndWithZeroTotalsWhenTheObservationRunsOver)
{
    // Two different letters show which piece lands where. Page 2 has one line left after its 17
    // rows and takes the first piece; the second goes to a page without rows, hence its zero
    // totals.
    Imprime("ex_impressao_certificado_sanitario_mircosta", 33, std::string(120, 'a') + std::string(120, 'b'));
    ASSERT_EQ(Paginas().size(), 3u);
    EXPECT_EQ(Texto(1, 33, 8, 3), "aaa");
    EXPECT_EQ(Texto(2, 32, 8, 3), "bbb");
    EXPECT_EQ(Linha(2, 33), "");
    EXPECT_EQ(Texto(2, 35, 80, 15), "          0,000");
    EXPECT_EQ(Texto(1, 35, 80, 15), "        170,000");
}

TEST_F(CertificadoComestivelTest, FooterTextsFollowTheForm)
{
    Produtos(1);
    Configura("", "ex_impressao_guia_transito_mircosta");
    Abre();
    struct Caso {
        const char* serie, *grau, *transporte, *placa, *sif, *hora;
        const char* esperadoSerie, *esperadoTemperatura, *esperadoTransporte, *esperadoSif, *esperadoHora;
    };
    // Each row covers a choice in the footer. Series "1" prints as 3 but " 1" as 1, so the blank
    // matters there. A temperature of "0" and a time of "00:00" print nothing, an empty transport
    // falls back to "ROD: " and the plate, and an SIF of blanks gives way to 1717.
    const Caso casos[] = {
        {"1", "-18", "CAMINHAO", "", "", "00:00", "3", "-18 GRAUS", "CAMINHAO", "SIF - 1717", ""},
        {"2", "0", "", "ABC1234", "  ", "07:45", "2", "", "ROD: ABC1234", "SIF - 1717", "07:45:00"},
        {" 1", "4", "", "", "99", "23:05", "1", "4 GRAUS", "ROD: ", "SIF - 99", "23:05:00"},
    };
    for (const auto& c : casos) {
        // The same open form is printed three times, so every field is set again in each case and
        // nothing carries over from the one before.
        form->edSerie->SetText(c.serie);
        form->edGrau1->SetText(c.grau);
        form->edMeioTransporte->SetText(c.transporte);
        form->edPlaca->SetText(c.placa);
        form->EdtSif->SetText(c.sif);
        form->edHoraLacre->SetText(c.hora);
        // The base method is called because this class's Imprime would add products and open the
        // form again.
        CertificadoTest::Imprime(0);
        // The edible guide's footer: lines 36 to 51.
        EXPECT_EQ(platform::text::Trim(Texto(0, 36, 60, 5)), c.esperadoSerie) << c.serie;
        EXPECT_EQ(platform::text::Trim(Texto(0, 36, 122, 12)), c.esperadoTemperatura) << c.grau;
        // Both sides are trimmed because "ROD: " without a plate ends in a blank.
        EXPECT_EQ(platform::text::Trim(Texto(0, 44, 37, 20)), platform::text::Trim(c.esperadoTransporte));
        EXPECT_EQ(platform::text::Trim(Texto(0, 42, 49, 12)), c.esperadoSif) << c.sif;
        EXPECT_EQ(platform::text::Trim(Texto(0, 46, 49, 10)), c.esperadoHora) << c.hora;
        EXPECT_EQ(Texto(0, 49, 104, 2), "03");
        EXPECT_EQ(Texto(0, 51, 101, 2), "03");
        EXPECT_EQ(Texto(0, 51, 115, 5), "Junho");
        EXPECT_EQ(Texto(0, 51, 150, 4), "2024");
    }
}

TEST_F(CertificadoComestivelTest, OestranaMarksAnUnsetSealAndPrintsTwoDigitYears)
{
    Imprime("ex_impressao_certificado_sanitario_mircosta_oestrana", 1);
    EXPECT_EQ(Texto(0, 48, 49, 6), "XXXXXX");
    // Four characters are read although two are expected, so a year printed in full would fail.
    EXPECT_EQ(platform::text::Trim(Texto(0, 53, 150, 4)), "24");
}

TEST_F(CertificadoComestivelTest, OstrelSetsItsOwnPageAndPrintsItsDateBelowIt)
{
    Imprime("ex_impressao_guia_transito_ostrel", 14, "", 0);
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Paginas()[0].Settings().lines, 48);
    EXPECT_EQ(Paginas()[0].Settings().lpp, platform::print::Oito);
    EXPECT_EQ(Texto(0, 17, 1, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 30, 1, 10), "PRODUTO 14");
    EXPECT_EQ(Texto(0, 33, 41, 1), "1");
    EXPECT_EQ(Texto(0, 38, 22, 6), "OSTREL");
    EXPECT_EQ(Texto(0, 49, 123, 4), "2024");
}

TEST_F(CertificadoComestivelTest, NardelGuidePrintsCodeBrandAndItsYearOnAWidenedPage)
{
    // The brand is stored before the form opens and prints, so that the run finds it on the note.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET MARCA = 'BOI BOM'");
    Imprime("ex_impressao_guia_transito_nardel", 1);
    EXPECT_EQ(Texto(0, 15, 7, 8), "101/1717");
    EXPECT_EQ(Texto(0, 15, 20, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 27, 53, 1), "3");
    EXPECT_EQ(Texto(0, 30, 40, 7), "BOI BOM");
    EXPECT_EQ(Texto(0, 31, 40, 10), "SIF - 1717");
    // The date line in normal pitch: day, month and year after the place's last character.
    EXPECT_EQ(Texto(0, 40, 110, 2), "03");
    EXPECT_EQ(Texto(0, 40, 143, 2), "24");
    // Position alone would not show the pitch, so the style is read as well. The next two checks
    // make sure that no text covers another and that the widened page holds all the ink.
    EXPECT_TRUE(Paginas()[0].StylesAt(40, 143).Has(platform::print::normal));
    EXPECT_TRUE(Paginas()[0].Lost().empty());
    EXPECT_LE(Paginas()[0].InkEnd(), Paginas()[0].Width() + 1e-9);
}

TEST_F(CertificadoComestivelTest, AMixedNotePrintsTheVariantOfTheKindReadFirst)
{
    struct Caso {
        int primeiro, segundo;
        int linha;  // of the first row: 16 edible, 19 inedible
    };
    // Both orders are tried, so the result must follow the kind read first and cannot come from a
    // preference for one kind.
    for (const Caso c : {Caso{0, 1, 19}, Caso{1, 0, 16}}) {
        form.reset();
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO");
        Produtos(1, c.primeiro, 2);
        Produtos(1, c.segundo, 1);
        // No products are added here: the two inserted above are the whole note.
        Imprime("ex_impressao_certificado_sanitario_mircosta", 0);
        EXPECT_EQ(Texto(0, c.linha, 8, 10), "PRODUTO 01") << c.primeiro;
    }
}

TEST_F(CertificadoComestivelTest, AnObservationOverEightLinesIsCutAtEightLines)
{
    // At 120 characters a line, 1500 would need 13 lines. The first 960 print on eight lines at
    // the foot of the area, 26 to 33, and the rest is left out.
    Imprime("ex_impressao_certificado_sanitario_mircosta", 1, std::string(1500, 'o'));
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Linhas(0, 8, "ooo"), (std::vector<int>{26, 27, 28, 29, 30, 31, 32, 33}));
}

TEST_F(CertificadoComestivelTest, ObservationLineBreaksPrintAsBlanks)
{
    Imprime("ex_impressao_certificado_sanitario_mircosta", 1, "Manter\r\nrefrigerado");
    // Carriage return and line feed each become one blank, giving 6 + 2 + 11 = 19 characters on a
    // single line.
    EXPECT_EQ(Texto(0, 33, 8, 19), "Manter  refrigerado");
}

TEST_F(CertificadoComestivelTest, ANoteWithoutProductKindsStopsBeforePrinting)
{
    // The item has a description but no product code, so no product supplies a kind to choose the
    // variant by.
    db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 1}, {"ID_ITEM_NOTA", 1},
                                              {"SEQUENCIAL_NOTA_SAIDA", 900}, {"DESCRICAO", "SERVICO"},
                                              {"QUANTIDADE", 1}, {"PESO", 1}});
    Configura("ex_impressao_certificado_sanitario_mircosta", "");
    Abre();
    // Queued before the click, because the message comes up inside it, ahead of the abort.
    driver.ExpectMessage(MsgDlgType::Error, "Não há produtos para imprimir!");
    form->rgTipoDocumento->SetItemIndex(1);
    EXPECT_THROW(form->B_Imprime->Click(), platform::db::EAbort);
    // The refusal must come before the job is opened, so the component stays closed and no page is
    // recorded.
    EXPECT_FALSE(form->RDprint1.Aberto());
    EXPECT_TRUE(Paginas().empty());
    driver.Verify();
}

// The demo's notes on each of the ten forms, as the host's export prints them; each export is
// the C symbol of its layout.

}
