/*
 * Prints through the three continuous Mircosta exports and the Ostrelo one, and compares the pages
 * with reference files or with text at fixed positions. Each test first shapes the database rows
 * (status, items, titles, company), then calls Imprime with an export name, then reads the pages
 * kept in P through Texto(page, line, column, length) or Pagina. A print turns a listed note from
 * 'N' to 'I', so tests that print several times set the status themselves between runs.
 */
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
    // With the notes already in 'I', the four runs start from the same status; otherwise the first
    // would find 'N' and mark them for the rest.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    for (const auto& c : cases) {
        Imprime(c.exportacao);
        ConfereReferencia(c.referencia);
    }
}

// On the Solvara form the weight ends on 88, where the unit price starts: a price that fills its
// ten columns moves one column right; a shorter one leaves that column blank.
TEST_F(NotaAvulsaContinuoTest, SolvarasFullUnitPriceStartsPastTheWeight)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET VALOR_UNITARIO = 1234.5 WHERE ROWNUM = 1");
    Imprime("ex_impressao_nota_avulsa_mircosta_solvara");
    // The weight 10,00 is right-aligned on columns 79 to 88, and 1234.5 prints with four decimals
    // as 1.234,5000, ten characters, which therefore start on 89 with no blank between the two.
    EXPECT_EQ(Texto(0, 28, 79, 20), "     10,001.234,5000");
    EXPECT_TRUE(P.Paginas().at(0).Lost().empty());
}

TEST_F(NotaAvulsaContinuoTest, ALongNoteCarriesItsAmountOverToTheNextFormWithTheSameNumber)
{
    struct Case {
        const char* exportacao;
        // Lines and columns of one form: the last item line, the carry and brought-forward lines,
        // the column of the description, and the place of the totals box.
        int itens, ultima_linha, transportar, transporte, descricao, linha_totais, coluna_totais;
    };
    // Continuous: 25 item lines 28-52, carried at 53, brought at 28; Ostrelo: 32 lines 24-55, 56, 24.
    const Case cases[] = {{"ex_impressao_nota_avulsa_mircosta_continuo", 30, 52, 53, 28, 14, 57, 19},
                          {"ex_ImpressaoNotaAvulsaOstreloQuerendal", 40, 55, 56, 24, 10, 59, 17}};
    for (const auto& c : cases) {
        // Clears the items of every note, so that 702 ends up with exactly c.itens rows, numbered
        // from the first amount again.
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
        Itens(702, c.itens);
        Lista({702});
        Imprime(c.exportacao);
        ASSERT_EQ(P.Paginas().size(), 2u) << c.exportacao;
        // The first form's items are the 1st to the limit: 10 x (11 ... 10 + limit).
        const int limite = c.ultima_linha - c.transporte + 1;
        // Item k is worth 10 x (10 + k). Continuous form: 52 - 28 + 1 = 25 items, 10 x (250 + 325)
        // = 5750. Ostrelo: 55 - 24 + 1 = 32 items, 10 x (320 + 528) = 8480.
        const double soma = 10.0 * (10 * limite + limite * (limite + 1) / 2.0);
        const std::string valor = platform::text::FormatFloat("##,###,##0.00", soma);
        // 28 is the length of the label with its blanks, so the compared slice ends with the last
        // digit of the amount.
        EXPECT_EQ(Texto(0, c.transportar, 10, 28 + static_cast<int>(valor.size())),
                  "A TRANSPORTAR....           " + valor)
            << c.exportacao;
        EXPECT_EQ(Texto(1, c.transporte, 10, 28 + static_cast<int>(valor.size())), "DE TRANSPORTE....           " + valor);
        // The next item opens the second form; the first form's boxes are asterisks, the last's the totals.
        EXPECT_EQ(Texto(1, c.transporte + 1, c.descricao, 6), "Contra");
        EXPECT_EQ(Texto(0, c.linha_totais, c.coluna_totais, 8), "********");
        EXPECT_NE(Texto(1, c.linha_totais, c.coluna_totais, 8), "********");
        EXPECT_EQ(Texto(0, c.ultima_linha, c.descricao, 6), "Contra");
        // Two forms went out, yet 702 still holds the one number 5679; 701 is not listed and stays
        // 'N'.
        EXPECT_EQ(Situacoes(), "701N5678,702I5679");
        // Back to 'N', so that the 'I' found after the next case comes from that case's own print.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
    }
}

TEST_F(NotaAvulsaContinuoTest, TitlesClassificationsAndTheProducerLineFollowEachForm)
{
    // These five join the fixture's titles of note 701, more than either form has lines for, so
    // the cut-off shows.
    for (int i = 3; i <= 7; ++i) Titulo(i, 701, ("1234-" + std::to_string(i)).c_str(), i);
    // Classifications 2 to 9, each reached through a product and an item of its own, follow the
    // fixture's A1 and make nine. The items are worth 0 and leave the amounts alone.
    for (int i = 2; i <= 9; ++i) {
        db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", i},
                                                     {"CODIGO_CLASSIFICACAO", "C" + std::to_string(i)},
                                                     {"CODIGO_NCM", "0" + std::to_string(i)}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", i}, {"SEQUENCIAL_PRODUTO", i}, {"ID_CLASSIFICACAO_FISCAL", i}});
        db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 79000 + i}, {"ID_ITEM_NOTA", 79000 + i},
                                                  {"SEQUENCIAL_NOTA_SAIDA", 701}, {"CODIGO_PRODUTO", i},
                                                  {"DESCRICAO", "Outro"}, {"VALOR_TOTAL", 0}});
    }
    Lista({701});
    struct Case {
        const char* exportacao;
        int ultimo_titulo;  // the line of the last title printed
        int sem_titulo;     // the line the next title would take
        int classificacao1, classificacao9;  // lines of the first and ninth classification
    };
    const Case cases[] = {{"ex_impressao_nota_avulsa_mircosta_continuo", 24, 25, 76, 78},
                          {"ex_impressao_nota_avulsa_mircosta_oestrana", 24, 25, 71, 79}};
    for (const auto& c : cases) {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Imprime(c.exportacao);
        const int coluna = 107;
        EXPECT_EQ(Texto(0, c.ultimo_titulo, coluna, 5), "1234-") << c.exportacao;
        EXPECT_EQ(Texto(0, c.sem_titulo, coluna, 5), "     ") << c.exportacao;
        EXPECT_NE(Pagina(0).find("A1-0201.30.00"), std::string::npos);
        const std::string nono = "C9-09";
        // The ninth classification stands in column 3 on the Oestrana form and in column 88 on the
        // continuous one, as the two arrange the list differently.
        const int coluna9 = std::string(c.exportacao).find("oestrana") != std::string::npos ? 3 : 88;
        EXPECT_EQ(Texto(0, c.classificacao9, coluna9, 5), nono) << c.exportacao;
    }
    // Company 15 prints no producer line; company 3 does.
    EXPECT_NE(Pagina(0).find("MERCADORIA PRODUZIDA POR"), std::string::npos);
    // Company 15 is given a SIF as well, so an empty one cannot be the reason for the missing
    // producer line.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 15}, {"RAZAO_SOCIAL", "Quinze"}, {"SIF", "15"}});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 15");
    Imprime("ex_impressao_nota_avulsa_mircosta_continuo");
    EXPECT_EQ(Pagina(0).find("MERCADORIA PRODUZIDA POR"), std::string::npos);
}

}
