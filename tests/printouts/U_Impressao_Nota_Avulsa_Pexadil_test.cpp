/*
 * Checks the Pexadil export, which picks one form for the whole run from the companies of the
 * listed notes and prints the notes on it. Besides the plain page and the empty list, the tests
 * follow the packaging declaration from its text, split at line breaks, to its place on the form.
 * There it takes the room of the note's observations when a batch-controlled product has an
 * observation of its own.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

#include "platform/text/Strings.h"
#include "printouts/U_Impressao_Nota_Avulsa_Pexadil.h"

namespace {

class NotaAvulsaPexadilTest : public NotaAvulsaFormularioTest {
protected:
    void Pexadil() { Imprime("ex_impressao_nota_avulsa_pexadil"); }
};

TEST_F(NotaAvulsaPexadilTest, TheFormPrintsHeaderTitlesItemsTotalsAndCarrier)
{
    Pexadil();
    ConfereReferencia("avulsa_pexadil.txt");
}

TEST_F(NotaAvulsaPexadilTest, TheHighestCompanyOfTheListChoosesTheForm)
{
    struct Case {
        int empresa701, empresa702;
        // A text only that form prints: Olvena's exit mark on line 1, Vastrop's time on line 15,
        // Pexadil's exit mark on line 2.
        int linha, coluna;
        const char* texto;
    };
    // Companies 3 and 7 give Vastrop's form in either order, two notes of company 3 give Olvena's,
    // and 3 with 5 gives Pexadil's own.
    const Case cases[] = {{3, 7, 15, 86, "14:07:09"}, {7, 3, 15, 86, "14:07:09"}, {3, 3, 1, 63, "XX"}, {3, 5, 2, 63, "XX"}};
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 7}, {"SEQUENCIA_NOTA", 700}});
    for (const auto& c : cases) {
        Empresa(c.empresa701, "SEQUENCIAL_NOTA_SAIDA = 701");
        Empresa(c.empresa702, "SEQUENCIAL_NOTA_SAIDA = 702");
        // Notes already marked as printed keep their numbers, so one case does not change the
        // next.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Pexadil();
        ASSERT_EQ(P.Paginas().size(), 2u) << c.empresa701 << c.empresa702;
        // Both pages are checked, because the note of the lower company must come out on the
        // chosen form too.
        for (std::size_t p = 0; p < 2; ++p)
            EXPECT_EQ(Texto(p, c.linha, c.coluna, static_cast<int>(std::string(c.texto).size())), c.texto)
                << c.empresa701 << c.empresa702;
    }
}

TEST_F(NotaAvulsaPexadilTest, AnEmptyListOpensAndClosesAnEmptyReport)
{
    Lista({});
    Pexadil();
    EXPECT_FALSE(P.Aberto());
    // The report is opened and closed without a note, which leaves one blank page; the counter
    // does not move.
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_TRUE(P.Paginas()[0].Empty());
    EXPECT_EQ(Contador(5), 4711);
}

TEST_F(NotaAvulsaPexadilTest, ThePackagingDeclarationIsSixPiecesOfSixtyAndOneOfFourteen)
{
    const std::string declaracao = U_Impressao_Nota_Avulsa_Pexadil::DeclaracaoEmbalagem();
    std::vector<std::string> pecas;
    // Collects what stands before each line break. Text after the last break would be missed, so
    // the final check requires the declaration to end with one.
    for (std::size_t inicio = 0, fim; (fim = declaracao.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2)
        pecas.push_back(declaracao.substr(inicio, fim - inicio));
    ASSERT_EQ(pecas.size(), 7u);
    // Lengths are counted in characters, since the accented letters take more than one byte. The
    // first piece has 60, the next five have 61 and the last has 15, which makes 380 without the
    // breaks.
    EXPECT_EQ(platform::text::Utf8Length(pecas[0]), 60);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(platform::text::Utf8Length(pecas[i]), 61) << i;
    EXPECT_EQ(platform::text::Utf8Length(pecas[6]), 15);
    // Searching backwards from position 0 can match only there, so this tests how the piece
    // begins.
    EXPECT_EQ(pecas[0].rfind("Declaramos que o(s) produto(s) está(ao)", 0), 0u);
    EXPECT_EQ(declaracao.substr(declaracao.size() - 2), "\r\n");
}

TEST_F(NotaAvulsaPexadilTest, ABatchProductWithObservationPrintsTheDeclarationInPlaceOfTheObservations)
{
    struct Case {
        const char* observacao;  // of the batch-controlled product; null: none
        bool declaracao;
    };
    const Case cases[] = {{"Lote e validade na etiqueta", true}, {nullptr, false}};
    Lista({701});
    for (const auto& c : cases) {
        // Produto inserts code 60 again in each case, so the rows of the case before have to go
        // first.
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 60");
        db->Execute("DELETE FROM TALVO_MAT.MATERIAL WHERE CODIGO_MATERIAL = 60");
        Produto(60, c.observacao, "S");
        ProdutoDoItem(701, 60);
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Pexadil();
        EXPECT_EQ(Texto(0, 54, 2, 10) == "Declaramos", c.declaracao) << c.declaracao;
        if (c.declaracao) {
            // Seven lines of the form, its last piece ending the telephone on line 60, none past the form.
            EXPECT_EQ(Texto(0, 55, 2, 10), "do(s) e ac");
            EXPECT_EQ(Texto(0, 60, 2, 14), " (16)3303-6418");
            EXPECT_LE(P.Paginas()[0].InkEnd(), P.Paginas()[0].Width());
        }
        // Exactly one of the two texts may appear: the note's observation is missing when the
        // declaration is printed and present when it is not.
        EXPECT_EQ(Pagina(0).find("Entrega na doca 2") == std::string::npos, c.declaracao) << c.declaracao;
    }
    // Looks at the last case, without the declaration: the place where it would begin then carries
    // no print style.
    EXPECT_TRUE(P.Paginas()[0].StylesAt(54, 1).Empty());
}

}
