#include "tests/printouts/NotaAvulsaFixture.h"

namespace {

class NotaAvulsaContinuoTest : public NotaAvulsaTest {};

TEST_F(NotaAvulsaContinuoTest, TheContinuousFormsAndOstrelosPrintTheirPages)
{
    struct Case {
        const char* exportacao;
        const char* referencia;
    };
    const Case cases[] = {{"ex_impressao_nota_avulsa_mircosta_continuo", "avulsa_mircosta_continuo.txt"},
                          {"ex_impressao_nota_avulsa_mircosta_solvara", "avulsa_mircosta_solvara.txt"},
                          {"ex_impressao_nota_avulsa_mircosta_oestrana", "avulsa_mircosta_oestrana.txt"},
                          {"ex_ImpressaoNotaAvulsaOstreloQuerendal", "avulsa_ostrelo_querendal.txt"}};
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    for (const auto& c : cases) {
        Imprime(c.exportacao);
        ConfereReferencia(c.referencia);
    }
}

TEST_F(NotaAvulsaContinuoTest, ALongNoteCarriesItsAmountOverToTheNextFormWithTheSameNumber)
{
    struct Case {
        const char* exportacao;
        int itens, ultima_linha, transportar, transporte, descricao, linha_totais, coluna_totais;
    };
    // Continuous: 25 item lines 28-52, carried at 53, brought at 28; Ostrelo: 32 lines 24-55, 56, 24.
    const Case cases[] = {{"ex_impressao_nota_avulsa_mircosta_continuo", 30, 52, 53, 28, 14, 57, 19},
                          {"ex_ImpressaoNotaAvulsaOstreloQuerendal", 40, 55, 56, 24, 10, 59, 17}};
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        Itens(702, c.itens);
        Lista({702});
        Imprime(c.exportacao);
        ASSERT_EQ(P.Paginas().size(), 2u) << c.exportacao;
        // The first form's items are the 1st to the limit: 10 x (11 ... 10 + limit).
        const int limite = c.ultima_linha - c.transporte + 1;
        const double soma = 10.0 * (10 * limite + limite * (limite + 1) / 2.0);
        const std::string valor = platform::text::FormatFloat("##,###,##0.00", soma);
        EXPECT_EQ(Texto(0, c.transportar, 10, 28 + static_cast<int>(valor.size())),
                  "A TRANSPORTAR....           " + valor)
            << c.exportacao;
        EXPECT_EQ(Texto(1, c.transporte, 10, 28 + static_cast<int>(valor.size())), "DE TRANSPORTE....           " + valor);
        // The next item opens the second form; the first form's boxes are asterisks, the last's the totals.
        EXPECT_EQ(Texto(1, c.transporte + 1, c.descricao, 6), "Contra");
        EXPECT_EQ(Texto(0, c.linha_totais, c.coluna_totais, 8), "********");
        EXPECT_NE(Texto(1, c.linha_totais, c.coluna_totais, 8), "********");
        EXPECT_EQ(Texto(0, c.ultima_linha, c.descricao, 6), "Contra");
        EXPECT_EQ(Situacoes(), "701N5678,702I5679");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
    }
}

}
