/*
 * Checks the charge species and payment condition of an order that is already stored. The fixture
 * stores order 1 with one item and gives agent 11 two more species, and AbreRegistro opens the
 * order's form for each script. The species tests write the species field and then call
 * DBEdit11Exit, which either fills the description, type and least instalment or warns and raises
 * EAbort. The last test ties the condition's edit and search to the presence of items.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"

using namespace platform::ui;

namespace {

// Species 5 carries a least instalment of 1500 and species 9 has none, which gives the tests one
// species of each kind.
class EspeciePedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // The stored order is worth 10 x 60 = 600. With no least order for the agent, the form can
        // be closed without a dispute over its value.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 5}, {"DESCRICAO", "Carteira"}, {"TIPO", "CA"},
                                                 {"VALIDA_MINIMO_PARCELAS", 1}, {"VALOR_MINIMO_PARCELA", 1500}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Cartão"}, {"TIPO", "CT"}});
        for (int especie : {5, 9})
            db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", especie}, {"CODIGO_REPRESENTANTE", 11}});
        Pedido(1, "A", 0);
        Item(1, 11, 10, 60);
    }
};

}

TEST_F(EspeciePedidoTest, TheSpeciesTakesItsTypeAndLeastInstalmentWhenPermittedForTheConditionAndTheAgent)
{
    const struct {
        int especie;
        const char* descricao;
        const char* tipo;
        const char* minimo;
    } cases[] = {{5, "Carteira", "CA", "1.500,00"}, {9, "Cartão", "CT", "Não há"}};
    for (const auto& c : cases)
        AbreRegistro(false, [&](TF_DigitacaoPedidoDetalhe& d) {
            d.MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetAsInteger(c.especie);
            d.DBEdit11Exit();
            EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").AsString(), c.descricao);
            EXPECT_EQ(d.MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").AsString(), c.tipo);
            EXPECT_EQ(d.MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA").AsString(), c.minimo);
            EXPECT_TRUE(d.EspeciePagamento_OK);
            // A card species shows its payment panel, waiting for the link.
            const bool cartao = std::string(c.tipo) == "CT";
            EXPECT_EQ(d.pnlSituacaoPagamento->Visible, cartao);
            EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_CARTAO_SITUACAO").AsString(),
                      cartao ? "Aguardando geração do link." : "");
        });
    driver.Verify();
}

TEST_F(EspeciePedidoTest, ASpeciesOutsideTheConditionTheClientOrTheAgentIsRefused)
{
    // Species 5 is tied to condition 99 alone, so it no longer serves the order's condition. In
    // the last case species 9 still lacks the agent's permission removed before it, yet the
    // client's message appears: the client's own list, here just species 3, takes precedence over
    // the agent's.
    const struct {
        const char* preparo;
        int especie;
        const char* mensagem;
    } cases[] = {
        {"INSERT INTO TALVO_FIN.ESPECIE_COBRANCA_CONDICAO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONDICAO_PAGAMENTO) "
         "VALUES (5, 99)",
         5, "Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!"},
        {"DELETE FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = 9", 9,
         "Essa Espécie Cobrança não é deste Representante!"},
        {"INSERT INTO TALVO_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA, CODIGO_CLIENTE) VALUES (3, 21)", 9,
         "Essa Espécie Cobrança não é autorizada para este Cliente!"},
    };
    // Each case adds its restriction to the earlier ones.
    for (const auto& c : cases) {
        db->Execute(c.preparo);
        AbreRegistro(false, [&](TF_DigitacaoPedidoDetalhe& d) {
            d.MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetAsInteger(c.especie);
            driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
            EXPECT_THROW(d.DBEdit11Exit(), platform::db::EAbort) << c.mensagem;
            // The flag must stay false after the refusal, as it marks the species as settled.
            EXPECT_FALSE(d.EspeciePagamento_OK) << c.mensagem;
        });
        driver.Verify();
    }
}

TEST_F(EspeciePedidoTest, ThePaymentConditionIsChosenOnlyWhileTheOrderHasNoItem)
{
    AbreRegistro(false, [](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.DBEdit6->Enabled);
        EXPECT_FALSE(d.B_CondicaoPagamento->Enabled) << "its search too";
        EXPECT_EQ(d.DBEdit6->Color, clMenu);
        // The row is deleted on the dataset itself, without the delete button and its question, so
        // the edit and the search are freed by the form's reaction to the data.
        d.Q_Item_Pedido.Delete();
        EXPECT_TRUE(d.DBEdit6->Enabled);
        EXPECT_TRUE(d.B_CondicaoPagamento->Enabled);
        EXPECT_EQ(d.DBEdit6->Color, clWindow);
    });
    driver.Verify();
    // The deletion went through to the table and was not confined to the form.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO").AsInteger(), 0);
}
