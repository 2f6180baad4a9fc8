#include "tests/printouts/NotaDevolucaoFixture.h"

#include "printouts/U_Impressao_Nota_Devolucao_Brovenza.h"

namespace {

class NotaDevolucaoZamborileTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Casa de Carnes Boi Gordo Ltda'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET QUANTIDADE_VOLUMES = 7");
        // The returned notes are printed only for products with a classification; a later test
        // deletes this row and the notes disappear.
        db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 1},
                                                       {"CODIGO_CLASSIFICACAO", "A"}, {"CODIGO_NCM", "02013000"}});
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_CLASSIFICACAO_FISCAL = 1");
    }
    void Imprime() { NotaDevolucaoTest::Imprime("ex_impressao_nota_devolucao_zamborile"); }
};

TEST_F(NotaDevolucaoZamborileTest, PrintsItsPageAndMarksThePlainWay)
{
    Imprime();
    NotaSaidaTest::ConfereReferencia("devolucao_zamborile.txt", platform::print::DumpPages(P.Paginas()));
    EXPECT_EQ(P.TamanhoQteColunas, 140);
    EXPECT_EQ(Texto(0, 3, 124, 4), "4521");
    EXPECT_EQ(Texto(0, 10, 90, 18), "11.222.333/0001-81");
    EXPECT_EQ(Texto(0, 14, 126, 8), "14:07:09");
    EXPECT_EQ(Texto(0, 21, 1, 8), "    1001");
    EXPECT_EQ(Texto(0, 21, 62, 1), "A");
    EXPECT_EQ(Texto(0, 51, 4, 1), "7");
    EXPECT_EQ(Texto(0, 53, 23, 30), U_ImpressaoNotaDevolucao::kReferente);
    EXPECT_EQ(Texto(0, 62, 124, 4), "4521");
    // No number and no sequence are written.
    EXPECT_EQ(Situacoes(), "951I/4000,4000,4000");
}

TEST_F(NotaDevolucaoZamborileTest, NineteenItemsCarryOnLineThirtyNine)
{
    SoItens(19);
    Imprime();
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 38, 1, 8), "    1002");
    EXPECT_EQ(Texto(0, 39, 28, 26), std::string(U_Impressao_Nota_Devolucao_Brovenza::kATransportar) + "18,00");
    EXPECT_EQ(Texto(0, 63, 124, 4), "4521");
    EXPECT_EQ(Texto(0, 51, 6, 3), "***");
    EXPECT_EQ(Texto(1, 21, 10, 26), std::string(U_Impressao_Nota_Devolucao_Brovenza::kDeTransporte) + "18,00");
    EXPECT_EQ(Texto(1, 22, 1, 8), "    1002");
    // The time is printed on the first form only.
    EXPECT_EQ(Texto(1, 14, 126, 8), "        ");
    EXPECT_EQ(Texto(1, 62, 124, 4), "4521");
}

TEST_F(NotaDevolucaoZamborileTest, ItemObservationsCountOnTheFormButNotInTheEstimate)
{
    // Ten items with observations take twenty lines, ten counted: one form, run on to line 40.
    SoItens(10);
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = 'Produto resfriado'");
    Imprime();
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 39, 1, 8), "    1002");
    EXPECT_EQ(Texto(0, 40, 15, 17), "Produto resfriado");
    // Nineteen of them are counted for two forms: each of the two goes on after nine items (its
    // eighteen lines reach its 18, then 17), and a third form takes the last item.
    SoItens(19);
    Imprime();
    ASSERT_EQ(P.Paginas().size(), 3u);
    EXPECT_EQ(Texto(0, 39, 28, 4), "A TR");
    EXPECT_EQ(Texto(1, 40, 28, 4), "A TR");
    EXPECT_EQ(Texto(2, 22, 1, 8), "    1002");
    EXPECT_EQ(Texto(2, 23, 15, 17), "Produto resfriado");
    EXPECT_EQ(Texto(2, 24, 1, 8), std::string(8, ' '));
}

TEST_F(NotaDevolucaoZamborileTest, TheOwnersPropertyIsBoundAndTheNotesNeedAClassification)
{
    db.Insert("TALVO_COOP.PROPRIEDADE_RURAL",
              {{"ID_PROPRIEDADE_RURAL", 77}, {"ENDERECO", "Estrada do Olho d'Agua"}, {"CIDADE", "Birigui"}});
    // The property comes from the calling form's context, not from the returned invoice, so it
    // must be set before printing.
    dono.Contexto.rural_property_id = 77;
    db->Execute("DELETE FROM TALVO_FIS.CLASSIFICACAO_FISCAL");
    Imprime();
    EXPECT_EQ(Texto(0, 12, 2, 22), "Estrada do Olho d'Agua");
    EXPECT_EQ(Texto(0, 12, 65, 1), "0");
    EXPECT_EQ(Texto(0, 14, 2, 7), "Birigui");
    EXPECT_EQ(Pagina(0).find(U_ImpressaoNotaDevolucao::kReferente), std::string::npos);
}

TEST_F(NotaDevolucaoZamborileTest, ACancelledEntryInvoiceIsPrintedNotMarked)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'C'");
    Imprime();
    EXPECT_EQ(Texto(0, 3, 124, 4), "4521");
    // With the entry invoice cancelled the return stays N, where the same print otherwise turns it
    // to I.
    EXPECT_EQ(Situacoes(), "951N/4000,4000,4000");
}

}
