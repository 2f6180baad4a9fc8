/*
 * Checks two parts of the order item form against seeded tables: the FIFO campaign of an item and
 * its billing page. The fixture writes the campaigns and an order; a test then opens the form
 * through AbreItem, writes fields of the form's dataset and calls the exit handlers by hand. The
 * script runs inside the modal handler, while the order and item forms are open, so checks on the
 * form belong in the lambda. Rows that decide how the form opens have to be written before
 * AbreItem.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include <functional>

using namespace platform::ui;

namespace {

// Campaign 5 of company 1 takes picanha (71) for agent 11 on table 31 and runs over today;
// campaign 6 takes it too but ended yesterday; campaign 7 takes only the fraldinha (72).
class CampanhaItemTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        // The base has to run first: the UPDATE after it only reaches rows that are already there.
        DigitacaoPedidoTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        // 72 serves as material code, product code and product key at once, so a test can write 72
        // wherever one of the three is asked for.
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 72}, {"NOME", "Fraldinha"}, {"TIPO_MATERIAL", "P"}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_PRODUTO", 72}, {"DESCRICAO", "Fraldinha"},
                                        {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_MATERIAL", 72}, {"SEQUENCIAL_LINHA", 81}});
        // Dates are day numbers, so adding 10 moves ten days on, and the windows follow the day
        // the test runs.
        const double hoje = Hoje().Value();
        const std::tuple<int, const char*, double, double, int> campanhas[] = {
            {5, "Picanha do mês", hoje - 10, hoje + 10, 71},
            {6, "Picanha da semana passada", hoje - 8, hoje - 1, 71},
            {7, "Fraldinha", hoje - 2, hoje + 2, 72},
        };
        // All three campaigns get agent 11 and table 31, so only their dates and product can tell
        // them apart.
        for (const auto& [id, descricao, inicio, fim, produto] : campanhas) {
            db.Insert("TALVO_VEN.CAMPANHA_FIFO", {{"ID_CAMPANHA_FIFO", id}, {"CODIGO_EMPRESA", 1}, {"DESCRICAO", descricao},
                                                  {"DATA_VIGENCIA_INICIAL", Variant(platform::text::DateTime(inicio))},
                                                  {"DATA_VIGENCIA_FINAL", Variant(platform::text::DateTime(fim))}});
            db.Insert("TALVO_VEN.CAMPANHA_FIFO_ITEM", {{"ID_CAMPANHA_FIFO", id}, {"SEQUENCIAL_PRODUTO", produto}});
            db.Insert("TALVO_VEN.CAMPANHA_FIFO_REPRESENTANTE", {{"ID_CAMPANHA_FIFO", id}, {"CODIGO_REPRESENTANTE", 11}});
            db.Insert("TALVO_VEN.CAMPANHA_FIFO_TABELA_PRECO", {{"ID_CAMPANHA_FIFO", id}, {"SEQUENCIAL_TABELA_PRECO", 31}});
        }
        // The order starts without items; a test that opens an existing one adds it with Item
        // first.
        Pedido(1, "A", 0);
    }
    // The item form over order 1: a new item, or its item 11 when Existente.
    void AbreItem(bool Existente, const std::function<void(TF_DigitacaoPedidoDetalheProduto&)>& Script)
    {
        AbreRegistro(false, [&](TF_DigitacaoPedidoDetalhe& d) {
            // Registered before the click below, because the click opens the item form modally and
            // returns only after this handler has closed it.
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                Script(item);
                // The item row is cancelled before the form closes, so what the script typed is
                // dropped and not stored.
                d.Q_Item_Pedido.Cancel();
                item.Close();
            });
            if (Existente)
                d.B_Altera->click();
            else
                d.B_Adiciona->click();
        });
        driver.Verify();
    }
    static void Produto(TF_DigitacaoPedidoDetalheProduto& item, int Codigo)
    {
        item.MainTable->FieldByName("CODIGO_PRODUTO").SetAsFloat(Codigo);
        // Writing the field moves no focus, so the exit handler that looks the product up is
        // called by hand.
        item.Codigo_ProdutoExit();
    }
};

}

TEST_F(CampanhaItemTest, TheCampaignPanelShowsOnlyForAProductACampaignOfTheOrderTakes)
{
    AbreItem(false, [&](TF_DigitacaoPedidoDetalheProduto& item) {
        EXPECT_FALSE(item.PnlItemPedidoCampanhaFIFO->Visible);
        Produto(item, 71);
        EXPECT_TRUE(item.PnlItemPedidoCampanhaFIFO->Visible);
        // Campaign 5 leaves the agent: no campaign of the order takes the picanha any more.
        db->Execute("DELETE FROM TALVO_VEN.CAMPANHA_FIFO_REPRESENTANTE WHERE ID_CAMPANHA_FIFO = 5");
        // The item is given campaign 5 after the agent's row is gone, so the null checked below
        // shows that the product's exit clears a campaign that no longer fits.
        item.MainTable->FieldByName("ID_CAMPANHA_FIFO").SetAsFloat(5);
        Produto(item, 71);
        // Campaign 6 still has the agent and the picanha but ended yesterday, and 7 has another
        // product, so with 5 out none is left.
        EXPECT_FALSE(item.PnlItemPedidoCampanhaFIFO->Visible);
        EXPECT_TRUE(item.MainTable->FieldByName("ID_CAMPANHA_FIFO").IsNull());
    });
}

TEST_F(CampanhaItemTest, TheCampaignExitTakesACampaignOfTheProductAndDateAndRefusesOthers)
{
    AbreItem(false, [&](TF_DigitacaoPedidoDetalheProduto& item) {
        Produto(item, 71);
        auto& q = *item.MainTable;
        // 6 fails on its dates and 7 on its product, yet both get the same text; an id without a
        // campaign, 99, gets the other one.
        const std::pair<int, const char*> recusas[] = {
            {6, "Data de vigência da campanha 6 está fora da data de emissão deste pedido!"},
            {7, "Data de vigência da campanha 7 está fora da data de emissão deste pedido!"},
            {99, "Não foi localizado Campanha. Por favor verifique."},
        };
        for (const auto& [campanha, mensagem] : recusas) {
            q.FieldByName("ID_CAMPANHA_FIFO").SetAsFloat(campanha);
            // The expected message is queued before the call that shows it; the EAbort then breaks
            // off the exit, and no description of the refused campaign stays.
            driver.ExpectMessage(MsgDlgType::Warning, mensagem);
            EXPECT_THROW(item.edtI_CamanhaFIFOExit(), platform::db::EAbort);
            EXPECT_TRUE(q.FieldByName("DESCRICAO_CAMPANHA").IsNull());
        }
        // The campaign's price is the table's, asked again.
        db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET PRECO = 55 WHERE SEQUENCIAL_PRODUTO = 71");
        // The price changed after the product's exit had run, so 55 can only come from a new
        // lookup made by the campaign's exit.
        q.FieldByName("ID_CAMPANHA_FIFO").SetAsFloat(5);
        item.edtI_CamanhaFIFOExit();
        EXPECT_EQ(q.FieldByName("DESCRICAO_CAMPANHA").AsString(), "Picanha do mês");
        EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_UNITARIO").AsFloat(), 55);
        // Zero means no campaign: unlike 99 it passes without a message, and the description is
        // emptied.
        q.FieldByName("ID_CAMPANHA_FIFO").SetAsFloat(0);
        item.edtI_CamanhaFIFOExit();
        EXPECT_TRUE(q.FieldByName("DESCRICAO_CAMPANHA").IsNull());
    });
}

TEST_F(CampanhaItemTest, TheCampaignSearchListsTheProductsCampaignsOfTheIssueDateNewestFirst)
{
    // Campaign 8 starts and ends on the same day, today, and is still listed, so both ends of the
    // window count.
    db.Insert("TALVO_VEN.CAMPANHA_FIFO", {{"ID_CAMPANHA_FIFO", 8}, {"CODIGO_EMPRESA", 1}, {"DESCRICAO", "Picanha nova"},
                                          {"DATA_VIGENCIA_INICIAL", Variant(Hoje())},
                                          {"DATA_VIGENCIA_FINAL", Variant(Hoje())}});
    db.Insert("TALVO_VEN.CAMPANHA_FIFO_ITEM", {{"ID_CAMPANHA_FIFO", 8}, {"SEQUENCIAL_PRODUTO", 71}});
    AbreItem(false, [&](TF_DigitacaoPedidoDetalheProduto& item) {
        Produto(item, 71);
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            EXPECT_EQ(F_PesquisaGlobal5->Caption, "Pesquisa Campanha FIFO");
            // Campaign 8 has neither the agent nor the table: the search does not ask for them.
            ASSERT_EQ(q.RecordCount(), 2);
            // 8 leads both by key and by start date; by end date 5 would come first, as it runs
            // ten days longer.
            q.First();
            EXPECT_EQ(q.Fields()[0].AsInteger(), 8);
            q.Next();
            EXPECT_EQ(q.Fields()[0].AsInteger(), 5);
            // The cursor stands on campaign 5 after Next, so OK hands back 5 and not the first
            // row.
            F_PesquisaGlobal5->B_OK->click();
        });
        item.B_CampanhaClick();
        // The search form is shared and outlives the search, so its caption has to be put back for
        // the next caller.
        EXPECT_EQ(F_PesquisaGlobal5->Caption, "Pesquisa");
        EXPECT_EQ(item.MainTable->FieldByName("ID_CAMPANHA_FIFO").AsInteger(), 5);
        EXPECT_EQ(item.MainTable->FieldByName("DESCRICAO_CAMPANHA").AsString(), "Picanha do mês");
    });
}

TEST_F(CampanhaItemTest, AnItemOfACampaignOpensWithItsCampaignAndPriceLocked)
{
    Item(1, 11, 10, 60);
    // Written before the form opens, as the locks are settled on opening; item 11 is the only
    // item, so no WHERE is needed.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 5");
    AbreItem(true, [&](TF_DigitacaoPedidoDetalheProduto& item) {
        EXPECT_TRUE(item.PnlItemPedidoCampanhaFIFO->Visible);
        EXPECT_FALSE(item.edtI_CamanhaFIFO->Enabled);
        EXPECT_FALSE(item.B_Campanha->Enabled);
        EXPECT_FALSE(item.DBEdit3->Enabled);
        // The quantity in DBEdit2 can still be changed on an item whose campaign is locked.
        EXPECT_TRUE(item.DBEdit2->Enabled);
    });
}

TEST_F(CampanhaItemTest, TheBillingUnitIsAConversionUnitOfTheBillingProductOrElseOfTheItems)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1");
    for (const auto& [codigo, descricao] : {std::pair{"CX", "Caixa"}, std::pair{"PC", "Peça"}})
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", codigo}, {"DESCRICAO", descricao}});
    // Each material converts to one unit, 71 to CX and 72 to PC, so the same unit is accepted for
    // one product and refused for the other.
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 71}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"}});
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 72}, {"UNIDADE_MEDIDA_CONVERSAO", "PC"}});
    AbreItem(false, [&](TF_DigitacaoPedidoDetalheProduto& item) {
        EXPECT_TRUE(item.TabSheet3->TabVisible);
        Produto(item, 71);
        auto& q = *item.MainTable;
        const char* const recusa = "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas "
                                   "conversões de unidade do cadastro de produto.";
        // Without a billing product the item's product decides; with one, the billing product.
        const std::tuple<const char*, const char*, const char*> casos[] = {
            {"", "CX", "Caixa"}, {"", "PC", nullptr}, {"72", "PC", "Peça"}, {"72", "CX", nullptr}};
        for (const auto& [produto, unidade, descricao] : casos) {
            q.FieldByName("CODIGO_PRODUTO_FATURAMENTO").SetAsString(produto);
            // The billing product's exit runs before the unit's, so the unit is judged against the
            // product just written.
            item.DBEdit4Exit();
            q.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString(unidade);
            if (descricao) {
                item.DBEdit6Exit();
                EXPECT_EQ(q.FieldByName("DESC_UNIDADE_MEDIDA_FAT").AsString(), descricao);
            } else {
                driver.ExpectMessage(MsgDlgType::Warning, recusa);
                EXPECT_THROW(item.DBEdit6Exit(), platform::db::EAbort);
                // The case before had filled the description, so a refusal has to empty it: CX
                // leaves Caixa, then PC is refused and the field is null.
                EXPECT_TRUE(q.FieldByName("DESC_UNIDADE_MEDIDA_FAT").IsNull());
            }
        }
        EXPECT_EQ(q.FieldByName("NOME_PRODUTO_FATURAMENTO").AsString(), "Fraldinha");
        // Billing product 72 is still set from the last case, so the search offers its single
        // conversion, PC.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            EXPECT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 1);
            F_PesquisaGlobal5->B_OK->click();
        });
        item.btnUnidadeClick();
        EXPECT_EQ(q.FieldByName("DESC_UNIDADE_MEDIDA_FAT").AsString(), "Peça");
        // The billed value is the decimal product, unrounded: 1,9 x 21,45 is 40,755 (in doubles 40,754999...).
        struct Caso {
            double quantidade, unitario, total;
        };
        // 3,333 x 1,0001 keeps all seven decimals, 3,3333333; 3 x 1,15 is 3,45, where doubles give
        // 3,4499999999999997.
        for (const Caso& c : {Caso{3.333, 1.0001, 3.3333333}, Caso{1.9, 21.45, 40.755}, Caso{3, 1.15, 3.45}}) {
            q.FieldByName("QUANTIDADE_FATURAMENTO").SetAsFloat(c.quantidade);
            q.FieldByName("VALOR_UNITARIO_FATURAMENTO").SetAsFloat(c.unitario);
            item.CalculaValorFaturamento();
            // EXPECT_EQ compares exactly; EXPECT_DOUBLE_EQ allows a few units in the last place
            // and would let a product made in doubles pass.
            EXPECT_EQ(q.FieldByName("VALOR_TOTAL_FATURAMENTO").AsFloat(), c.total) << c.quantidade << " x " << c.unitario;
        }
    });
}

TEST_F(CampanhaItemTest, TheBillingPageIsHiddenForACompanyWithoutTheCriterion)
{
    // The billing parameter is left as the base fixture has it, and the page must then stay
    // hidden.
    AbreItem(false, [&](TF_DigitacaoPedidoDetalheProduto& item) { EXPECT_FALSE(item.TabSheet3->TabVisible); });
}
