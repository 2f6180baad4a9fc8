/*
 * Exercises the window that splits an order among customers by quantity, from its text and number
 * rules to the stored shares. The tests insert items and existing shares, open the window with
 * Abre, enter a customer and then work through the add, modify, delete and undo buttons. Modal
 * dialogs and messages are scripted on the driver before the click that raises them, and Verify
 * follows the action. What counts in the end is the content of the share tables, read with Itens
 * or Valor, together with the captions, the focus and the grid.
 */
#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_DistribuicaoZidovuveDetalhe.h"
#include "core/C_DetailGrid2.h"
#include "tests/billing/DistribuicaoFixture.h"

using namespace platform::ui;
using namespace U_DistribuicaoZidovuve;
using platform::text::Variant;

TEST(DistribuicaoZidovuveRegras, TypedCodesMatchOnlyThemselvesAndNumbersAreChecked)
{
    // The percent sign, the underscore and the backslash itself get a backslash in front, so that
    // a typed code used as a LIKE pattern stands for its own characters.
    EXPECT_EQ(PadraoLiteral("51%0_"), "51\\%0\\_");
    EXPECT_EQ(PadraoLiteral("a\\b"), "a\\\\b");
    // An empty code counts as 0 and blanks around a number are dropped, but 5x throws instead of
    // being cut to 5.
    EXPECT_EQ(Inteiro(""), 0);
    EXPECT_EQ(Inteiro(" 51 "), 51);
    EXPECT_THROW(Inteiro("5x"), std::exception);
    EXPECT_EQ(MensagemSemItens(12), "A distribuição de código 12 não possue itens. Verifique.");
    EXPECT_EQ(PerguntaDesfazer(7), "Deseja desfazer a Distribuição 7 ?");
}

namespace {

class DistribuicaoQuantidadeTest : public DistribuicaoTest {
protected:
    void TearDown() override
    {
        // The window goes before the base fixture, whose console it was created on.
        janela.reset();
        DistribuicaoTest::TearDown();
    }
    void Abre()
    {
        MostraConsole();
        janela.reset(static_cast<TF_DistribuicaoZidovuve*>(CriaDistribuicaoZidovuve(console.get())));
        janela->Show();
    }
    void Cliente(const std::string& codigo) { Digita(janela->Edit_Cliente, codigo, janela->Edit_Condicao); }
    // "&Adiciona" with the dialog given a product and a quantity, then saved.
    void Adiciona(const std::string& produto, const std::string& quantidade)
    {
        // Scripted ahead of the click that runs the dialog. After the quantity the focus goes back
        // to the product field, so the quantity's own check has run before the save button is
        // clicked.
        driver.OnModal("TF_DistribuicaoZidovuveDetalhe", [produto, quantidade](Form& f) {
            auto& d = static_cast<TF_DistribuicaoZidovuveDetalhe&>(f);
            Digita(d.DBEdit_Produto, produto, d.DBEdit_Quantidade);
            Digita(d.DBEdit_Quantidade, quantidade, d.DBEdit_Produto);
            d.B_Grava->click();
        });
        janela->b_adiciona->click();
    }
    // Lists the items of all customers by item id, each as customer, product, quantity and unit
    // value with a colon after each one; rows inserted by Parte therefore come before those the
    // window adds.
    std::string Itens()
    {
        return Linhas("SELECT D.CODIGO_CLIENTE, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, I.VALOR_UNITARIO "
                      "FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D JOIN TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM I "
                      "ON I.ID_DISTRIBUICAO_ZIDOVUVE = D.ID_DISTRIBUICAO_ZIDOVUVE ORDER BY I.ID_DISTRIBUICAO_ZIDOVUVE_ITEM");
    }
    Owned<TF_DistribuicaoZidovuve> janela;
};

}

TEST_F(DistribuicaoQuantidadeTest, AComposedProductIsListedAsItsPartsByTheOrderedQuantity)
{
    // The last two arguments are the unit value and the quantity to bill. The kit 512 has 2
    // ordered but 1 to bill, and its parts follow the 2: going by the 1 would give 9 + 2 = 11 of
    // product 510 instead of 13, and would leave nothing of 511.
    Item(1, 510, 10, 20, 9);
    Item(2, 512, 2, 50, 1);
    Parte(1, 52, 511, 1);
    Abre();
    Cliente("51");
    // 510: 9 to bill plus 2 x 2 from the kit; 511: 2 x 1 less the 1 already split.
    EXPECT_EQ(janela->DBGrid_Produto->CellTexts(),
              (std::vector<std::vector<std::string>>{{"510", "Produto 510", "KG", "13,000", "50,00", "25,000"},
                                                     {"511", "Produto 511", "KG", "1,000", "50,00", "25,000"}}));
    EXPECT_TRUE(janela->b_adiciona->Enabled);
    driver.Verify();
}

TEST_F(DistribuicaoQuantidadeTest, TheDialogClampsToWhatIsLeftAndStoresTheOrdersUnitValue)
{
    Item(1, 510, 10);
    Parte(1, 52, 510, 4);
    Abre();
    Cliente("51");
    // Of the 10 ordered, customer 52 already has 4, so 6 are left; the typed 8 is warned of and
    // cut to 6, not refused.
    driver.ExpectMessage(MsgDlgType::Warning, std::string(kQuantidadeMaior) + "6");
    Adiciona("510", "8");
    driver.Verify();
    EXPECT_EQ(Itens(), "52:510:4:20: 51:510:6:20: ");
    // The field shows the number of the share that was created by adding the first item.
    EXPECT_EQ(janela->Edit_Distribuicao->Text(), janela->Q_ItemDistribuicao.FieldByName("ID_DISTRIBUICAO_ZIDOVUVE").AsString());
    // Everything is split: leaving asks nothing.
    janela->B_Sair->click();
    driver.Verify();
}

TEST_F(DistribuicaoQuantidadeTest, ModifyingCountsTheFormerQuantityUntilTheProductChanges)
{
    Item(1, 510, 10);
    Item(2, 511, 3);
    // The share being modified holds 5 and the other one 3. Its own 5 count as available again, so
    // the limit is 10 - 3 = 7, not the 2 still unsplit.
    Parte(1, 51, 510, 5);
    Parte(2, 52, 510, 3);
    Abre();
    Cliente("51");
    EXPECT_EQ(janela->Edit_Distribuicao->Text(), "1");
    ASSERT_EQ(janela->Q_ItemDistribuicao.RecordCount(), 1);
    // A single warning is expected for the two quantities typed below: 7 is exactly the limit and
    // passes, 8 is cut back to 7.
    driver.ExpectMessage(MsgDlgType::Warning, std::string(kQuantidadeMaior) + "7");
    driver.OnModal("TF_DistribuicaoZidovuveDetalhe", [](Form& f) {
        auto& d = static_cast<TF_DistribuicaoZidovuveDetalhe&>(f);
        EXPECT_TRUE(d.DBEdit_Quantidade->Focused());
        Digita(d.DBEdit_Quantidade, "7", d.DBEdit_Produto);
        Digita(d.DBEdit_Quantidade, "8", d.DBEdit_Produto);
        d.B_Grava->click();
    });
    janela->b_modifica->click();
    driver.Verify();
    EXPECT_EQ(Itens(), "51:510:7:20: 52:510:3:20: ");

    // Another product: only its own 3 are available.
    // Leaving the product with the former 7 already runs the clamp, and so does the quantity.
    driver.ExpectMessage(MsgDlgType::Warning, std::string(kQuantidadeMaior) + "3");
    driver.ExpectMessage(MsgDlgType::Warning, std::string(kQuantidadeMaior) + "3");
    driver.OnModal("TF_DistribuicaoZidovuveDetalhe", [](Form& f) {
        auto& d = static_cast<TF_DistribuicaoZidovuveDetalhe&>(f);
        // Of 511 there are 3 in the order and none split. The 7 kept from 510 is over that limit
        // as soon as the product changes, which raises the first warning; typing 7 again raises
        // the second.
        Digita(d.DBEdit_Produto, "511", d.DBEdit_Quantidade);
        Digita(d.DBEdit_Quantidade, "7", d.DBEdit_Produto);
        d.B_Grava->click();
    });
    janela->b_modifica->click();
    driver.Verify();
    EXPECT_EQ(Itens(), "51:511:3:20: 52:510:3:20: ");
}

TEST_F(DistribuicaoQuantidadeTest, TheLatestBlockEntryAndTheAgentDecideWhoMayReceiveAShare)
{
    Item(1, 510, 10);
    Abre();
    struct Caso {
        const char* cliente;
        bool aceito;
    };
    // The accepted customers are entered without a scripted message, the refused ones with the
    // error they must raise.
    for (const Caso& c : {Caso{"51", true}, Caso{"52", true}, Caso{"53", false}, Caso{"54", false}}) {
        if (!c.aceito)
            driver.ExpectMessage(MsgDlgType::Error, kClienteRecusado);
        Cliente(c.cliente);
        driver.Verify();
        // The label shows the customer's own fantasy name, not the entity's.
        EXPECT_EQ(janela->Label_Cliente->Caption, c.aceito ? "ZCliente " + std::string(c.cliente) : "") << c.cliente;
        // Emptied between cases, so that a caption found in the next one was not left over from
        // the customer before.
        janela->Label_Cliente->Caption.clear();
    }
}

// The entry only warns of a condition the customer may not use; the share is saved with the typed condition.
TEST_F(DistribuicaoQuantidadeTest, AConditionTheCustomerMayNotUseIsWarnedOfAndSavedAsTyped)
{
    Item(1, 510, 10);
    Abre();
    Cliente("51");
    // The warning is not a refusal: the field keeps AV, and the join below finds the saved share
    // by that same code.
    driver.ExpectMessage(MsgDlgType::Warning, kCondicaoRecusada);
    Digita(janela->Edit_Condicao, "AV", janela->Edit_Distribuicao);
    driver.Verify();
    EXPECT_EQ(janela->Edit_Condicao->Text(), "AV");
    Adiciona("510", "10");
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D JOIN TALVO_VEN.CONDICAO_PAGAMENTO C"
                    " ON C.SEQUENCIAL_CONDICAO_PAGAMENTO = D.SEQUENCIAL_CONDICAO_PAGAMENTO"
                    " WHERE C.CODIGO_CONDICAO_PAGAMENTO = 'AV'")
                  .AsInteger(),
              1);
}

TEST_F(DistribuicaoQuantidadeTest, UndoingAndSavingAgainLeavesTheRowsOfOneSave)
{
    Item(1, 510, 10);
    Abre();
    Cliente("51");
    Adiciona("510", "4");
    // Kept because the question about undoing names the share's number.
    const std::string primeira = janela->Edit_Distribuicao->Text();
    // Passes through the share field and leaves it again, after which the undo button must be
    // enabled for the share just saved.
    janela->Edit_Distribuicao->focus();
    janela->Edit_Cliente->focus();
    ASSERT_TRUE(janela->b_desfaz->Enabled);
    driver.ExpectMessage(MsgDlgType::Confirmation, PerguntaDesfazer(std::stod(primeira)), mrYes);
    janela->b_desfaz->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsInteger(), 0);
    Adiciona("510", "4");
    driver.Verify();
    // The same 4 pieces can be split again and appear once: undoing gave the quantity back and
    // left no row of the first save behind.
    EXPECT_EQ(Itens(), "51:510:4:20: ");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsInteger(), 1);
}

TEST_F(DistribuicaoQuantidadeTest, AShareLeftWithoutItemsIsNamedAndDeletedOnLeaving)
{
    Item(1, 510, 10);
    Abre();
    Cliente("51");
    // The dialog left with no product: the share exists without items.
    driver.OnModal("TF_DistribuicaoZidovuveDetalhe", [](Form& f) {
        auto& d = static_cast<TF_DistribuicaoZidovuveDetalhe&>(f);
        d.DBEdit_Produto->focus();
        d.DBEdit_Quantidade->focus();
    });
    // Reading NEXTVAL uses up one number of the sequence, so the share the window creates
    // afterwards is expected to get the following one. The message must name that number, which is
    // why it is worked out before the click.
    const double id = Valor("SELECT TALVO_VEN.SQ_DISTRIBUICAO_ZIDOVUVE.NEXTVAL FROM DUAL").AsFloat() + 1;
    driver.ExpectMessage(MsgDlgType::Information, MensagemSemItens(id));
    janela->b_adiciona->click();
    driver.Verify();
    // The share row was written before its first item and outlives the abandoned dialog.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsInteger(), 1);

    // Answering No keeps the window open with the empty share still there. The second attempt
    // answers Yes, is told that there are no items, and ends with the share deleted.
    driver.ExpectMessage(MsgDlgType::Information, kPerguntaSair, mrNo);
    janela->B_Sair->click();
    driver.Verify();
    EXPECT_TRUE(janela->Visible);
    driver.ExpectMessage(MsgDlgType::Information, kPerguntaSair, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, kSemItens);
    janela->B_Sair->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsInteger(), 0);
}

TEST_F(DistribuicaoQuantidadeTest, ACustomerCodeThatIsNoNumberStopsTheEntry)
{
    Item(1, 510, 10);
    Abre();
    std::string erro;
    // Catches the error's text in the string, so that the test can check that it quotes the code
    // as typed.
    EsperaErro(erro);
    Cliente("5a");
    driver.Verify();
    EXPECT_NE(erro.find("5a"), std::string::npos) << erro;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsInteger(), 0);
}

TEST_F(DistribuicaoQuantidadeTest, SearchesListTheAgentsFreeCustomersTheirConditionsAndTheOrdersShares)
{
    Item(1, 510, 10);
    Item(2, 512, 1);
    Parte(1, 52, 510, 4);
    Abre();
    // Agent 50's customers but the blocked 53, by fancy name.
    EXPECT_EQ(Pesquisa(janela->b_cliente), "50 51 52 ");
    // The search hands its choice to the customer field, here the first one listed.
    EXPECT_EQ(janela->Edit_Cliente->Text(), "50");
    // "Razão Social" is the entity's name.
    EXPECT_EQ(Pesquisa(janela->b_cliente, 2), "Nome 50 Nome 51 Nome 52 ");
    Digita(janela->Edit_Cliente, "52", janela->Edit_Condicao);
    EXPECT_EQ(Pesquisa(janela->b_Condicao), "30 ");
    EXPECT_EQ(janela->Label_Condicao->Caption, "30 dias");
    EXPECT_EQ(Pesquisa(janela->b_distribuicao), "1 ");
    EXPECT_EQ(janela->Edit_Distribuicao->Text(), "1");
    driver.OnModal("TF_DistribuicaoZidovuveDetalhe", [this](Form& f) {
        auto& d = static_cast<TF_DistribuicaoZidovuveDetalhe&>(f);
        // What is still available: 510 (6 plain and 2 of the kit), 511 of the kit.
        EXPECT_EQ(Pesquisa(d.b_produto), "510 511 ");
        EXPECT_EQ(d.DBText_Descricao->Caption, "Produto 510");
        d.ModalResult = mrCancel;
    });
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    janela->b_adiciona->click();
    driver.Verify();
    // The one row is the item inserted by Parte for customer 52; the cancelled dialog, whose row
    // was declined, added none.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM").AsInteger(), 1);
}

// The item check sends the focus to the share field, or to the customer field while the share
// field is hidden.
TEST_F(DistribuicaoQuantidadeTest, ASharesLastItemDeletedFocusesTheShareFieldOrTheCustomerField)
{
    // Both rounds insert share 1 and item 1, so the rows are deleted at the end of each, after the
    // window that shows them is gone.
    for (const bool oculta : {false, true}) {
        Parte(1, 51, 510, 5);
        Item(1, 510, 10);
        Abre();
        Cliente("51");
        ASSERT_EQ(janela->Q_ItemDistribuicao.RecordCount(), 1);
        janela->Edit_Distribuicao->Visible = !oculta;
        // The focus starts on the grid, so that finding it on the share or customer field
        // afterwards proves that the item check moved it.
        janela->DBGrid_Item->SetFocus();
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        driver.ExpectMessage(MsgDlgType::Information, MensagemSemItens(1));
        janela->b_exclui->click();
        driver.Verify();
        EXPECT_TRUE((oculta ? janela->Edit_Cliente : janela->Edit_Distribuicao)->Focused()) << oculta;
        janela.reset();
        db->Execute("DELETE FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE");
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO");
    }
}
