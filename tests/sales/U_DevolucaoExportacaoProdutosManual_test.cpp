/*
 * Opens the manual export form on seeded orders and checks what it shows and what it writes back
 * to the order items. Each test first decides, through TALVO.CLAUSULA_IN, whether an order belongs
 * to the run, and only then calls Abre, because the form picks its order while opening. Quantities
 * are typed through the form's own query but mostly read back with separate SQL, so a value that
 * never left the grid fails the check.
 */
#include "tests/core/CoreFixture.h"

#include "platform/db/Dataset.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_DevolucaoExportacaoProdutosManual.h"

#include <memory>

namespace {

// Order 700 of the return run (key 0) with two items; order 701 is not in the run.
class ExportacaoManualTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 21}, {"RAZAO_SOCIAL", "Açougue Ltda"}});
        for (int pedido : {700, 701})
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21}});
        // Product 71 gets code 1071, so a lookup by code with the item's 71 would find no
        // description.
        for (int p : {71, 72}) {
            // The order items hold the product's key, not its code.
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", p}, {"CODIGO_PRODUTO", p + 1000},
                                            {"DESCRICAO", p == 71 ? "Alcatra" : "Fraldinha"},
                                            {"DESCRICAO_FATURAMENTO", "Corte"}});
            // Quantities start at zero, so the 12 and 3 found later can only come from the form.
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 700}, {"SEQUENCIAL_ITEM_PEDIDO", p}, {"SEQUENCIAL_PRODUTO", p},
                                                {"QUANTIDADE_EXPEDIDO", 0}, {"QUANTIDADE_FATURAR", 0}});
        }
    }
    void TearDown() override
    {
        // The form goes first, while the fixture it was opened on is still standing.
        form.reset();
        driver.Verify();
        CoreTest::TearDown();
    }
    void Abre()
    {
        form.reset(new TF_DevolucaoExportacaoProdutosManual(nullptr));
        form->Show();
    }
    std::string Coluna(const std::string& Sql)
    {
        // Joins the first column of each row with commas; no rows give an empty string.
        std::string out;
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }

    platform::ui::ScriptedDriver driver;
    std::unique_ptr<TF_DevolucaoExportacaoProdutosManual> form;
};

TEST_F(ExportacaoManualTest, TheShippedQuantityIsAlsoTheOneToBill)
{
    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", 700}});
    Abre();
    EXPECT_EQ(form->EditPedido->Value(), 700);
    EXPECT_EQ(form->LabelCliente->Caption, "Açougue Ltda");
    auto& itens = form->Q_Item_Pedido;
    ASSERT_EQ(itens.RecordCount(), 2);
    EXPECT_EQ(itens.FieldByName("DESCRICAO").AsString(), "Alcatra") << "a descrição do produto";
    itens.Edit();
    itens.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(12);
    itens.FieldByName("QUANTIDADE_PESO").SetAsFloat(30.5);
    // Leaving the row is what posts the edit; the test never sets QUANTIDADE_FATURAR itself.
    itens.Next();
    EXPECT_EQ(Coluna("SELECT QUANTIDADE_EXPEDIDO || '/' || QUANTIDADE_PESO || '/' || QUANTIDADE_FATURAR "
                     "FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 71"),
              "12/30,5/12");
    // The grid never gains a row; an order that does not exist leaves the grid as it is.
    itens.Append();
    EXPECT_EQ(itens.RecordCount(), 2);
    form->EditPedido->SetValue(999);
    form->EditPedidoExit();
    EXPECT_EQ(itens.RecordCount(), 2);
    // A row left in edit is written on close.
    itens.Edit();
    // The cursor is still on item 72, so the 3 lands there.
    itens.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(3);
    form->Close();
    EXPECT_EQ(Coluna("SELECT QUANTIDADE_FATURAR FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 72"), "3");
}

TEST_F(ExportacaoManualTest, WithoutAnOrderOfTheRunItOpensOnZero)
{
    Abre();
    EXPECT_EQ(form->EditPedido->Value(), 0);
    EXPECT_FALSE(form->Q_Item_Pedido.Active());
}

}
