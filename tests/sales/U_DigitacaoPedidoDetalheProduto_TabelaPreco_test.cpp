/*
 * Drives the price table combo of the order item form and checks which tables it offers, which
 * choices raise a warning and what a choice does to the product already typed. SetUp adds three
 * tables to the base data and stores order 1. NovoItem opens that order, presses the add button
 * and hands the modal item form to the test's script, in which Escolhe picks a table. A message is
 * registered on driver before the action that raises it, and Verify runs after both forms are
 * done.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include <functional>

using namespace platform::ui;

namespace {

// An order that may carry several tables: the agent's table 31 (any condition) and three more of
// the agent: 32 lists no condition of the order, 33 is blocked, 34 varies with the quantity sold.
class TabelaItemTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET MULTI_TABELA_APP_PEDIDO = 1, UTILIZA_TABELA_PRECO = 1");
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        // Each entry holds the table, its TIPO_PRECO and its VARIACAO_UNIDADE_VENDIDA. The table
        // number fills the code, sequence and number columns alike.
        const std::tuple<int, const char*, int> tabelas[] = {{32, "CA", 0}, {33, "UN", 0}, {34, "UN", 1}};
        for (const auto& [tabela, tipo, variacao] : tabelas) {
            db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", tabela}, {"SEQUENCIAL_TABELA_PRECO", tabela},
                                                 {"NUMERO_TABELA", tabela}, {"DESCRICAO", "Tabela " + std::to_string(tabela)},
                                                 {"TIPO_PRECO", tipo}, {"VARIACAO_UNIDADE_VENDIDA", variacao},
                                                 {"CODIGO_EMPRESA", 1}});
            db.Insert("TALVO_VEN.TABELA_PRECO_REPRESENTANTE", {{"SEQUENCIAL_TABELA_PRECO", tabela}, {"CODIGO_REPRESENTANTE", 11}});
        }
        // Table 33 is blocked by this occurrence row and not by a column of its own, so deleting
        // the row lifts the block.
        db->Execute("INSERT INTO TALVO_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
                    "DATA, SITUACAO) VALUES (1, 33, SYSDATE, 'B')");
        Pedido(1, "A", 0);
    }
    // A new item of order 1 typed in the item form.
    void NovoItem(const std::function<void(TF_DigitacaoPedidoDetalheProduto&)>& Script)
    {
        AbreRegistro(false, [&](TF_DigitacaoPedidoDetalhe& d) {
            // The handler must be registered before the click below, because the item form opens
            // and runs its script inside that click.
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                Script(item);
                // Cancel drops the pending row before the form closes, so a script may leave its
                // item half typed or refused.
                d.Q_Item_Pedido.Cancel();
                item.Close();
            });
            d.B_Adiciona->click();
        });
        driver.Verify();
    }
    static void Escolhe(TF_DigitacaoPedidoDetalheProduto& item, int Tabela)
    {
        // The key is set first because the close-up handler, called here by hand, judges the table
        // then selected.
        item.cmbTabelaPreco->SetKeyValue(Variant(Tabela));
        item.cmbTabelaPrecoCloseUp();
    }
};

}

TEST_F(TabelaItemTest, TheItemOffersTheTablesOfTheOrdersKindAndRefusesOnesThatDoNotFit)
{
    NovoItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        EXPECT_TRUE(item.pnlTabelaPreco->Visible);
        EXPECT_TRUE(item.cmbTabelaPreco->Enabled);
        // The variation table 34 is not of the order's kind.
        EXPECT_EQ(item.Q_TabelaPreco.RecordCount(), 3);
        EXPECT_EQ(item.MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").AsInteger(), 31);
        EXPECT_DOUBLE_EQ(item.vSequencialTabelaPreco, 31);
        // Table 33 comes last so that it is still the current one when the loop ends, which the
        // repeated choice below relies on.
        const std::pair<int, const char*> cases[] = {
            {32, "Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste "
                 "Item !"},
            {33, "Não é possível realizar esta operação com uma Tabela Bloqueada!"},
        };
        for (const auto& [tabela, mensagem] : cases) {
            // The product is typed again in each round, as the previous refusal emptied it and the
            // null check would otherwise prove nothing.
            item.MainTable->FieldByName("CODIGO_PRODUTO").SetAsFloat(71);
            driver.ExpectMessage(MsgDlgType::Warning, mensagem);
            Escolhe(item, tabela);
            // A warning does not bring the previous table back: the refused one stays selected.
            EXPECT_DOUBLE_EQ(item.vSequencialTabelaPreco, tabela);
            // A changed table empties the product.
            EXPECT_TRUE(item.MainTable->FieldByName("CODIGO_PRODUTO").IsNull());
        }
        // The same table again checks nothing.
        Escolhe(item, 33);
        // The condition listed for table 32 makes it fit.
        db.Insert("TALVO_VEN.TABELA_PRECO_CONDICAO", {{"SEQUENCIAL_TABELA_PRECO", 32}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}});
        // Coming from 33 this is a real change, so the checks run, yet no message is expected now.
        Escolhe(item, 32);
        EXPECT_TRUE(item.validaTabelaPrecoItem());
    });
}

TEST_F(TabelaItemTest, AnItemOfTheClientsTableOfAnotherCompanyIsRefusedAgainWhenItIsPosted)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1");
    db->Execute("UPDATE TALVO_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1");
    db->Execute("UPDATE TALVO_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_TABELA_PRECO = 33");
    // Without its block, table 33 can only be refused for its owner, which is the message under
    // test.
    db->Execute("DELETE FROM TALVO_VEN.OCORRENCIA_TABELA_PRECO");
    // The client's own tables are offered whatever their company.
    for (int tabela : {31, 33})
        db.Insert("TALVO_FIN.CLIENTE_TABELA_PRECO", {{"CODIGO_CLIENTE", 21}, {"SEQUENCIAL_TABELA_PRECO", tabela}});
    NovoItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        driver.ExpectMessage(MsgDlgType::Warning, "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
        Escolhe(item, 33);
        auto& q = *item.MainTable;
        // The product is filled after the table is chosen, since a change of table would empty it.
        for (const char* campo : {"CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO"})
            q.FieldByName(campo).SetAsFloat(71);
        q.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("KG");
        q.FieldByName("QUANTIDADE").SetAsFloat(2);
        q.FieldByName("VALOR_UNITARIO").SetAsFloat(60);
        q.FieldByName("VALOR_TOTAL").SetAsFloat(120);
        // The warning at the choice leaves the item editable, so the message is expected a second
        // time for Post, which ends in EAbort.
        driver.ExpectMessage(MsgDlgType::Warning, "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
        EXPECT_THROW(q.Post(), platform::db::EAbort);
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO").AsInteger(), 0);
}
