/*
 * Checks where the observation block lands among the product rows of the Lorvanti guide and the
 * Talbrisa certificate. The block is a line of 126 asterisks followed by "Obs:" and the memo's
 * text, and its line count decides how many rows fit on a page. Prepara empties the tables,
 * configures the export, opens the form and fills the memo; Imprime adds the expected preview and
 * prints. Pages are then read by zero-based page, line, column and length.
 */
#include "printouts/U_CertificadoGuiaBlocoObservacao.h"

#include "platform/text/Strings.h"
#include "tests/printouts/CertificadoFixture.h"

using namespace platform::ui;
using U_CertificadoGuiaBlocoObservacao::BlocoObservacao;
using U_CertificadoGuiaBlocoObservacao::LinhasBlocoObservacao;

namespace {

// Imprime here hides the base class's method of that name, which takes the document index; calls
// to that one must be qualified.
class BlocoObservacaoTest : public CertificadoTest {
protected:
    void Prepara(const std::string& exportacao, int produtos, const std::string& observacao)
    {
        // The previous form is released before its rows are deleted, which lets a test print
        // several times. Items go before the products whose codes they carry.
        form.reset();
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO");
        Produtos(produtos);
        const bool guia = exportacao.find("guia") != std::string::npos;
        // The export's name decides its slot: one containing "guia" is configured as the second
        // argument, with the certificate left empty, and the reverse otherwise.
        Configura(guia ? "" : exportacao, guia ? exportacao : "");
        Abre();
        // The memo can be filled only after Abre, since the form was released above.
        form->Memo1->SetText(observacao);
    }
    void Imprime(const std::string& exportacao, int produtos, const std::string& observacao = {})
    {
        Prepara(exportacao, produtos, observacao);
        // Talbrisa previews even when printing.
        if (exportacao.find("talbrisa") != std::string::npos)
            driver.ExpectPreview();
        // Index 0 prints the guide and 1 the certificate, matching the slot configured in Prepara.
        CertificadoTest::Imprime(exportacao.find("guia") != std::string::npos ? 0 : 1);
        driver.Verify();
    }
    // The filler that closes the rest of a line or of the product area when there is an
    // observation.
    static std::string X(int n) { return std::string(n, 'X'); }
};

TEST(BlocoObservacaoLinhasTest, TheBlockHeadsTheTextWithAsterisksAndObs)
{
    struct Caso {
        const char* memo;
        int linhas;
    };
    // A memo of blanks and line breaks counts as empty and needs no lines. Any short text needs
    // two, the asterisks and the text, and outer blanks do not count.
    const Caso casos[] = {{"", 0}, {"  \r\n ", 0}, {"ABC", 2}, {"  ABC  ", 2}};
    for (const auto& c : casos) EXPECT_EQ(LinhasBlocoObservacao(c.memo), c.linhas) << c.memo;
    // "Obs:" takes four of the second line's 126 characters, so 122 still fit and 123 open a third
    // line.
    EXPECT_EQ(LinhasBlocoObservacao(std::string(122, 'a')), 2);
    EXPECT_EQ(LinhasBlocoObservacao(std::string(123, 'a')), 3);
    EXPECT_EQ(BlocoObservacao(" ABC "), std::string(126, '*') + "Obs:ABC");
}

TEST_F(BlocoObservacaoTest, LorvantiGuideFillsTheAreaAfterTheRows)
{
    Imprime("ex_impressao_guia_transito_lorvanti", 5, "ABC");
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 12, 5, 10), "PRODUTO 01");
    EXPECT_EQ(Texto(0, 17, 5, 126), std::string(126, '*'));
    EXPECT_EQ(Texto(0, 18, 5, 126), "Obs:ABC" + X(119));
    for (int l = 19; l <= 26; ++l) EXPECT_EQ(Texto(0, l, 5, 126), X(126)) << l;
    EXPECT_EQ(Texto(0, 27, 18, 4), "9000");
    EXPECT_EQ(Texto(0, 31, 28, 15), "CARIMBO OFICIAL");
    EXPECT_EQ(Texto(0, 32, 35, 18), "FRIGORIFICO MODELO");
    EXPECT_EQ(Texto(0, 35, 84, 13), " / S.I.F 1717");
    EXPECT_EQ(Texto(0, 39, 128, 4), "2024");
    // Without observation: the asterisk line alone.
    Imprime("ex_impressao_guia_transito_lorvanti", 5);
    EXPECT_EQ(Texto(0, 17, 5, 126), std::string(126, '*'));
    EXPECT_EQ(Linha(0, 18), "");
}

TEST_F(BlocoObservacaoTest, LorvantiGuidePutsTheBlockAtThePagesFoot)
{
    // The area has 15 lines, 12 to 26. Fourteen rows and two block lines need 16, so the first
    // page keeps 13 rows and the block is repeated in full on the second.
    Imprime("ex_impressao_guia_transito_lorvanti", 14, "ABC");
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 24, 5, 10), "PRODUTO 13");
    EXPECT_EQ(Texto(0, 25, 5, 126), std::string(126, '*'));
    EXPECT_EQ(Texto(0, 26, 5, 126), "Obs:ABC" + X(119));
    // Each page totals its own rows at 10 per product: 130 here and 10 on the next page.
    EXPECT_EQ(Texto(0, 27, 76, 15), "        130,000");
    EXPECT_EQ(Texto(1, 12, 5, 10), "PRODUTO 14");
    EXPECT_EQ(Texto(1, 13, 5, 126), std::string(126, '*'));
    EXPECT_EQ(Texto(1, 14, 5, 7), "Obs:ABC");
    EXPECT_EQ(Texto(1, 26, 5, 126), X(126));
    EXPECT_EQ(Texto(1, 27, 76, 15), "         10,000");
}

TEST_F(BlocoObservacaoTest, LorvantiGuideDropsTheLastCharacterOfABlockOneOverALine)
{
    // 126 asterisks, "Obs:" and 123 characters: two lines and one character.
    const std::string texto = std::string(122, 'a') + "Z";
    Imprime("ex_impressao_guia_transito_lorvanti", 13, texto);
    // n = 3: after 12 rows two lines print at lines 24 and 25; "Z" is dropped and row 13 takes line 26.
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 24, 5, 126), std::string(126, '*'));
    EXPECT_EQ(Texto(0, 25, 5, 126), "Obs:" + std::string(122, 'a'));
    EXPECT_EQ(Texto(0, 26, 5, 10), "PRODUTO 13");
}

// The form's statement stays sorted after the run, and each further run wraps it once more.
TEST_F(BlocoObservacaoTest, LorvantiGuideSortsByProductAndLeavesTheStatementWrapped)
{
    // Codes fall from 9 to 7 while the names rise, so sorting by product puts "CORTE 3" first;
    // insertion or name order would put "CORTE 1" there.
    for (int i = 1; i <= 3; ++i) {
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 10 - i}, {"DESCRICAO_CERTIFICADO", "CORTE " + std::to_string(i)}});
        db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", i}, {"ID_ITEM_NOTA", i},
                                                  {"SEQUENCIAL_NOTA_SAIDA", 900}, {"CODIGO_PRODUTO", 10 - i},
                                                  {"QUANTIDADE", 1}, {"PESO", 1}});
    }
    Configura("", "ex_impressao_guia_transito_lorvanti");
    Abre();
    // Taken before the first run, then wrapped in the loop the way the print does it, so the
    // second pass expects two nested layers.
    std::string sql = form->Q_Relatorio.SQL().Text();
    for (int vez = 0; vez < 2; ++vez) {
        CertificadoTest::Imprime(0);
        EXPECT_EQ(Texto(0, 12, 5, 7), "CORTE 3");
        EXPECT_EQ(Texto(0, 14, 5, 7), "CORTE 1");
        sql = "SELECT * FROM ( " + sql + " ) ORDER BY PRODUTO\n";
        EXPECT_EQ(form->Q_Relatorio.SQL().Text(), sql) << vez;
        EXPECT_TRUE(form->Q_Relatorio.Eof()) << vez;
    }
}

TEST_F(BlocoObservacaoTest, TalbrisaContinuesAFullPageAndPrintsTheObservationAtItsFoot)
{
    Imprime("ex_impressao_certificado_sanitario_talbrisa", 13);
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_TRUE(form->RDprint1.OpcoesPreview.Preview);
    EXPECT_EQ(Texto(0, 22, 9, 10), "PRODUTO 12");
    EXPECT_EQ(Texto(0, 23, 124, 11), "CONTINUA...");
    EXPECT_EQ(Texto(0, 24, 76, 15), "        120,000");
    EXPECT_EQ(Texto(1, 11, 9, 10), "PRODUTO 13");
    EXPECT_EQ(Texto(1, 12, 9, 126), std::string(126, '*'));
    EXPECT_EQ(Texto(1, 24, 76, 15), "         10,000");

    Imprime("ex_impressao_certificado_sanitario_talbrisa", 10, "ABC");
    ASSERT_EQ(Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 21, 9, 126), std::string(126, '*'));
    EXPECT_EQ(Texto(0, 22, 9, 126), "Obs:ABC" + X(119));
    EXPECT_EQ(Texto(0, 24, 22, 4), "9000");
}

TEST_F(BlocoObservacaoTest, TalbrisaStartsAPageForEachNoteNumber)
{
    Prepara("ex_impressao_certificado_sanitario_talbrisa", 0, "");
    // The statement is replaced between opening and printing, which is why this test calls Prepara
    // and queues the preview itself. Its two rows differ in NOTAS, the value that must break the
    // page.
    form->Q_Relatorio.SQL().SetStrings(
        {"SELECT 8061 NOTAS, 'A' CONSIGNATARIO, 'D' DESTINO, 'R' REMETENTE, 'E' EMBARCADOR, 'CORTE 1' DESCRICAO,",
         "       10 PESO, 1 QUANTIDADE, 'CX' NATUREZA_VOLUME FROM DUAL WHERE :NOTA_SAIDA > 0",
         "UNION ALL",
         "SELECT 8062, 'A', 'D', 'R', 'E', 'CORTE 2', 20, 2, 'CX' FROM DUAL"});
    driver.ExpectPreview();
    CertificadoTest::Imprime(1);
    ASSERT_EQ(Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 24, 22, 4), "8061");
    EXPECT_EQ(Texto(0, 24, 76, 15), "         10,000");
    EXPECT_EQ(Linha(0, 12), "");
    EXPECT_EQ(Linha(0, 23), "");
    EXPECT_EQ(Texto(1, 11, 9, 7), "CORTE 2");
    EXPECT_EQ(Texto(1, 24, 22, 4), "8062");
    EXPECT_EQ(Texto(1, 24, 76, 15), "         20,000");
}

}
