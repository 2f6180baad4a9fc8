/*
 * Checks the sales-order panel of the payable title's record form: which titles show it, and how
 * its search box fills the order and its description. SetUp stores two paid titles whose rows,
 * from payment transaction to liquidation, differ in the kind of liquidation, and the tests open
 * them through TituloPagarAberto. One test reads the panel's visibility; the other plays the user
 * of the modal search through ScriptedDriver, whose handler has to be registered before the key
 * handler runs.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/C_PesquisaGlobal5.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

using platform::text::Variant;

namespace {

// Title 9451 of supplier 621 (also a customer) paid by transaction 1, which compensated receipt 81
// through liquidation 41; title 9452 of the same supplier was paid by the bank (liquidation 42).
class OrdemVendaTituloPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 621}, {"RAZAO_SOCIAL", "Charqueada Sul"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 621}, {"RAZAO_SOCIAL", "Charqueada Sul"}});
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 71}, {"DESCRICAO", "Compensação"}, {"TIPO", "CD"}});
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 72}, {"DESCRICAO", "Banco"}, {"TIPO", "B"}});
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 5101}});
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_RECEBIMENTO_FATURA", 81}, {"SEQUENCIAL_TITULO_RECEBER", 5101}});
        // Both titles get the same chain of rows and share receipt 81. Title 9451 ends in
        // liquidation 41 of kind 71, whose TIPO is 'CD', and title 9452 in liquidation 42 of kind
        // 72, whose TIPO is 'B', so a difference in the panel comes from the kind of liquidation.
        for (const auto& [chave, transacao, liquidacao, tipo] :
             {std::tuple{9451, 1, 41, 71}, std::tuple{9452, 2, 42, 72}}) {
            db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", chave}, {"CODIGO_FORNECEDOR", 621}});
            titulo_pagar_testing::Completa(db, chave);
            db.Insert("TALVO_FIN.TRANSACAO_TITULO_PAGAR",
                      {{"ID_TRANSACAO_TITULO_PAGAR", transacao}, {"SEQUENCIAL_TITULO_PAGAR", chave}});
            db.Insert("TALVO_FIN.TRANSACAO_LIQUIDACAO", {{"ID_TRANSACAO_LIQUIDACAO", liquidacao}});
            db.Insert("TALVO_FIN.TRANSACAO_TIPO_BAIXA", {{"ID_TRANSACAO_LIQUIDACAO", liquidacao}, {"CODIGO_TIPO_BAIXA", tipo}});
            db.Insert("TALVO_FIN.TRANSACAO_RECEBER_PAGAR", {{"ID_TRANSACAO_TITULO_PAGAR", transacao},
                                                            {"SEQUENCIAL_RECEBIMENTO_FATURA", 81},
                                                            {"ID_TRANSACAO_LIQUIDACAO", liquidacao}});
        }
        const std::tuple<int, const char*, const char*> ordens[] = {{301, "Exportação Hamburgo", "FR-301"},
                                                                     {302, "Exportação Xangai", "FR-302"}};
        for (const auto& [id, descricao, referencia] : ordens)
            db.Insert("TALVO_VEN.ORDEM_VENDA",
                      {{"ID_ORDEM_VENDA", id}, {"DESCRICAO", descricao}, {"NUMERO_REFERENCIA_FRIGORIFICO", referencia}});
    }
    void TearDown() override
    {
        // The open title goes before the base fixture is taken down, since its form and datasets
        // work on that fixture's database.
        titulo.reset();
        CoreTest::TearDown();
    }

    ScriptedDriver driver;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(OrdemVendaTituloPagarTest, ThePanelShowsOnlyForATitleCompensatedWithReceivables)
{
    EXPECT_TRUE(titulo.Abre(9451).pnlOrdemVenda->Visible) << "settled by a 'CD' liquidation";
    titulo.reset();
    EXPECT_FALSE(titulo.Abre(9452).pnlOrdemVenda->Visible) << "settled by the bank";
    titulo.reset();
    // Supplier 621 and liquidation 41 stay in place, so the customer row is the one condition that
    // title 9451 now lacks.
    db.Session().Execute("DELETE FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = 621");
    EXPECT_FALSE(titulo.Abre(9451).pnlOrdemVenda->Visible) << "the supplier is no customer";
}

TEST_F(OrdemVendaTituloPagarTest, TheSearchFillsTheOrderAndItsDescriptionOnF3WhileTheButtonIsEnabled)
{
    auto& t = titulo.Abre(9451);
    std::string listadas;
    driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
        auto& q = F_PesquisaGlobal5->Query;
        // The bar closes a row, so the checks below match a description followed at once by its
        // own reference and the end of the row.
        for (q.First(); !q.Eof(); q.Next())
            listadas += q.FieldByName("Descrição").AsString() + " " + q.FieldByName("N° Ref. Frigorífico").AsString() + "|";
        ASSERT_TRUE(q.Locate("Nº Orden de Venda", Variant(302)));
        F_PesquisaGlobal5->B_OK->click();
    });
    int f3 = VK_F3;
    t.edtOrdemExpKeyDown(t.edtOrdemExp, f3, ssNone);
    driver.Verify();
    EXPECT_NE(listadas.find("Exportação Hamburgo FR-301|"), std::string::npos) << listadas;
    EXPECT_NE(listadas.find("Exportação Xangai FR-302|"), std::string::npos) << listadas;
    EXPECT_EQ(t.Lista.Q_TituloPagar.FieldByName("ID_ORDEM_VENDA").AsInteger(), 302);
    EXPECT_EQ(t.lblOrdemVenda->Caption, "Exportação Xangai");

    // The fixture stores orders 301 and 302, so leaving the box with 999 finds none and has to
    // clear a caption that still reads "Exportação Xangai".
    t.Lista.Q_TituloPagar.FieldByName("ID_ORDEM_VENDA").SetAsInteger(999);
    t.edtOrdemExpExit(t.edtOrdemExp);
    EXPECT_EQ(t.lblOrdemVenda->Caption, "") << "no such order";

    // F3 follows the state of the button, so with the button disabled the same key is expected to
    // open no search.
    t.btnOrdemVenda->Enabled = false;
    t.edtOrdemExpKeyDown(t.edtOrdemExp, f3, ssNone);
    driver.Verify();
}
