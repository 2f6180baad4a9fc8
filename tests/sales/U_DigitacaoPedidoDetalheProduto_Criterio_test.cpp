/*
 * Drives the shipping criteria of an order item, and its slaughter destination and sales order,
 * through the buttons and exit handlers of the item form. The forms nest: the list opens the
 * order, the order opens the item, and Criterio opens the criterion's sub-form on top. Each
 * handler is registered before the click that opens its form and runs inside that click. Results
 * are mostly read back by SQL, so a check sees what was stored and not just what the grid shows;
 * after a direct change to the table a script calls ReabreCriterioExpedicao, so that the form's
 * list matches again.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"
#include "sales/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include <functional>

using namespace platform::ui;

// Item 11 of order 1: 10 units of picanha, with production-date criteria 1 (4 units) and 2 (5).
class CriterioItemTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // Without a WHERE the minimum becomes zero on every row, so the one-item order can't fall
        // below it.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        Pedido(1, "A", 0);
        Item(1, 11, 10, 60);
        // Counted by unit, the item's criteria are measured against its 10 units.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U' WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
        // 4 and 5 make 9 of the 10 units, so one more unit fits and two do not.
        for (const auto& [id, quantidade] : {std::pair{1, 4}, {2, 5}})
            db.Insert("TALVO_VEN.CRITERIO_EXPEDICAO",
                      {{"ID_CRITERIO_EXPEDICAO", id}, {"SEQUENCIAL_ITEM_PEDIDO", 11}, {"QUANTIDADE", quantidade},
                       {"DATA_INICIAL", Variant(Hoje() - 3)}, {"DATA_FINAL", Variant(Hoje())}, {"CRITERIO", "P"},
                       {"AUTOMATICO", 0}});
        // Keys 1 and 2 were written by hand; restarting the sequence at 11 keeps new keys clear of
        // them and lets a test foretell them.
        db->Execute("DROP SEQUENCE TALVO_VEN.SQ_CRITERIO_EXPEDICAO");
        db->Execute("CREATE SEQUENCE TALVO_VEN.SQ_CRITERIO_EXPEDICAO START WITH 11");
    }
    void AbreItem(const std::function<void(TF_DigitacaoPedidoDetalheProduto&)>& Script)
    {
        Lista();
        // The alter button works on the current row, so the list has to stand on order 1 before it
        // is clicked.
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
        driver.OnModal("F_DigitacaoPedidoDetalhe", [this, Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            // Registered while the order form is open, since only that form's alter button opens
            // the item.
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [Script](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                Script(item);
                // A script may have closed the form itself, and then there is nothing left to
                // click.
                if (item.Visible)
                    item.B_Sair->click();
            });
            d.B_Altera->click();
            // The flags are set and the order's edit is cancelled before Close, so that leaving
            // the order finds nothing pending.
            d.exibeMensagem = false;
            d.permiteFechar = true;
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
    }
    // The sub-form opened by the button takes the quantity and saves; a refusal is answered and the form left.
    void Criterio(Button* Abre, const char* Quantidade, const char* Recusa)
    {
        driver.OnModal("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [this, Quantidade, Recusa](Form& form) {
            auto& sub = static_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao&>(form);
            sub.DBEdit4->focus();
            sub.DBEdit4->set_text(Quantidade);
            // A null refusal means the save must succeed, and the sub-form then needs no closing
            // here.
            if (Recusa == nullptr) {
                sub.B_Grava->click();
                return;
            }
            driver.ExpectMessage(MsgDlgType::Warning, Recusa);
            EXPECT_THROW(sub.B_Grava->Click(), platform::db::EAbort);
            // The refused record is still being edited, so closing asks whether to save; No drops
            // it and the table stays as it was.
            driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
            form.Close();
        });
        Abre->Click();
    }
    std::string Quantidades()
    {
        // Sorted by quantity, the text doesn't depend on the order of insertion: criteria of 5 and
        // 4 units read as 4,5.
        return Valor("SELECT LISTAGG(QUANTIDADE, ',') WITHIN GROUP (ORDER BY QUANTIDADE) "
                     "FROM TALVO_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = 11")
            .AsString();
    }
};

TEST_F(CriterioItemTest, AUnitItemsCriteriaNeverExceedItsUnits)
{
    // One text serves both refusals below, because both add up to 11: 4 + 5 + 2 when adding, 4 + 7
    // when altering.
    const char* excede = "Quantidade do critério(11) deve ser menor ou igual a quantidade do Pedido(10)!!\r\r"
                         "Obs: Aqui é considerado a quantidade da composição do produto.";
    AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        // The stored criteria set the kind, and while there are any the choice is locked: the
        // button is checked but disabled.
        EXPECT_FALSE(item.RBDataProducao->Enabled);
        EXPECT_TRUE(item.RBDataProducao->Checked());
        Criterio(item.B_Adiciona, "2", excede);
        EXPECT_EQ(Quantidades(), "4,5");
        // The refused criterion spent key 11.
        Criterio(item.B_Adiciona, "1", nullptr);
        EXPECT_EQ(Quantidades(), "1,4,5");
        // Reads kind P, key 12 and no lot as P12-. The key is 12 because the refused attempt had
        // already drawn 11 from the sequence.
        EXPECT_EQ(Valor("SELECT CRITERIO || ID_CRITERIO_EXPEDICAO || NVL(NUMERO_LOTE, '-') FROM TALVO_VEN.CRITERIO_EXPEDICAO "
                        " WHERE QUANTIDADE = 1").AsString(),
                  "P12-");
        // Back to 4 and 5 units; the row is deleted behind the form's back, so the list is read
        // again before Locate uses it.
        db->Execute("DELETE FROM TALVO_VEN.CRITERIO_EXPEDICAO WHERE QUANTIDADE = 1");
        item.ReabreCriterioExpedicao();
        ASSERT_TRUE(item.Q_CriterioExpedicao.Locate("ID_CRITERIO_EXPEDICAO", {Variant(2)}));
        // The criterion's old 5 units don't count when it is altered: 4 + 7 is 11 and is refused,
        // while 4 + 6 below is exactly 10 and passes.
        Criterio(item.B_Altera, "7", excede);
        EXPECT_EQ(Quantidades(), "4,5");
        ASSERT_TRUE(item.Q_CriterioExpedicao.Locate("ID_CRITERIO_EXPEDICAO", {Variant(2)}));
        Criterio(item.B_Altera, "6", nullptr);
        EXPECT_EQ(Quantidades(), "4,6");
    });
}

TEST_F(CriterioItemTest, ALotCriterionKeepsNoDatesAndAutomaticCriteriaStayAsTheyAre)
{
    // Deleted before the form opens, so that the kind of criterion can be chosen.
    db->Execute("DELETE FROM TALVO_VEN.CRITERIO_EXPEDICAO");
    AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        EXPECT_TRUE(item.RBDataProducao->Enabled);
        // With the production date unchecked the criterion goes by lot, and the sub-form hides its
        // date panel.
        item.RBDataProducao->SetChecked(false);
        item.AtualizaColunasCriterio();
        driver.OnModal("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [this](Form& form) {
            auto& sub = static_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao&>(form);
            EXPECT_FALSE(sub.pnlData->Visible);
            sub.DBEdit4->focus();
            sub.DBEdit4->set_text("3");
            // The first save fails for lack of a lot but leaves the sub-form open, so the lot is
            // typed and the same record saved.
            driver.ExpectMessage(MsgDlgType::Information, "Número do Lote dev ser Preenchido.");
            EXPECT_THROW(sub.B_Grava->Click(), platform::db::EAbort);
            sub.DBEdit1->focus();
            sub.DBEdit1->set_text("L-77");
            sub.B_Grava->click();
        });
        item.B_Adiciona->Click();
        // Kind L, lot L-77 and a null start date, shown as a dash, make LL-77-.
        EXPECT_EQ(Valor("SELECT CRITERIO || NUMERO_LOTE || NVL(TO_CHAR(DATA_INICIAL), '-') FROM TALVO_VEN.CRITERIO_EXPEDICAO")
                      .AsString(),
                  "LL-77-");
        // The first stored criterion locks the kind again; for a lot neither date button is
        // checked.
        EXPECT_FALSE(item.RBDataProducao->Enabled);
        EXPECT_FALSE(item.RBDataProducao->Checked() || item.RbDataValidade->Checked());
        EXPECT_EQ(item.DBGrid1->VisibleColumns().size(), 1u);
        // The flag is changed in the table, so the list must be read again before the buttons can
        // see it.
        db->Execute("UPDATE TALVO_VEN.CRITERIO_EXPEDICAO SET AUTOMATICO = 1");
        item.ReabreCriterioExpedicao();
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Critério de Expedição incluido automaticamente, não será possível Alterar !", mrYes);
        item.B_Altera->Click();
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Critério de Expedição incluido automaticamente, não será possível Excluir !", mrYes);
        item.B_Exclui->Click();
        EXPECT_EQ(Quantidades(), "3");
        // A campaign on the item blocks adding as well: the warning comes, no sub-form opens and
        // the quantities stay.
        item.MainTable->FieldByName("ID_CAMPANHA_FIFO").SetAsFloat(5);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Para a campanha FIFO o critério de Expedição será incluido automaticamente!", mrYes);
        item.B_Adiciona->Click();
        EXPECT_EQ(Quantidades(), "3");
    });
}

// Without criteria, altering types a new one and deleting asks, fails on the empty list and still
// reads the list again.
TEST_F(CriterioItemTest, OnAnItemWithoutCriteriaAlteringTypesANewOneAndDeletingAsksAndReopens)
{
    db->Execute("DELETE FROM TALVO_VEN.CRITERIO_EXPEDICAO");
    AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        Criterio(item.B_Altera, "2", nullptr);
        EXPECT_EQ(Quantidades(), "2");
        db->Execute("DELETE FROM TALVO_VEN.CRITERIO_EXPEDICAO");
        item.ReabreCriterioExpedicao();
        // Set to 0 by hand, so that the 1 found after the failed delete can only have been written
        // during it.
        item.criterio = 0;
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
        EXPECT_THROW(item.B_Exclui->Click(), platform::db::DatabaseError);
        EXPECT_EQ(item.criterio, 1);
        EXPECT_TRUE(item.Q_CriterioExpedicao.Active());
    });
}

TEST_F(CriterioItemTest, AnInactiveOrUnknownDestinationIsRefusedAndCleared)
{
    db.Insert("TALVO_PEC.DESTINO_ABATE", {{"ID_DESTINO_ABATE", 1}, {"DESCRICAO", "Mercado Interno"}, {"ATIVO", 1}});
    db.Insert("TALVO_PEC.DESTINO_ABATE", {{"ID_DESTINO_ABATE", 2}, {"DESCRICAO", "Mercado Antigo"}, {"ATIVO", 0}});
    AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        auto& id = item.MainTable->FieldByName("ID_DESTINO_ABATE");
        auto& descricao = item.MainTable->FieldByName("DESCRICAO_DESTINO_ABATE");
        id.SetAsFloat(1);
        item.dbedtDestinoAbateExit();
        EXPECT_EQ(descricao.AsString(), "Mercado Interno");
        // 2 exists but is inactive and 3 doesn't exist; both get the same message.
        for (int codigo : {2, 3}) {
            id.SetAsFloat(codigo);
            driver.ExpectMessage(MsgDlgType::Warning, "Destino Abate não cadastrado ou inativo!");
            // The refusal stops the exit, so the focus stays on the edit.
            EXPECT_THROW(item.dbedtDestinoAbateExit(), platform::db::EAbort) << codigo;
            EXPECT_TRUE(id.IsNull()) << codigo;
        }
        // The refusal emptied the id, and an empty id passes without a message and leaves no
        // description.
        item.dbedtDestinoAbateExit();
        EXPECT_TRUE(descricao.IsNull());
    });
}

TEST_F(CriterioItemTest, DeletingAsksFirstAndTheSalesOrderSwitchClearsTheOrder)
{
    db.Insert("TALVO_VEN.ORDEM_VENDA", {{"ID_ORDEM_VENDA", 7}, {"DESCRICAO", "Contrato Sete"}});
    AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        // No comes first, because Yes deletes criterion 1, which both rounds have to locate; only
        // its 4 units go.
        for (const auto& [resposta, restam] : {std::pair{mrNo, "4,5"}, {mrYes, "5"}}) {
            ASSERT_TRUE(item.Q_CriterioExpedicao.Locate("ID_CRITERIO_EXPEDICAO", {Variant(1)}));
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", resposta);
            item.B_Exclui->Click();
            EXPECT_EQ(Quantidades(), restam);
            EXPECT_EQ(item.Q_CriterioExpedicao.RecordCount(), resposta == mrNo ? 2 : 1);
        }
        auto& ordem = item.MainTable->FieldByName("ID_ORDEM_VENDA");
        auto& descricao = item.MainTable->FieldByName("DESC_ORDEM_VENDA");
        // An unknown sales order is not refused as a destination is: the exit passes and only the
        // description stays empty.
        ordem.SetAsFloat(8);
        item.DBEdit9Exit();
        EXPECT_TRUE(descricao.IsNull());
        ordem.SetAsFloat(7);
        item.DBEdit9Exit();
        EXPECT_EQ(descricao.AsString(), "Contrato Sete");
        // Checking the box runs its handler, which empties the order and its description and
        // disables the edit.
        item.DBCheckBox2->SetChecked(true);
        EXPECT_TRUE(ordem.IsNull());
        EXPECT_TRUE(descricao.IsNull());
        EXPECT_FALSE(item.DBEdit9->Enabled);
        item.DBCheckBox2->SetChecked(false);
        EXPECT_TRUE(item.DBEdit9->Enabled);
    });
}

TEST_F(CriterioItemTest, OnlyAUserWhoSeesShippingCriteriaGetsTheirTab)
{
    // The values are spliced into the UPDATE as text, which is how NULL gets in; it counts as no.
    const std::pair<const char*, bool> casos[] = {{"1", true}, {"0", false}, {"NULL", false}};
    for (const auto& [valor, aba] : casos) {
        // Every employee is changed, so it doesn't matter which one is logged in; the form is
        // opened anew for each value because the tabs are settled on opening.
        db->Execute(std::string("UPDATE TALVO_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = ") + valor);
        AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
            EXPECT_EQ(item.TabSheet2->TabVisible, aba) << valor;
            EXPECT_TRUE(item.TabSheet1->TabVisible) << valor;
        });
    }
}
