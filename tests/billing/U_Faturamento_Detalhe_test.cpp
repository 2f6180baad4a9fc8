/*
 * Exercises the manifest detail form against database rows: one test drives its button that sends
 * an order back to expedition, the other reads the names its order query returns. Both seed rows
 * first, then set the manifest parameter and open the query on the form. The first goes on to show
 * the form modally, with a handler doing the clicks, and checks the stored orders afterwards.
 */
#include "AcoesFixture.h"

#include "billing/U_Faturamento_Detalhe.h"

TEST_F(AcoesTest, StepBackToExpeditionRefusesABilledOrderAndClearsAnExpeditedOne)
{
    Manifesto(128);
    // Order 2 sits on manifest 131, yet opening the query for 128 must return 3 records, so the
    // second argument here is what brings 131's order into 128's list.
    Manifesto(131, 128);
    Pedido(1, 128, "F", 1, "I");
    Pedido(2, 131, "E", 2, "");
    Pedido(3, 128, "C", 3, "");
    const Owned<TF_Faturamento_Detalhe> detalhe(Create<TF_Faturamento_Detalhe>(&App()));
    detalhe->Q_Pedidos.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(128);
    detalhe->Q_Pedidos.Open();
    // Registered before ShowModal, because the clicks have to run while the form is open.
    driver.OnModal("TF_Faturamento_Detalhe", [&](Form& form) {
        auto& d = dynamic_cast<TF_Faturamento_Detalhe&>(form);
        ASSERT_TRUE(d.b_voltar_expedicao->Visible);
        EXPECT_EQ(d.Q_Pedidos.RecordCount(), 3);
        d.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(3));
        EXPECT_FALSE(d.b_voltar_expedicao->Enabled);
        d.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(1));
        // The expectation must precede the click that raises the message.
        driver.ExpectMessage(MsgDlgType::Information,
                             "ATENÇÃO: É necessário desfazer o faturamento deste pedido antes de voltar para expedição.!");
        d.b_voltar_expedicao->click();
        d.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(2));
        d.b_voltar_expedicao->click();
        // The cursor must stay on order 2 after the update, otherwise the disabled button would be
        // checked against another order.
        EXPECT_EQ(d.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 2);
        EXPECT_FALSE(d.b_voltar_expedicao->Enabled);
        form.Close();
    });
    detalhe->ShowModal();
    driver.Verify();
    EXPECT_EQ(db->Execute("SELECT SEQUENCIAL_PEDIDO, EXPEDIDO FROM TALVO_VEN.PEDIDO ORDER BY 1").rows.size(), 3u);
    // A sum of 2 over orders 1 and 3 shows that neither the refused click nor the disabled button
    // cleared its flag.
    EXPECT_EQ(db->Execute("SELECT SUM(EXPEDIDO) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (1, 3)").rows[0][0].AsInt64(),
              2);
    EXPECT_EQ(db->Execute("SELECT EXPEDIDO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").rows[0][0].AsInt64(), 0);
}

// The agent's name is the agent's own, not that of a customer who happens to share its code.
TEST_F(AcoesTest, TheManifestDetailNamesEachOrdersCustomerAndAgent)
{
    Manifesto(128);
    Pedido(1, 128, "E", 1, "");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 20 WHERE SEQUENCIAL_PEDIDO = 1");
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 10}, {"CODIGO_ENTIDADE", 10}, {"CODIGO_CLIENTE", 10},
                                      {"RAZAO_SOCIAL", "Cliente Dez"}});
    // Shares code 20 with the agent, so a lookup in the wrong table would yield Cliente Vinte
    // instead of Agente Vinte.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 20}, {"CODIGO_ENTIDADE", 20}, {"CODIGO_CLIENTE", 20},
                                      {"RAZAO_SOCIAL", "Cliente Vinte"}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 20}, {"RAZAO_SOCIAL", "Agente Vinte"}});
    const Owned<TF_Faturamento_Detalhe> detalhe(Create<TF_Faturamento_Detalhe>(&App()));
    detalhe->Q_Pedidos.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(128);
    detalhe->Q_Pedidos.Open();
    ASSERT_EQ(detalhe->Q_Pedidos.RecordCount(), 1);
    EXPECT_EQ(detalhe->Q_Pedidos.FieldByName("RAZAO_SOCIAL").AsString(), "Cliente Dez");
    EXPECT_EQ(detalhe->Q_Pedidos.FieldByName("RAZAO_SOCIAL_AGENTE").AsString(), "Agente Vinte");
}
