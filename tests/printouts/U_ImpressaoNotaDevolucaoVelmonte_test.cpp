/*
 * Checks the Velmonte return-note page and its limit of thirteen body rows, past which the note is
 * refused with a message and stays unnumbered.
 */
#include "tests/printouts/NotaDevolucaoFixture.h"

namespace {

using platform::ui::MsgDlgType;

TEST_F(NotaDevolucaoTest, VelmontePrintsItsPageWithoutQuantityOrReturnedNotes)
{
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
    // Eight digits are stored, but only the first five, 02013, are expected in the column read
    // below.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CLASSIFICACAO_FISCAL = '02013000'");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_PRODUTO = 123456 WHERE SEQUENCIAL_PRODUTO = 2");
    Imprime("ex_ImpressaoNotaDevolucaoVelmonte");
    NotaSaidaTest::ConfereReferencia("devolucao_velmonte.txt", platform::print::DumpPages(P.Paginas()));
    EXPECT_TRUE(P.UsaGerenciadorImpr);
    EXPECT_EQ(Texto(0, 22, 76, 5), "02013");
    EXPECT_EQ(Texto(0, 23, 1, 6), "123456");
    EXPECT_EQ(Texto(0, 43, 54, 4), "0,00");
    EXPECT_EQ(Pagina(0).find(U_ImpressaoNotaDevolucao::kReferente), std::string::npos);
    EXPECT_EQ(Pagina(0).find("14:07:09"), std::string::npos);
}

TEST_F(NotaDevolucaoTest, VelmonteStopsPastThirteenRows)
{
    // Two products, the discount and the observation line make 4; 9 more make 13.
    for (int i = 0; i < 9; ++i) Item(961, 1, 1, 1, 1);
    // Thirteen rows still print: the note is marked 'I' and takes number 4521.
    Imprime("ex_ImpressaoNotaDevolucaoVelmonte");
    EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000");

    // Undoes the first run's mark and number, so the fourteenth row is the only reason left for
    // the refusal.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
    Item(961, 1, 1, 1, 1);
    driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaDevolucao::kItensDemais);
    Imprime("ex_ImpressaoNotaDevolucaoVelmonte");
    driver.Verify();
    EXPECT_EQ(Situacoes(), "951N/4521,4000,4000");
}

}
