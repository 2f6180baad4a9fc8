#include "tests/core/CoreFixture.h"

#include "hostdb/HostDb.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"

using namespace platform::ui;

namespace {

class DemoPedidosTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        lista.reset(Create<TF_DigitacaoPedido>(nullptr));
        F_DigitacaoPedido = lista.get();
        lista->Show();
    }
    void TearDown() override
    {
        lista.reset();
        F_DigitacaoPedido = nullptr;
        driver.Verify();
        CoreTest::TearDown();
    }
    ScriptedDriver driver;
    Owned<TF_DigitacaoPedido> lista;
};

}

TEST_F(DemoPedidosTest, TodaysOrdersAreListedInTheirSituationsAndTheOpenOneOpens)
{
    lista->B_Localiza->Click();
    std::map<int, std::string> situacoes;
    auto& q = lista->MainTable;
    for (q.First(); !q.Eof(); q.Next())
        situacoes[static_cast<int>(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger())] = q.FieldByName("SITUACAO_PED").AsString();
    const std::map<int, std::string> esperado = {{95001, "Incompleto"}, {95002, "Pendente"},  {95003, "Aprovado"},
                                                 {95004, "Em Expedição"}, {95005, "Expedido"}, {95006, "Cancelado"},
                                                 {95007, "Faturado"},   {95008, "Reprovado"}};
    EXPECT_EQ(situacoes, esperado);
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(95001)));
    EXPECT_TRUE(lista->B_Altera->Enabled);
    bool aberto = false;
    driver.OnModal("F_DigitacaoPedidoDetalhe", [&aberto](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        aberto = true;
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 2);
        EXPECT_TRUE(d.B_Altera->Enabled);
        d.DBMemoObservacao->focus();
        d.DBMemoObservacao->set_text("Conferir lacre");
        EXPECT_EQ(d.DBMemoObservacao->Text(), "Conferir lacre");
        d.DBMemoObservacaoNota->focus();
        EXPECT_EQ(F_DigitacaoPedido->Q_Observacoes.FieldByName("OBSERVACAO").AsString(), "Conferir lacre");
        d.B_Sair->click();
    });
    lista->B_Altera->Click();
    EXPECT_TRUE(aberto);
}
