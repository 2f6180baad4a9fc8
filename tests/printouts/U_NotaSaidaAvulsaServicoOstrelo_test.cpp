/*
 * Prints loose service notes from three datasets that the export finds by name on its owner, and
 * checks the cells, the paging and the state of the linked electronic invoice. The fixture builds
 * those datasets as queries on `dono` and picks the notes through the CLAUSULA_IN rows with CHAVE
 * 3. A test therefore changes the data or calls Chave3 first, then Imprime, then reads the pages.
 * The last test uses an owner without datasets to reach the refusal.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "platform/db/Query.h"
#include "printouts/U_NotaSaidaAvulsaServicoOstrelo.h"

namespace {

using namespace U_NotaSaidaAvulsaServicoOstrelo;

// The owner's three datasets, as the loose service-note window holds them.
class NotaServicoOstreloTest : public NotaAvulsaTest {
protected:
    // The base set-up comes first because the database and the owner used below belong to it. The
    // SQL is only stored here; later tests still change the rows it will read.
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        // The CLAUSULA_IN subquery decides which notes print, and the order by number fixes which
        // note gets which page. The lowercase alias sequencial_nota_saida matters: the item and
        // tax queries have a parameter of that same name.
        Dataset(kDatasetNotas,
                "SELECT N.SEQUENCIAL_NOTA_SAIDA sequencial_nota_saida, N.NOTA_SAIDA, C.TIPO_PESSOA tipo_pessoa,"
                " C.CGC CNPJ_CLIENTE, 'Prestacao de servico' DESCRICAO_NATUREZA_OPERACAO, '5933' CODIGO_NATUREZA_OPERACAO,"
                " N.DATA_EMISSAO, E.NOME NOME_CLIENTE, E.ENDERECO ENDERECO_CLIENTE, E.CIDADE CIDADE_CLIENTE,"
                " E.UF UF_CLIENTE, E.RG_INSCRICAO INSCRICAO_ESTADUAL_CLIENTE, N.OBSERVACOES_CORPO, N.VALOR_TOTAL"
                " FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
                " JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                " WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 3)"
                " ORDER BY N.NOTA_SAIDA");
        Dataset(kDatasetItens,
                "SELECT CODIGO_PRODUTO, QUANTIDADE, DESCRICAO, VALOR_UNITARIO, VALOR_TOTAL FROM TALVO_MAT.ITEM_NOTA_SERVICO"
                " WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO");
        // The filter on tax type 11 leaves a note without such a row with an empty dataset, a case
        // the form has to print as zeros.
        Dataset(kDatasetImpostos,
                "SELECT BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO FROM TALVO_FIS.TRIBUTACAO_SAIDA"
                " WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND CODIGO_TIPO_IMPOSTO = 11");
        // Only note 701 gets a tax row, and its figures agree: 5% of 300 is 15. Note 702 stays
        // without one for the test of the zeros.
        db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 701}, {"CODIGO_TIPO_IMPOSTO", 11},
                                                 {"CODIGO_TIPO_TRIBUTACAO", 1}, {"BASE_CALCULO", 300},
                                                 {"ALIQUOTA", 5}, {"IMPOSTO_DEBITADO", 15}});
        // The invoice starts in state P and is tied to note 701, so the change to A after printing
        // can be seen.
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 71}, {"SITUACAO", "P"}});
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 71 WHERE SEQUENCIAL_NOTA_SAIDA = 701");
        Chave3({701, 702});
    }
    void Dataset(const char* Nome, const char* Sql)
    {
        // The fixture keeps no pointer to the query; it is reached through the owner, under the
        // name passed in.
        auto* q = new platform::db::Query(&dono, Nome, "Data_Base");
        q->SQL().SetText(Sql);
    }
    void Chave3(const std::vector<int>& Notas)
    {
        // Clearing first makes the new list replace the old one instead of adding to it. An empty
        // list would leave the note query with no rows.
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 3");
        for (int n : Notas) db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 3}, {"NUMERO", n}});
    }
};

TEST_F(NotaServicoOstreloTest, TheFormPrintsItsPagesAndMarksTheElectronicInvoice)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'Servico de desossa' || CHR(13) || CHR(10) ||"
                " 'Retirada pelo cliente' WHERE SEQUENCIAL_NOTA_SAIDA = 701");
    Imprime("ex_impressao_nota_saida_avulsa_servico_Ostrelo");
    ConfereReferencia("avulsa_servico_ostrelo.txt");
    // There is a single invoice row, so the value read back must be the one linked to note 701.
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_NFE.NOTA_FISCAL").AsString(), "A");
    EXPECT_EQ(Texto(0, 47, 2, 18), "Servico de desossa");
    EXPECT_EQ(Texto(0, 48, 2, 21), "Retirada pelo cliente");
}

// A body observation longer than one slice of 140 goes on below it, not over it.
TEST_F(NotaServicoOstreloTest, TheBodyObservationsSlicesTakeALineEach)
{
    const std::string primeira(140, 'a');
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = '" + primeira +
                "' || 'fim do texto' WHERE SEQUENCIAL_NOTA_SAIDA = 701");
    Chave3({701});
    Imprime("ex_impressao_nota_saida_avulsa_servico_Ostrelo");
    EXPECT_EQ(Texto(0, 47, 2, 140), primeira);
    EXPECT_EQ(Texto(0, 48, 2, 12), "fim do texto");
    EXPECT_EQ(Texto(0, 54, 30, 7), " 300,00") << "the taxes stay on line 54";

    // Eight lines from 47 end on 54, where the taxes print too.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'l1' || CHR(13) || 'l2' || CHR(13) || 'l3' ||"
                " CHR(13) || 'l4' || CHR(13) || 'l5' || CHR(13) || 'l6' || CHR(13) || 'l7' || CHR(13) || 'l8'"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 701");
    Imprime("ex_impressao_nota_saida_avulsa_servico_Ostrelo");
    EXPECT_EQ(Texto(0, 54, 2, 2), "l8");
    EXPECT_EQ(Texto(0, 54, 30, 7), " 300,00");
}

TEST_F(NotaServicoOstreloTest, ThirtyItemsRepeatTheHeaderPastLine45)
{
    // Note 702 already has one item, so 29 more make the thirty.
    Itens(702, 29);
    Chave3({702});
    Imprime("ex_impressao_nota_saida_avulsa_servico_Ostrelo");
    ASSERT_EQ(P.Paginas().size(), 2u);
    // Items on 22 to 45 of the first page (24), the other six from 22 on the second.
    EXPECT_EQ(Texto(0, 45, 31, 6), "Contra");
    EXPECT_EQ(Texto(1, 16, 13, 8), "Casa de ");
    EXPECT_EQ(Texto(1, 27, 31, 6), "Contra");
    EXPECT_EQ(Texto(1, 28, 31, 6), "      ");
}

TEST_F(NotaServicoOstreloTest, AQuantityOf0IsBlankAndANoteWithoutItsIssRowPrintsZeros)
{
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET QUANTIDADE = 0 WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Chave3({702});
    Imprime("ex_impressao_nota_saida_avulsa_servico_Ostrelo");
    // A quantity of zero leaves its cell empty, while the missing tax row below prints 0,00. The
    // two cases are treated differently on purpose of layout, so a shared number format would
    // break one of them.
    EXPECT_EQ(Texto(0, 22, 20, 7), "       ");
    EXPECT_EQ(Texto(0, 54, 30, 7), "   0,00");
    EXPECT_EQ(Texto(0, 54, 79, 10), "      0,00");
}

TEST_F(NotaServicoOstreloTest, AnOwnerWithoutTheDatasetsIsRefusedPlainly)
{
    platform::print::PrintContextOwner outro(nullptr, "F_Outro");
    // FAIL records the failure and by default returns without throwing, so the handler sees the
    // export's own exception. The exact text matters: it names the notes dataset as the one
    // missing.
    try {
        U_ImpressaoExportacoes::ExecutaExportacao("ex_impressao_nota_saida_avulsa_servico_Ostrelo", &outro, &P);
        FAIL() << "printed without the owner's datasets";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string(kSemDataset) + kDatasetNotas);
    }
}

}
