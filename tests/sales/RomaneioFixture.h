/*
 * Extends the order-entry fixture with three closed orders and with helpers that open a manifest
 * window from the order list. Control runs from the list, where rows are ticked, through
 * B_Carregamento to the modal window, inside which the test's script runs. Seleciona ticks rows in
 * a grid, Pedidos reads a query's orders, and Carga reads the stored outcome from the database.
 */
#pragma once

#include "tests/sales/PedidoFixture.h"

#include "platform/ui/Keys.h"
#include "sales/U_AdicionaPedidoRomaneio.h"

#include <functional>
#include <string>
#include <vector>

// Orders 1 to 3, closed, of 2.000,00 each, grouped by sales region; a user who may build
// manifests; the company delivers in the reverse of the loading order.
class RomaneioPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_GERAR_ROM_TELA_PEDIDO = 1");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'R', UTILIZA_ORDEM_ENTREGA = 1, "
                    "       UTILIZA_ORDEM_CARREGAMENTO = 0, VALIDAR_TIPO_FRETE_ROMANEIO = 1");
        for (int pedido : {1, 2, 3}) {
            Pedido(pedido, "A", 1);
            Item(pedido, 10 + pedido, 20, 100);
        }
        // Reaches only the orders that exist by now, 1 to 3; an order added later with Pedido gets
        // no delivery date.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET DATA_ENTREGA = DATA_EMISSAO + 1");
    }
    // "&Gerar Romaneio" with the list's orders Escolhidos ticked with Ctrl; the script runs in the window.
    void Gera(const std::vector<int>& Escolhidos, const std::function<void(TF_AdicionaPedidoRomaneio&)>& Script)
    {
        Abre<TF_AdicionaPedidoRomaneio>("F_AdicionaPedidoRomaneio", Escolhidos, Script);
    }
    // Nome must be the form name that belongs to Janela, because the handler casts the form
    // without a check.
    template <class Janela>
    void Abre(const std::string& Nome, const std::vector<int>& Escolhidos, const std::function<void(Janela&)>& Script)
    {
        Lista();
        // Locate makes the order current so that RecNo gives its row, and Ctrl adds that row to
        // those already ticked.
        for (int pedido : Escolhidos) {
            ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(pedido)}));
            lista->view_Pedido->select_row(lista->MainTable.RecNo(), platform::ui::ssCtrl);
        }
        driver.OnModal(Nome, [Script](platform::ui::Form& form) {
            Script(static_cast<Janela&>(form));
            if (form.ModalResult == 0)
                form.Close();
        });
        lista->B_Carregamento->Click();
    }
    static std::vector<int> Pedidos(platform::db::Query& q)
    {
        std::vector<int> pedidos;
        // A closed query gives an empty list, the same as an open one without rows; tests check
        // Active to tell them apart.
        if (!q.Active())
            return pedidos;
        for (q.First(); !q.Eof(); q.Next())
            pedidos.push_back(static_cast<int>(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger()));
        return pedidos;
    }
    static void Seleciona(platform::ui::DBGrid& Grade, platform::db::Query& q, const std::vector<int>& Escolhidos)
    {
        // Adds to the present selection without clearing it. A failed ASSERT leaves this helper
        // only, and the test goes on.
        for (int pedido : Escolhidos) {
            ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", {Variant(pedido)}));
            Grade.select_row(q.RecNo(), platform::ui::ssCtrl);
        }
    }
    std::string Carga()
    {
        // Writes each order as key:manifest:position, so "1:4001:2,2:-:0" means order 1 second in
        // manifest 4001 and order 2 in none.
        std::string texto;
        for (const auto& linha : db->Execute("SELECT SEQUENCIAL_PEDIDO || ':' || NVL(TO_CHAR(SEQUENCIAL_ROMANEIO), '-') || ':' || "
                                             "       NVL(ORDEM_CARREGAMENTO, 0) FROM TALVO_VEN.PEDIDO ORDER BY SEQUENCIAL_PEDIDO")
                                     .rows)
            texto += (texto.empty() ? "" : ",") + linha.at(0).AsString();
        return texto;
    }
};
