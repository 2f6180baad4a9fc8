#include "tests/printouts/NotaDevolucaoDravelFixture.h"

#include "printouts/U_Impressao_Nota_Devolucao_Dravel.h"

namespace {

TEST_F(NotaDevolucaoDravelTest, TheKitFormPrintsItsPageLowerOnAWiderPage)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    NotaSaidaTest::ConfereReferencia("devolucao_dravelkt.txt", platform::print::DumpPages(P.Paginas()));
    EXPECT_EQ(P.TamanhoQteColunas, 166);
    EXPECT_EQ(Texto(0, 8, 102, 2), "XX");
    EXPECT_EQ(Texto(0, 25, 2, 7), "   1001");
}

// A full first page's 14 rows end on 38: its carry-over line and the authorization text share 39.
TEST_F(NotaDevolucaoDravelTest, DravelktCarriesOverOnTheAuthorizationLine)
{
    SoProdutos(15);
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 38, 2, 7), "   1002");
    bool sobre = false;
    for (const auto& g : P.Paginas()[0].Lost())
        sobre = sobre || (g.line == 39 && g.by == U_Impressao_Nota_Devolucao_Dravel::kAutorizacao);
    EXPECT_TRUE(sobre);
    EXPECT_EQ(Texto(0, 40, 12, 56), std::string(56, ' '));
}

TEST_F(NotaDevolucaoDravelTest, DravelktNumbersInSeriesSixAndReprintsUnderTheStoredNumber)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SERIE = '6', ESPECIE = 'NF' WHERE SEQUENCIAL_NOTA_SAIDA = 801");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    EXPECT_EQ(Texto(0, 4, 144, 6), "004101");
    EXPECT_EQ(Situacoes(), "951I4101/4101,4000,4000");

    // Printed again: the stored number, although series 6 has moved on, and marked again under it
    // while the entry invoice is neither printed nor cancelled.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 4200");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    EXPECT_EQ(Texto(0, 4, 144, 6), "004101");
    EXPECT_EQ(Situacoes(), "951I4101/4101,4000,4000");

    // No series-6 invoice: the entry invoice's number.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SERIE = '1'");
    Imprime("ex_impressao_nota_devolucao_dravelkt");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");
}

}
