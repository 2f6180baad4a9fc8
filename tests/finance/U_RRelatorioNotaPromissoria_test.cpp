/*
 * Checks the promissory note report on two levels: the functions that spell out a due date and
 * spread a text over two lines of fixed width, and the whole report rendered from seeded rows. For
 * the second, the title keys go into key list 0, the report's query is opened, and the prepared
 * pages are flattened into "name: text" lines. The list has to be filled before the query opens.
 * The result is compared with a golden text, so a changed word, item name or item order shows up
 * as a difference.
 */
#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"

#include "core/U_TALVO.h"
#include "finance/U_RRelatorioNotaPromissoria.h"
#include "platform/report/Render.h"
#include "platform/text/DateTime.h"

#include <fstream>
#include <sstream>

using platform::text::Variant;
using namespace U_RRelatorioNotaPromissoria;

TEST(NotaPromissoriaRegras, BothLinesEndInTheFillCutAtTheirOwnWidth)
{
    const platform::report::Font fonte{"Arial", 9};
    const std::string longo = "mil duzentos e trinta e quatro reais e cinquenta e seis centavos, e ainda mais palavras "
                              "para que o texto passe de uma linha";
    // The text wraps at the first line's width; the second line, narrower or wider, holds the same
    // words and only its fill is cut at its own width.
    struct Caso { const char* texto; double primeira, segunda; const char* inicio1; const char* inicio2; };
    // The short and the long text are each tried with a second line as wide as the first and with
    // a wider one. The long text ends in one star at 80 and in at least four at 185 after the same
    // words, which shows that the second width changes the fill and not the wrapping.
    const Caso casos[] = {{"dezessete dia(s)", 120, 120, "dezessete dia(s) * *", "* * *"},
                          {"dezessete dia(s)", 120, 185, "dezessete dia(s) * *", "* * *"},
                          {longo.c_str(), 80, 80, "mil duzentos", "palavras para que o *"},
                          {longo.c_str(), 80, 185, "mil duzentos", "palavras para que o * * * *"}};
    for (const Caso& c : casos) {
        const auto [l1, l2] = DuasLinhas(fonte, c.primeira, c.segunda, c.texto);
        EXPECT_EQ(l1.rfind(c.inicio1, 0), 0u) << l1;
        EXPECT_NE(l2.find(c.inicio2), std::string::npos) << l2;
        EXPECT_EQ(l2.find("mil duzentos"), std::string::npos) << l2;
        // The width is checked from both sides: the line must fit, and one more " *" must no
        // longer fit. A fill that stops one star early passes the first check and fails the
        // second.
        for (const auto& [linha, largura] : {std::pair{l1, c.primeira}, std::pair{l2, c.segunda}}) {
            EXPECT_LE(platform::report::TextWidth(fonte, linha), largura) << linha;
            EXPECT_GT(platform::report::TextWidth(fonte, linha + " *"), largura)
                << "filled up to the margin of " << largura << ": " << linha;
        }
    }
    EXPECT_EQ(VencimentoPorExtenso(17, "Dezembro", 2026), "dezessete dia(s) do mês de Dezembro do ano de dois mil e vinte e seis");
}

namespace {

class NotaPromissoriaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Demonstração"},
                                        {"CGC", "12.345.678/0001-95"}, {"CIDADE", "Campinas"}, {"UF", "SP"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "Açougue Bom Corte"},
                                        {"CGC", "11.222.333/0001-81"}, {"INSCRICAO_ESTADUAL", "110042490114"},
                                        {"ENDERECO", "Av. Paulista"}, {"NUMERO", "1500"}, {"BAIRRO", "Bela Vista"},
                                        {"CIDADE", "São Paulo"}, {"UF", "SP"}});
        Titulo(301, "NP-301", 1234.56, 2026, 12, 17);
        Titulo(302, "DM-302", 700, 2026, 11, 1);
        Titulo(303, "NP-303", 300, 2027, 1, 1);
        // Receipt 1 settles title 302, and the link row ties that receipt to note 301. Note 303
        // has no link, so the golden text covers a note with a linked receipt and one without.
        db.Insert("TALVO_FIN.RECEBIMENTO_TITULO", {{"ID_RECEBIMENTO_TITULO", 1}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", 1},
                                                   {"SEQUENCIAL_TITULO_RECEBER", 302}, {"VALOR_LIQUIDO", 690}});
        db.Insert("TALVO_FIN.LINK_RECEBIMENTO_NOTA", {{"SEQUENCIAL_TITULO_RECEBER", 301}, {"ID_RECEBIMENTO_TITULO", 1}});
    }
    void Titulo(int chave, const char* numero, double valor, int ano, int mes, int dia)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"NUMERO_TITULO", numero}, {"VALOR", valor},
                   {"CODIGO_CLIENTE", 77}, {"DATA_EMISSAO", platform::text::EncodeDate(2026, 10, 5)},
                   {"DATA_VENCIMENTO", platform::text::EncodeDate(ano, mes, dia)}});
    }
    // Every text of every page, one "name: text" line each.
    std::string Texto(const std::vector<double>& Titulos)
    {
        // List 0 is emptied first, so the report sees just the keys passed in. With no keys it
        // stays empty, which the empty-report test needs.
        U_TALVO::LimpaClausulaIn(0);
        for (double t : Titulos)
            U_TALVO::InsereClausulaIn(0, Variant(t));
        TF_RRelatorioNotaPromissoria relatorio(nullptr);
        relatorio.Q_Relatorio.Open();
        std::string texto;
        for (const auto& pagina : relatorio.QuickRep1.Prepare())
            for (const auto* item : pagina.Texts())
                texto += item->name + ": " + item->text + "\n";
        return texto;
    }
};

}

TEST_F(NotaPromissoriaTest, TheNotesOfKeyZeroMatchTheGoldenText)
{
    const std::string texto = Texto({301, 303});
    std::ifstream golden(std::string(talvo::test::SourcePath("tests/finance")) + "/nota_promissoria.txt");
    // If the golden file cannot be opened, the rendered text becomes the failure message, so the
    // output can still be read.
    ASSERT_TRUE(golden) << texto;
    std::ostringstream esperado;
    esperado << golden.rdbuf();
    EXPECT_EQ(texto, esperado.str());
}

TEST_F(NotaPromissoriaTest, AnEmptyKeyListPrintsAnEmptyReport)
{
    // Texto joins the text items of the prepared pages, so an empty string means that not even a
    // fixed caption was produced.
    EXPECT_EQ(Texto({}), "");
}
