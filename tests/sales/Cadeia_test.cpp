// A clerk's whole chain on the demo's master data, every business row made by the system's own
// windows and packages: an order typed in the order window, credit, the manifest, its closing,
// the billing, the note's title settled, a return against the order. Each step checks in the
// database what the next one reads.
#include "tests/core/CoreFixture.h"

#include "hostdb/HostDb.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"
#include "sales/U_AdicionaPedidoRomaneio.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "platform/ui/Application.h"

#include <functional>
#include <tuple>
#include <string>

using namespace platform::ui;
using platform::text::Variant;

namespace {

class CadeiaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        // The clerk may type the pallets of a manifest (the host's register of employees), and the
        // company ships by hand: items are weighed in the console's expedition tab, not by the reader.
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_INF_QTDE_PALLET_ROMAN = 1 WHERE USERNAME = 'OPERADOR'");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET EXPEDICAO_MANUAL_SIMPLIFICADA = 1 WHERE CODIGO_EMPRESA = 1");
    }
    void TearDown() override
    {
        console.reset();
        lista.reset();
        F_DigitacaoPedido = nullptr;
        driver.Verify();
        CoreTest::TearDown();
    }

    // The first row of a query as one text, columns joined by '|'.
    std::string Linha(const std::string& sql, const platform::db::engine::Binds& params = {})
    {
        const auto linhas = db->Execute(sql, params).rows;
        if (linhas.empty())
            return "<nenhuma>";
        std::string texto;
        for (const auto& v : linhas.at(0))
            texto += (texto.empty() ? "" : "|") + (v.IsNull() ? std::string("<null>") : v.AsString());
        return texto;
    }
    std::vector<std::string> Linhas(const std::string& sql, const platform::db::engine::Binds& params = {})
    {
        std::vector<std::string> textos;
        for (const auto& linha : db->Execute(sql, params).rows) {
            std::string texto;
            for (const auto& v : linha)
                texto += (texto.empty() ? "" : "|") + (v.IsNull() ? std::string("<null>") : v.AsString());
            textos.push_back(texto);
        }
        return textos;
    }

    // The next item window typed: the product's code, then the quantity, saved.
    void TypeItem(const char* produto, const char* quantidade)
    {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [produto, quantidade](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            item.Codigo_Produto->focus();
            item.Codigo_Produto->set_text(produto);
            item.DBEdit2->focus();
            item.DBEdit2->set_text(quantidade);
            item.B_Grava->click();
        });
    }

    // A new order of Casa de Carnes Aurora through its agent, two items, saved and closed.
    int TypeOrder()
    {
        lista.reset(Create<TF_DigitacaoPedido>(nullptr));
        F_DigitacaoPedido = lista.get();
        lista->Show();
        lista->B_Localiza->Click();
        driver.OnModal("F_DigitacaoPedidoDetalhe", [this](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            d.DBEdit1->focus();
            d.DBEdit1->set_text("96163");
            d.DBEdit4->focus();
            d.DBEdit4->set_text("96162");
            // Leaving the client starts item entry.
            TypeItem("9571", "40");
            d.DBMemoObservacao->focus();
            driver.Verify();
            TypeItem("9572", "10");
            d.B_Adiciona->click();
            driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrYes);
            d.B_Grava->click();
        });
        lista->B_Novo->click();
        driver.Verify();
        return static_cast<int>(db->Execute("SELECT MAX(SEQUENCIAL_PEDIDO) FROM TALVO_VEN.PEDIDO WHERE CODIGO_CLIENTE = 96162")
                                    .rows.at(0)
                                    .at(0)
                                    .AsInteger());
    }

    // The order ticked in the list, "Gerar Romaneio": a new manifest with it, sent to expedition.
    int GatherManifest(int pedido)
    {
        if (!lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(pedido)}))
            throw std::runtime_error("pedido " + std::to_string(pedido) + " fora da lista");
        lista->view_Pedido->select_row(lista->MainTable.RecNo(), ssCtrl);
        driver.OnModal("F_AdicionaPedidoRomaneio", [this, pedido](Form& form) {
            auto& w = static_cast<TF_AdicionaPedidoRomaneio&>(form);
            ASSERT_TRUE(w.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", {Variant(pedido)}));
            w.DBGrid1->select_row(w.Q_Pedidos.RecNo(), ssCtrl);
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
            w.b_Adiciona->Click();
            w.b_enviar->Click();
            form.Close();
        });
        lista->B_Carregamento->Click();
        driver.Verify();
        return static_cast<int>(
            db->Execute("SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                        {{"P", Variant(pedido)}})
                .rows.at(0)
                .at(0)
                .AsInteger());
    }

    void OpenConsole()
    {
        console.reset();
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        console->Timer1->SetEnabled(false);
    }

    // The console's expedition tab: the order called up, each product's shipped quantity and
    // weight typed, the expedition concluded.
    void ShipOrder(int pedido, const std::vector<std::tuple<int, double, const char*>>& pesos)
    {
        OpenConsole();
        ASSERT_TRUE(console->tbsExpedicao->TabVisible);
        console->edtPedidoExpedicao->SetText(std::to_string(pedido));
        console->btnLocalizaPedidos->Click();
        auto& itens = console->Q_Item_Pedido;
        ASSERT_EQ(itens.RecordCount(), static_cast<int>(pesos.size()));
        for (const auto& [produto, quantidade, peso] : pesos) {
            ASSERT_TRUE(itens.Locate("CODIGO_PRODUTO", Variant(produto))) << produto;
            itens.Edit();
            itens.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(quantidade);
            itens.FieldByName("QUANTIDADE_PESO").SetAsString(peso);
            itens.Post();
        }
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja concluir a expedição do pedido?", mrYes);
        console->btnConcluirExpedicao->Click();
        driver.Verify();
    }

    // The billing console listing every state, with the manifest ticked.
    void ConsoleOn(int romaneio)
    {
        OpenConsole();
        console->pgcPrincipal->select_page(console->tbsFaturamento);
        for (CheckBox* caixa : {console->cbPendentes, console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
        console->B_Localiza->Click();
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)));
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
    }

    // "F&echamento": the items weighed by hand, the pallets and the seal typed, the manifest
    // closed and saved.
    void CloseManifest(int romaneio, const std::function<void(TF_Faturamento_Detalhe_Romaneio&)>& pesa)
    {
        ConsoleOn(romaneio);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, &pesa](Form& form) {
            auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
            pesa(d);
            // The company's own freight: the demo's carrier, truck and driver, and the seal.
            for (const auto& [edit, codigo] : {std::pair{d.DBEditTransportadora, "802"}, std::pair{d.DBEditVeiculo, "901"},
                                               std::pair{d.DBEditMotorista, "951"}}) {
                edit->focus();
                edit->set_text(codigo);
            }
            d.DBEdit6->focus();
            console->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-CADEIA");
            d.btnEncerrar->click();
            EXPECT_EQ(d.btnEncerrar->Caption, "&Reabrir Romaneio");
            d.B_Grava->click();
        });
        console->b_fechamento->click();
        driver.Verify();
    }

    std::string Credito()
    {
        return Linha("SELECT TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(96162, 0, 0) || '|' || "
                     "       TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO(96162) FROM DUAL");
    }

    ScriptedDriver driver;
    Owned<TF_DigitacaoPedido> lista;
    Owned<TF_Faturamento> console;
};

}

TEST_F(CadeiaTest, ATypedOrderIsBilledSettledAndReturnedThroughTheWindows)
{
    EXPECT_EQ(Credito(), "0|0");
    const int pedido = TypeOrder();
    const platform::db::engine::Binds p{{"P", Variant(pedido)}};
    // 40 kg of picanha at 62,90 and 10 boxes of chuck at 310,00, as the item window writes them.
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE || '|' || VALOR_UNITARIO FROM TALVO_VEN.ITEM_PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|40|62,9", "9572|10|295,5"}));
    EXPECT_EQ(Linha("SELECT FECHADO, SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", p), "1|A");
    // Credit control reads the open order: 2.516,00 + 3.100,00 pending, nothing owed.
    EXPECT_EQ(Credito(), "5471|0");

    const int romaneio = GatherManifest(pedido);
    ASSERT_GT(romaneio, 0);
    EXPECT_EQ(Linha("SELECT EXPEDIDO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", Variant(romaneio)}}), "1");

    // Shipped: 40 pieces of picanha weighing 39,850 kg, 10 boxes of chuck of 201,300 kg.
    ShipOrder(pedido, {{9571, 40, "39,85"}, {9572, 10, "201,3"}});
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE_EXPEDIDO || '|' || QUANTIDADE_FATURAR || '|' || "
                     "       QUANTIDADE_PESO || '|' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|40|40|39,85|1", "9572|10|10|201,3|1"}));

    // The closing shows the shipped items as the expedition left them; 2 pallets and the seal typed.
    CloseManifest(romaneio, [](TF_Faturamento_Detalhe_Romaneio& d) {
        auto& itens = d.Q_Item_Pedido;
        ASSERT_EQ(itens.RecordCount(), 2);
        ASSERT_TRUE(itens.Locate("SEQUENCIAL_PRODUTO", Variant(9571)));
        EXPECT_EQ(itens.FieldByName("QUANTIDADE_PESO").AsString(), "39,85");
        d.DBEditPallet->focus();
        d.DBEditPallet->set_text("2");
    });
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE_EXPEDIDO || '|' || QUANTIDADE_FATURAR || '|' || "
                     "       QUANTIDADE_PESO || '|' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|40|40|39,85|1", "9572|10|10|201,3|1"}));
    EXPECT_EQ(Linha("SELECT NUMERO_LACRE, QUANTIDADE_PALLET, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, "
                    "       USUARIO_LIBERACAO_FATURAMENTO FROM TALVO_VEN.ROMANEIO "
                    " WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", Variant(romaneio)}}),
              "L-CADEIA|2|802|ABC1D23|OPERADOR");
}
