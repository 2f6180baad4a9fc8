#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"

#include <functional>

using namespace platform::ui;

TEST(DigitacaoPedidoDetalheCredito, TheOrderLimitFallsBackToTheNetworkOnlyFromZero)
{
    const struct {
        double cliente, rede, limite;
    } cases[] = {{3000, 5000, 3000}, {0, 5000, 5000}, {-1, 5000, 0}, {0, 0, 0}, {0, -2, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(U_DigitacaoPedidoDetalhe::LimitePedido(c.cliente, c.rede), c.limite) << c.cliente;
}

TEST(DigitacaoPedidoDetalheCredito, ADayAtItsLimitTakesNoMoreAndTheRoomIsStrict)
{
    const struct {
        double limite, dia, pedido, valor;
        bool ultrapassa;
    } cases[] = {
        {10000, 6000, 3000, 1500, true},  {10000, 6000, 3000, 1000, false}, {10000, 10000, 0, 1, true},
        {10000, 12000, 0, 0, false},      {0, 50000, 9000, 9000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U_DigitacaoPedidoDetalhe::UltrapassaLimiteDia(c.limite, c.dia, c.pedido, c.valor), c.ultrapassa)
            << c.limite << " " << c.dia << " " << c.pedido << " " << c.valor;
}

class CreditoPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Cartão"}, {"TIPO", "CT"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_REPRESENTANTE", 11}});
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = 5000, BLOQUEIO_LIMITE = 1");
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
        Pedido(1, "A", 0);
        Item(1, 11, 20, 100);
    }
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        Lista();
        lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(d);
            d.exibeMensagem = false;
            d.permiteFechar = true;
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
    }
};

TEST_F(CreditoPedidoTest, TheCreditLimitBlocksOnlyPastTheAvailableCreditAndNeverForACardSpecies)
{
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.UltrapassouLimiteCredito(5000, false)) << "equality passes";
        const double disponivel = d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat();
        EXPECT_DOUBLE_EQ(disponivel, 5000);
        EXPECT_TRUE(d.UltrapassouLimiteCredito(disponivel + 0.01, true));
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("LIMITE_CREDITO_CLIENTE").AsFloat(), disponivel);
        d.Q_Item_Pedido.Cancel();
        d.MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetAsString("CT");
        EXPECT_FALSE(d.UltrapassouLimiteCredito(disponivel + 1000, false));
    });
}

TEST_F(CreditoPedidoTest, TheOrderAndDayLimitsCountTheOrderAndTheDaysOtherOrders)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_PEDIDO = 3000");
    Pedido(2, "A", 1);
    Item(2, 21, 60, 100);
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        // The order stands at 2.000,00.
        ASSERT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 2000);
        ASSERT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").AsFloat(), 3000);
        EXPECT_FALSE(d.UltrapassouLimitePedido(1000));
        EXPECT_TRUE(d.UltrapassouLimitePedido(1000.01));
        // Order 2 of the same day leaves 3000 − 6000 < 0: no room for anything more.
        EXPECT_TRUE(d.UltrapassouLimiteDia(1));
        d.MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetAsString("CT");
        EXPECT_FALSE(d.UltrapassouLimitePedido(5000));
        EXPECT_TRUE(d.UltrapassouLimiteDia(1)) << "a card species is held to the day's limit";
    });
}

TEST_F(CreditoPedidoTest, SavingAnOrderOverItsLimitPerOrderIsRefused)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_PEDIDO = 1500");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        d.MainTable->FieldByName("OBSERVACAO").SetAsString("nova");
        driver.ExpectMessage(MsgDlgType::Warning, "Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
    });
}

TEST_F(CreditoPedidoTest, AReplicatedClientWithoutHistoryShowsItsLimitOutOfDate)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // The opening refreshed the history; without it the figures are out of date.
        db->Execute("DELETE FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL");
        d.vExecutouAtualizacaoLimiteCredCliente = true;
        d.AtualizaSituacaoCliente();
        EXPECT_EQ(d.Q_Credito_Cliente.FieldByName("OBSERVACAO_ATUALIZACAO").AsString(), "LIMITE DESATUALIZADO!!!");
        EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat(), 0);
        EXPECT_EQ(d.Q_Credito_Cliente.FieldByName("SITUACAO_ATUALIZACAO").AsInteger(), 0);
    });
}
