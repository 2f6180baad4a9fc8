/*
 * Drives the cutting, recovery and discarding of order quantities through the order forms, against
 * a test database. The fixture seeds two orders, and its helpers nest: Corta works inside Abre,
 * which opens order 1 from the list and runs a script while the detail form is up. Handlers for
 * modal forms and the messages to expect are registered before the click that brings them up.
 * Where the stored result matters, Estado reads the item row back after the forms have closed.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"
#include "sales/U_DigitacaoPedidoCorteProduto.h"
#include "sales/U_DigitacaoPedidoListaCortesProdutos.h"

#include <functional>

using namespace platform::ui;

TEST(CorteProduto, ACutMayTakeExactlyWhatTheOriginalQuantityStillAllows)
{
    struct Caso {
        double corte, original, cortado;
        bool excede;
    };
    // The limit is the original less what is already cut, and reaching it exactly is allowed. 10
    // less 6 leaves 4, so 4 passes and 4.001 exceeds; 10 less 10 leaves nothing, so even 1
    // exceeds.
    const Caso casos[] = {{4, 10, 6, false}, {4.001, 10, 6, true}, {10, 10, 0, false}, {0.3, 0.3, 0, false},
                          {1, 10, 10, true}};
    for (const auto& c : casos)
        EXPECT_EQ(U_DigitacaoPedidoCorteProduto::CorteExcedeOriginal(c.corte, c.original, c.cortado), c.excede)
            << c.corte << " of " << c.original << " less " << c.cortado;
}

// Order 1 of today with item 11 of 10 kg of picanha (ordered 10); order 2, of yesterday, with a
// pending cut of 2,5 kg of picanha (average weight 1 kg) and stock of the picanha for 5 units.
class CortesPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        Pedido(1, "A", 0);
        Item(1, 11, 10, 60);
        Pedido(2, "A", 0, platform::text::DateTime(Hoje().Value() - 1));
        Item(2, 21, 7.5, 60);
        // Without a WHERE this gives both seeded items an original of 10, which for item 21 is its
        // 7.5 plus the 2.5 cut below. An item that a test inserts later, such as 12, is not
        // reached by it.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_ORIGINAL = 10");
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_CORTE = 2.5, PESO_MEDIO_ESTOQUE = 1, "
                    "       JUSTIFICATIVA_CORTE = 'Sem estoque' WHERE SEQUENCIAL_ITEM_PEDIDO = 21");
        db.Insert("TALVO_MAT.SALDO_ESTOQUE_COMERCIAL",
                  {{"CODIGO_EMPRESA", 1}, {"CODIGO_MATERIAL", 71}, {"QUANTIDADE", 20}, {"PESO", 30}});
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1");
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
    }
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        Lista();
        // A failed ASSERT returns from Abre alone: the script is then not run, but the calling
        // test goes on to its own checks.
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(d);
            d.exibeMensagem = false;
            d.permiteFechar = true;
            // Cancel comes before Close so that pending edits of the header are dropped; what
            // Estado finds afterwards was stored by the script's own actions.
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
    }
    // Joins quantity, EXPEDIDO, cut, recovered quantity and justification with '|'. NVL turns a
    // missing number into 0 and a missing justification into '-', so an untouched item of 10 reads
    // "10|0|0|0|-". Fractions come back with a decimal comma, as in "12,5".
    std::string Estado(int Item)
    {
        return Valor("SELECT QUANTIDADE || '|' || EXPEDIDO || '|' || NVL(QUANTIDADE_CORTE, 0) || '|' || "
                     "       NVL(QUANTIDADE_RESGATADA, 0) || '|' || NVL(JUSTIFICATIVA_CORTE, '-') "
                     "  FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " +
                     std::to_string(Item))
            .AsString();
    }
    // The cut dialog over order 1's item, with what the script types.
    void Corta(const std::function<void(TF_DigitacaoPedidoCorteProduto&)>& Script)
    {
        // Both lambdas capture by reference, which relies on the forms being run and left before
        // Corta returns.
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            driver.OnModal("F_DigitacaoPedidoCorteProduto", [&](Form& form) {
                Script(static_cast<TF_DigitacaoPedidoCorteProduto&>(form));
                // A script whose cut was accepted may have closed the dialog already; one that
                // ended on a refusal leaves it open.
                if (form.Visible)
                    form.Close();
            });
            d.btnCortarProdutoPedido->Click();
        });
    }
    // Focus moves on from the quantity before the justification is typed, as it would under an
    // operator's hands, so the quantity is left with its text complete. Numbers are typed with a
    // decimal comma.
    static void Digita(TF_DigitacaoPedidoCorteProduto& f, const char* Quantidade, const char* Justificativa)
    {
        f.edtQuantidadeCortar->focus();
        f.edtQuantidadeCortar->set_text(Quantidade);
        f.mmJustificativa->focus();
        f.mmJustificativa->set_text(Justificativa);
    }
};

TEST_F(CortesPedidoTest, TheCutDialogRefusesWhatItMustAndCutsBeyondTheQuantityDownToZero)
{
    // A quantity of 4 beside an original of 10 keeps two bounds apart: the cut is measured against
    // 10, while only 4 is left to take off.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE = 4, QUANTIDADE_CORTE = 0 WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
    Corta([this](TF_DigitacaoPedidoCorteProduto& f) {
        driver.ExpectMessage(MsgDlgType::Information, "A quantidade à cortar deve ser maior que zero!");
        Digita(f, "0", "Falta");
        f.btnCortarProduto->click();
        driver.ExpectMessage(MsgDlgType::Information, "A Justificativa deve ser preenchida!");
        Digita(f, "6", "");
        f.btnCortarProduto->click();
        EXPECT_TRUE(f.mmJustificativa->Focused());
        driver.ExpectMessage(MsgDlgType::Warning, "Operação não permitida! A Quantidade de Corte não pode ser maior que "
                                                  "a Quantidade Original do item do pedido!");
        // Nothing is cut yet, so the bound is 10 - 0 and 10,001 is just past it. The refusal must
        // leave the dialog open for the next attempt.
        Digita(f, "10,001", "Falta");
        f.btnCortarProduto->click();
        EXPECT_TRUE(f.Visible);
        // Within the original quantity but beyond the current one: the item floors at 0 and ships.
        Digita(f, "6", "   ");
        f.btnCortarProduto->click();
    });
    // 4 - 6 would be negative and is stored as 0, yet the cut is recorded in full as 6. The three
    // blanks at the end show that a justification of spaces is accepted and kept as typed.
    EXPECT_EQ(Estado(11), "0|1|6|0|   ");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.RPL_MODO_REPLICACAO").AsInteger(), 0) << "replication mode is off again";
    // With 6 of 10 already cut, 4 is the last amount allowed. The stored cut adds up to 10, the
    // quantity stays at 0 and the new justification replaces the earlier one.
    Corta([](TF_DigitacaoPedidoCorteProduto& f) {
        Digita(f, "4", "Resto");
        f.btnCortarProduto->click();
    });
    EXPECT_EQ(Estado(11), "0|1|10|0|Resto") << "the exact rest of the original quantity is accepted";
}

TEST_F(CortesPedidoTest, TheCutDialogsFiguresAndLabelsDoNotOverlap)
{
    Corta([](TF_DigitacaoPedidoCorteProduto& f) {
        auto* painel = dynamic_cast<Control*>(f.FindComponent("pnCorte"));
        ASSERT_NE(painel, nullptr);
        const std::vector<Control*>& controles = painel->Controls();
        // j starts after i, so each pair is compared once and no control with itself.
        for (size_t i = 0; i < controles.size(); ++i)
            for (size_t j = i + 1; j < controles.size(); ++j) {
                const Control& a = *controles[i];
                const Control& b = *controles[j];
                // Two rectangles overlap only if they do so on both axes. The comparisons are
                // strict, so edges may touch: a label from 0 to 100 and a field starting at 100
                // pass.
                EXPECT_FALSE(a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
                             b.Top < a.Top + a.Height)
                    << a.Name() << " and " << b.Name();
            }
    });
}

TEST_F(CortesPedidoTest, AnItemWithExpeditionLotsCannotBeCut)
{
    db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 1},
                                              {"SEQUENCIAL_ITEM_PEDIDO", 11}});
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Information, "ATENÇÃO: O produto 71 - Picanha encontra-se em expedição! Não "
                                                      "será possível realizar o corte de produtos.");
        // No handler for the cut dialog is registered here: the lot row of item 11 has to stop the
        // click before that dialog opens.
        EXPECT_THROW(d.btnCortarProdutoPedido->Click(), platform::db::EAbort);
    });
    EXPECT_EQ(Estado(11), "10|0|0|0|-");
}

TEST_F(CortesPedidoTest, ARecoveredCutIsAddedOnceToOneItemOfTheOrderAndLeavesThePendingList)
{
    // A second item of the same order, so that a recovery adding its quantity to more than one
    // item would show up.
    Item(1, 12, 5, 60);
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoListaCortesProdutos", [this](Form& form) {
            auto& l = static_cast<TF_DigitacaoPedidoListaCortesProdutos&>(form);
            ASSERT_EQ(l.Q_Pendentes.RecordCount(), 1);
            EXPECT_EQ(l.Q_Pendentes.FieldByName("QTDE_CORTE").AsInteger(), 3) << "2,5 kg of 1 kg units round up";
            // The value follows the kilos and not the rounded units: 2.5 x 60 = 150, where 3 units
            // would give 180.
            EXPECT_DOUBLE_EQ(l.Q_Pendentes.FieldByName("VALOR_TOTAL_ITEM").AsFloat(), 150) << "a product sold by the kilo";
            driver.ExpectMessage(MsgDlgType::Warning, "Não há itens selecionados para recuperar!");
            l.btnRecuperar->click();
            l.btnSelecionarTodos->click();
            l.btnRecuperar->click();
        });
        d.btnListaCortesProdutos->Click();
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 12.5) << "the record reads its items again";
    });
    // Item 11 takes the whole recovered amount, 10 + 2.5, and item 12 keeps its 5.
    EXPECT_EQ(Estado(11), "12,5|0|0|0|-");
    EXPECT_EQ(Estado(12), "5|0|0|0|-");
    // The source item keeps its quantity and its cut; only the recovered quantity rises to 2.5. It
    // now equals the cut, so nothing is pending and the list opened next is empty.
    EXPECT_EQ(Estado(21), "7,5|0|2,5|2,5|Sem estoque");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoListaCortesProdutos", [](Form& form) {
            auto& l = static_cast<TF_DigitacaoPedidoListaCortesProdutos&>(form);
            EXPECT_TRUE(l.Q_Pendentes.IsEmpty());
            EXPECT_FALSE(l.btnRecuperar->Enabled);
            form.Close();
        });
        d.btnListaCortesProdutos->Click();
    });
}

TEST_F(CortesPedidoTest, ADiscardedCutMovesToTheDiscardedListAndMyOrderShowsOnlyTheRecordsCuts)
{
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoListaCortesProdutos", [this](Form& form) {
            auto& l = static_cast<TF_DigitacaoPedidoListaCortesProdutos&>(form);
            // Choice 1 limits the list to the order being edited and choice 0 goes back to the
            // wider one. The only cut belongs to order 2, so it vanishes and returns.
            l.rdgTipoFiltro->select_item(1);
            EXPECT_TRUE(l.Q_Pendentes.IsEmpty()) << "the cut is of another order of the customer";
            l.rdgTipoFiltro->select_item(0);
            ASSERT_EQ(l.Q_Pendentes.RecordCount(), 1);
            // Nothing is selected yet, so inverting selects the single row.
            l.btnInverterSelecao->click();
            driver.ExpectMessage(MsgDlgType::Confirmation,
                                 "Os itens selecionados serão descartados e não aparecerão mais como corte a ser "
                                 "resgatado. Confirma Operação?",
                                 mrYes);
            l.btnDescartar->click();
            EXPECT_TRUE(l.Q_Pendentes.IsEmpty());
            ASSERT_EQ(l.Q_Descartados.RecordCount(), 1);
            EXPECT_EQ(l.Q_Descartados.FieldByName("USUARIO_DESCARTE").AsString(), "OPERADOR");
            form.Close();
        });
        d.btnListaCortesProdutos->Click();
    });
}
