/*
 * Runs three billing windows against the demo data: the split by quantity, the split by weight and
 * the manual note. Each test puts the console on its manifest with Atual, creates a window from
 * that console and types a customer as a user would. The results are then read from the window's
 * own queries. Scripted answers have to be registered before the action that needs them.
 */
#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_DistribuicaoZidovuvePeso.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Gera_Nota_Saida.h"
#include "billing/U_Gera_Nota_Saida_Produto.h"
#include "tests/core/CoreFixture.h"

#include "hostdb/HostDb.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The demo's dealer manifests: 5001 split by quantity, 5002 by weight, 5003 billed by hand.
class DemoDistribuicaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Needs the session that CoreTest has just prepared, and must run before the console
        // searches for manifests.
        hostdb::LoadDemo(db.Session());
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        // Fills the manifest query; without rows Atual would find nothing to move to.
        console->B_Localiza->Click();
    }
    void TearDown() override
    {
        // The window was created from the console, so it is released first.
        janela.reset();
        console.reset();
        CoreTest::TearDown();
    }
    void Atual(int romaneio)
    {
        // The assertion only returns from this helper; a test goes on after a failure here, on
        // whichever manifest was current.
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio))) << romaneio;
    }
    static void Digita(CustomEdit* edit, const std::string& texto, Control* proximo)
    {
        // Setting the text alone does not leave the edit. Moving the focus to the next control
        // does, and that is when the customer or product typed is looked up.
        edit->focus();
        edit->set_text(texto);
        proximo->focus();
    }
    std::string Coluna(platform::db::Dataset& d, const std::string& campo)
    {
        std::string texto;
        // Adds a space after each value, the last one included, so expected texts end in a space:
        // 5510 and 5511 give "5510 5511 ". The loop leaves the dataset at its end.
        for (d.First(); !d.Eof(); d.Next())
            texto += d.FieldByName(campo).AsString() + " ";
        return texto;
    }
    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
    Owned<Form> janela;
};

}

TEST_F(DemoDistribuicaoTest, TheDealerManifestOffersTheSplitAndRefusesTheBlockedCustomer)
{
    Atual(5001);
    console->AtualizaBotoesRomaneio();
    EXPECT_TRUE(console->b_distribuir->Visible);
    janela.reset(CriaDistribuicaoZidovuve(console.get()));
    janela->Show();
    // The cast is unchecked and relies on the creator function above returning exactly this class.
    auto& w = static_cast<TF_DistribuicaoZidovuve&>(*janela);
    // Announced before the typing, because the message appears while Digita moves the focus.
    driver.ExpectMessage(MsgDlgType::Error, U_DistribuicaoZidovuve::kClienteRecusado);
    Digita(w.Edit_Cliente, "5103", w.Edit_Condicao);
    // Confirms that the refusal was shown before the second customer is tried.
    driver.Verify();
    Digita(w.Edit_Cliente, "5102", w.Edit_Condicao);
    EXPECT_EQ(w.Label_Cliente->Caption, "Pantanal");
    // 20 ribs plus two of each of the two kits, and the kits' picanhas.
    EXPECT_EQ(Coluna(w.Q_Produto, "CODIGO_PRODUTO") + "/ " + Coluna(w.Q_Produto, "QUANTIDADE"), "5510 5511 / 24 2 ");
}

TEST_F(DemoDistribuicaoTest, TheWeightSplitListsTheRibsByTheirLotWeights)
{
    Atual(5002);
    janela.reset(CriaDistribuicaoZidovuvePeso(console.get()));
    janela->Show();
    auto& w = static_cast<TF_DistribuicaoZidovuvePeso&>(*janela);
    Digita(w.Edit_Cliente, "5101", w.Edit_Condicao);
    // In product order; one product's lot weights in any order.
    EXPECT_EQ(Coluna(w.Q_Produto, "CODIGO_PRODUTO"), "5510 5510 5512 ");
    std::vector<std::string> pesos;
    for (w.Q_Produto.First(); !w.Q_Produto.Eof(); w.Q_Produto.Next())
        pesos.push_back(w.Q_Produto.FieldByName("CODIGO_PRODUTO").AsString() + "/" +
                        w.Q_Produto.FieldByName("PESO_DISTRIBUICAO").AsString());
    // Sorting the product and weight pairs as text removes the dependence on lot order, so
    // 5510/480 comes before 5510/500 however the rows arrived.
    std::sort(pesos.begin(), pesos.end());
    EXPECT_EQ(pesos, (std::vector<std::string>{"5510/480", "5510/500", "5512/228"}));
}

TEST_F(DemoDistribuicaoTest, TheManualNoteTakesTheWeighedRibs)
{
    Atual(5003);
    janela.reset(CriaGeraNotaSaida(console.get()));
    janela->Show();
    auto& w = static_cast<TF_Gera_Nota_Saida&>(*janela);
    Digita(w.Edit_Cliente, "5101", w.Edit_Categoria);
    // Registered before the click, since the modal window opens inside it. The script enters the
    // product, moves to the quantity so the product is taken, and saves.
    driver.OnModal("TF_Gera_Nota_Saida_Produto", [](Form& f) {
        auto& d = static_cast<TF_Gera_Nota_Saida_Produto&>(f);
        Digita(d.DBEdit_Produto, "5510", d.DBEdit_Quantidade);
        d.B_Grava->click();
    });
    w.b_executa->click();
    driver.Verify();
    // The first rib item: ten boxes of 50 kg less half a kilo each.
    EXPECT_EQ(Coluna(w.Q_Item_Saida, "PESO"), "495 ");
    // One lot row is marked for each of the ten boxes, which shows that the weighing was also
    // recorded in the database.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE DISTRIBUIDO = 1").rows[0][0].AsInteger(), 10);
}
