/*
 * Checks the order's record form and its item form, from stand-alone rules for rounding, colours,
 * prices and totals to whole dialogs driven by clicks. A typical test stores orders and items,
 * builds the list, opens the record through it and, inside that, the item form. Each form runs a
 * handler given to driver.OnModal, which must be registered before the click that opens the form.
 * Scripts run inside the modal call, so values needed afterwards are carried out in captured
 * variables. Settings are changed in the database before the list or record that reads them is
 * created.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include <cmath>

using namespace platform::ui;

TEST(DigitacaoPedidoDetalheRegras, RoundingTiesGoToEvenAndTruncationCuts)
{
    struct Case {
        int casas;
        double valor, arredondado, truncado;
    };
    const Case cases[] = {{2, 0.125, 0.12, 0.12}, {2, 0.375, 0.38, 0.37}, {4, 1.23456, 1.2346, 1.2345},
                          {2, 2.675, 2.68, 2.67},   {2, 1.9 * 21.45, 40.76, 40.75}, {1, 0.1 + 0.2, 0.3, 0.3},
                          {4, 0.12349999999999, 0.1235, 0.1234}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(U_DigitacaoPedidoDetalhe::ArredondaCasas(c.casas, c.valor), c.arredondado) << c.valor;
        EXPECT_DOUBLE_EQ(U_DigitacaoPedidoDetalhe::TruncaCasas(c.casas, c.valor), c.truncado) << c.valor;
    }
}

TEST(DigitacaoPedidoDetalheRegras, CancelledItemsAreRedAndWhollyCutOnesGreen)
{
    // The cancelled state is looked at first: this item also has quantity 0 out of 5, which alone
    // would make it green, as the next line shows.
    EXPECT_EQ(U_DigitacaoPedidoDetalhe::CorItem("CANCELADO", 0, 5), clRed);
    EXPECT_EQ(U_DigitacaoPedidoDetalhe::CorItem("", 0, 5), clGreen);
    // A partial cut, 2 left of 5, keeps the plain colour; green needs the whole quantity gone.
    EXPECT_EQ(U_DigitacaoPedidoDetalhe::CorItem("", 2, 5), clBlack);
    EXPECT_EQ(U_DigitacaoPedidoDetalhe::CorSituacao("Incompleto"), clRed);
    EXPECT_EQ(U_DigitacaoPedidoDetalhe::CorSituacao("Outro"), U_DigitacaoPedidoDetalhe::kSemCor);
}

// Abre needs a list to exist, built by Lista or ListaNova, since it clicks that list's button. The
// order opened is the one the list stands on.
class DetalhePedidoTest : public DigitacaoPedidoTest {
protected:
    // The record form over the listed order, as the list's "&Altera" opens it; Script runs while it is shown.
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](Form& form) {
            auto& detalhe = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(detalhe);
            // A script may have left the form itself, through B_Grava or B_Sair; closing is then
            // skipped so that the closing checks do not run twice.
            if (form.Visible)
                form.Close();
        });
        lista->B_Altera->Click();
    }
    // The list created afresh, so that it reads what the case changed.
    void ListaNova()
    {
        lista.reset();
        // The global pointer is cleared together with the list it stood for, so nothing can reach
        // the old form before Lista builds the next one.
        F_DigitacaoPedido = nullptr;
        Lista();
    }
};

TEST_F(DetalhePedidoTest, CancelledItemsCountNothingInTheOrdersTotal)
{
    Pedido(1, "A", 0);
    Item(1, 11, 10, 90);
    // Worth 5 x 50 = 250 and 5 kilos, neither of which may show in the sums: the total expected is
    // 10 x 90 = 900 and the weight 10.
    Item(1, 12, 5, 50, 0, 0, "CANCELADO");
    Lista();
    double total = 0, peso = 0;
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        total = d.Q_Item_Pedido.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat();
        peso = d.Q_Peso.FieldByName("PESO_BRUTO").AsFloat();
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
        EXPECT_EQ(d.txtSituacaoPedido->Caption, "Incompleto");
        // The item query is below the least order (1.000,00): saving is refused, the form stays.
        driver.ExpectMessage(MsgDlgType::Error, "O Valor do pedido está abaixo do valor mínimo ( 1.000,00 ) para a "
                                                "Espécie Pagamento ( 3 )!");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
        EXPECT_TRUE(d.Visible);
        // The order is still at 900,00 when Abre closes the form, so these fields are set by hand
        // to keep the closing from stopping at the least value again.
        d.permiteFechar = true;
        d.exibeMensagem = false;
        d.especie_pagamento_cliente = 1;
    });
    EXPECT_DOUBLE_EQ(total, 900);
    EXPECT_DOUBLE_EQ(peso, 10);
}

TEST_F(DetalhePedidoTest, AnOrderRefusedBelowItsLeastValueMayBeLeftOnceItReachesIt)
{
    Pedido(1, "A", 0);
    Item(1, 11, 10, 90);
    Lista();
    // Starts as true, so the test also fails if the script does not run.
    bool aberto = true;
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Error, "O Valor do pedido está abaixo do valor mínimo ( 1.000,00 ) para a "
                                                "Espécie Pagamento ( 3 )!");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
        // The agent's least order drops below the items' 900,00: leaving asks nothing and closes.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 500");
        d.B_Sair->click();
        // A modal result other than mrNone means that the form has accepted being closed, even
        // though its modal call has not returned yet.
        aberto = d.ModalResult == mrNone;
    });
    EXPECT_FALSE(aberto);
}

TEST_F(DetalhePedidoTest, AClosedOrderOffersReopeningAndLocksItsItems)
{
    Pedido(1, "E", 1);
    // 20 x 100 = 2.000,00 lies above the least order of 1.000,00, so the value plays no part in
    // what is locked here.
    Item(1, 11, 20, 100);
    Lista();
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Reabrir");
        EXPECT_TRUE(d.B_FecharPedido->Enabled);
        EXPECT_FALSE(d.B_Adiciona->Enabled);
        EXPECT_FALSE(d.B_Exclui->Enabled);
        // The grid stays enabled although adding and deleting are off, so the items of a closed
        // order can still be looked through.
        EXPECT_TRUE(d.cxGridItens->Enabled);
        EXPECT_TRUE(d.B_Sair->Enabled);
        EXPECT_FALSE(d.alterarPedido());
    });
}

// A billed order stays read-only, except that an order whose NF-e was denied may still have its
// observation corrected and saved.
TEST_F(DetalhePedidoTest, ABilledOrderWithADeniedInvoiceKeepsItsObservationAndSavingOpen)
{
    Pedido(1, "F", 1);
    Item(1, 11, 20, 100);
    // The invoice is found through the outgoing note: the NF-e row points to note 600 and note 600
    // points to order 1. Without this row the denied state could not be traced to the order.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 600}, {"NOTA_SAIDA", 6001}, {"CODIGO_EMPRESA", 1},
                                       {"SEQUENCIAL_PEDIDO", 1}});
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 1}, {"SEQUENCIAL_NOTA", 600}, {"SITUACAO", "A"}});
    for (const char* situacao : {"A", "D"}) {
        db->Execute(std::string("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = '") + situacao + "'");
        const bool denegada = std::string(situacao) == "D";
        // The list is rebuilt in each round because the invoice's state has just changed in the
        // database.
        ListaNova();
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            EXPECT_EQ(d.B_Grava->Enabled, denegada) << situacao;
            EXPECT_EQ(d.DBMemoObservacaoPedido->Enabled, denegada) << situacao;
            EXPECT_EQ(d.exibeMensagem, denegada) << situacao;
            EXPECT_FALSE(d.B_Adiciona->Enabled) << situacao;
            // In the denied round the form is open to changes and would speak up on leaving;
            // clearing the flag lets Abre close it quietly.
            d.exibeMensagem = false;
        });
    }
}

// The opening shows the freight to a user who sees it, the body-note and billing memos by the
// company's parameters, the SEFAZ group by the category and the loading order when the list makes
// no manifests.
TEST_F(DetalhePedidoTest, TheOpeningShowsWhatTheParametersAndTheUserAllow)
{
    Pedido(1, "E", 1);
    // The freight needs both the company's parameter and the user's permission, so the first two
    // cases each withhold one of them. The SEFAZ group is hidden by 0 alone, as NULL shows it like
    // 1. The field grupos counts the memo groups in view: two, plus one for the body note and one
    // for the billing memo.
    const struct {
        const char *parametros, *funcionario, *categoria;
        bool frete, corpo, faturamento, sefaz;
        int grupos;
    } casos[] = {
        {"UTILIZA_FRETE_PEDIDO = 0, PED_EXIBIR_OBS_CORPO = 0, PED_EXIBIR_OBS_FATURAMENTO = 0", "VISUALIZA_FRETE_PEDIDO = 1",
         "CONSULTA_SIT_CLIENTE_SEFAZ = 0", false, false, false, false, 2},
        {"UTILIZA_FRETE_PEDIDO = 1, PED_EXIBIR_OBS_CORPO = 1, PED_EXIBIR_OBS_FATURAMENTO = 0", "VISUALIZA_FRETE_PEDIDO = 0",
         "CONSULTA_SIT_CLIENTE_SEFAZ = 1", false, true, false, true, 3},
        {"UTILIZA_FRETE_PEDIDO = 1, PED_EXIBIR_OBS_CORPO = 1, PED_EXIBIR_OBS_FATURAMENTO = 1", "VISUALIZA_FRETE_PEDIDO = 1",
         "CONSULTA_SIT_CLIENTE_SEFAZ = NULL", true, true, true, true, 4},
    };
    for (const auto& c : casos) {
        db->Execute(std::string("UPDATE TALVO_VEN.PARAMETROS SET ") + c.parametros);
        db->Execute(std::string("UPDATE TALVO_RH.FUNCIONARIO SET ") + c.funcionario);
        db->Execute(std::string("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET ") + c.categoria);
        ListaNova();
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            EXPECT_EQ(d.chkCobrarFrete->Visible, c.frete) << c.parametros;
            EXPECT_EQ(d.edtValorFrete->Visible, c.frete) << c.parametros;
            EXPECT_EQ(d.DBMemoObservacaoCorpo->Parent()->Visible, c.corpo) << c.parametros;
            EXPECT_EQ(d.DBMemoObservacaoNota->Parent()->Visible, c.faturamento) << c.parametros;
            // The groups in view share the panel's width equally, by integer division: with three
            // of them each gets a third, and the remainder is dropped.
            EXPECT_EQ(d.DBMemoObservacaoPedido->Parent()->Width, d.pnObervacao->Width / c.grupos) << c.parametros;
            EXPECT_EQ(d.gbConsultaSefaz->Visible, c.sefaz) << c.categoria;
            EXPECT_TRUE(d.pnlOrdem->Visible) << "the list makes no manifests of orders";
        });
    }
}

// The category and its search button go together: an order derived from another keeps the category
// it was given, by typing or by the search.
TEST_F(DetalhePedidoTest, TheCategoryAndItsSearchAreLockedOnADerivedOrder)
{
    Pedido(1, "E", 0);
    Item(1, 11, 20, 100);
    // The text goes into the SQL as it stands, so "NULL" becomes a real null. No order 99 is
    // stored: a filled origin is enough to lock the category.
    const struct {
        const char* origem;
        bool livre;
    } casos[] = {{"NULL", true}, {"99", false}};
    for (const auto& c : casos) {
        db->Execute(std::string("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = ") + c.origem);
        ListaNova();
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            EXPECT_EQ(d.DBEdit3->Enabled, c.livre) << c.origem;
            EXPECT_EQ(d.B_Categoria->Enabled, c.livre) << c.origem;
        });
    }
}

// A stored order whose charge species neither the client nor, for a client without species, the
// agent allows is refused at activation: the species edit and its search are offered to change it.
TEST_F(DetalhePedidoTest, ASpeciesTheClientOrAgentDoesNotAllowIsRefusedAtActivation)
{
    Pedido(1, "E", 0);
    Item(1, 11, 20, 100);
    // Client 21 has no species of its own here, so the agent's permissions decide; with those
    // gone, the order's stored species is allowed by nobody.
    db->Execute("DELETE FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES");
    Lista();
    // Expected before Abre, because the message comes while the form is being activated, ahead of
    // the script.
    driver.ExpectMessage(MsgDlgType::Error, "Essa Espécie Cobrança não é autorizada para este Cliente!");
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        // Both locks have to be off, since the species edit can be closed by Enabled as well as by
        // ReadOnly.
        EXPECT_TRUE(d.DBEdit11->Enabled);
        EXPECT_FALSE(d.DBEdit11->ReadOnly);
        EXPECT_TRUE(d.DBEdit11->Focused());
        EXPECT_TRUE(d.B_EspeciePagamento->Enabled);
    });
}

TEST_F(DetalhePedidoTest, LeavingAStoredOrderBelowItsLeastValueKeepsItsItems)
{
    Pedido(1, "A", 0);
    // 5 x 100 = 500,00, half of the least order, so leaving the form raises the question.
    Item(1, 11, 5, 100);
    Lista();
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "O Valor do pedido está abaixo do valor mínimo ( 1.000,00 ) para a Espécie Pagamento ( 3 "
                             ")!\rDeseja continuar digitando o pedido?",
                             mrCancel);
        d.B_Sair->click();
    });
    // Answering mrCancel leaves the order without typing on. The item was stored before the form
    // opened, and it must survive that.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO").AsInteger(), 1);
}

TEST_F(DetalhePedidoTest, ANewOrdersFirstItemTakesTheTablesPriceAndLocksAgentAndClient)
{
    // Turns on the controlled numbering, from which the new order gets the 960000 expected at the
    // end as both its number and its sequential.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_NUMERACAO_PEDIDO = 1");
    Lista();
    driver.OnModal("F_DigitacaoPedidoDetalhe", [this](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        // The header as its fields leave it once typed.
        const std::pair<const char*, Variant> cabecalho[] = {
            {"CODIGO_CLIENTE", 21}, {"CODIGO_ENTIDADE_CLIENTE", 21}, {"CODIGO_ENTIDADE_REPRESENTANTE", 11},
            {"CODIGO_REPRESENTANTE", 11}, {"SEQUENCIAL_TABELA_PRECO", 31}, {"NUMERO_TABELA", 31},
            {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}, {"CODIGO_CONDICAO_PAGAMENTO", "28"}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 61},
            {"ID_ESPECIE_COBRANCA", 3}, {"SEQUENCIAL_REGIAO_VENDA", 1}};
        // The values go straight into the fields without the edits' exits, so the test does not
        // depend on the proposals made while a header is typed.
        for (const auto& [campo, valor] : cabecalho)
            d.MainTable->FieldByName(campo).SetValue(valor);
        // Still open here, with the header complete but no item; it is the first item that locks
        // the edit, as checked after the item form returns.
        EXPECT_TRUE(d.DBEdit4->Enabled);
        // The handlers are nested in the order in which the forms open: the record's registers the
        // item's, and the item's registers the search's, each ahead of the action that needs it.
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [this](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // The product picked in the search of the agent's lines in the order's table.
            driver.OnModal("F_PesquisaGlobal5", [](Form&) {
                ASSERT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 1);
                F_PesquisaGlobal5->B_OK->click();
            });
            item.Codigo_Produto->key_down(VK_F3);
            // Moving the focus to the quantity leaves the product edit, and that exit brings the
            // name and the table's price of 60.
            item.DBEdit2->focus();
            EXPECT_EQ(item.MainTable->FieldByName("NOME").AsString(), "Picanha");
            EXPECT_DOUBLE_EQ(item.MainTable->FieldByName("VALOR_UNITARIO").AsFloat(), 60);
            item.DBEdit2->set_text("20,5");
            item.B_Grava->click();
        });
        d.B_Adiciona->click();
        ASSERT_EQ(d.Q_Item_Pedido.RecordCount(), 1);
        // 20.5 x 60 = 1230, which is above the least order, so saving goes on to ask about
        // closing.
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").AsFloat(), 1230);
        EXPECT_FALSE(d.DBEdit4->Enabled);
        EXPECT_FALSE(d.DBEdit1->Enabled);
        // Answering mrNo saves the order but leaves it open, which is why the row below has
        // situation A and the list shows "Incompleto".
        driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrNo);
        d.B_Grava->click();
    });
    // Everything above is just registered; this click opens the form and runs it.
    lista->B_Novo->click();
    // The parts are joined into one text so that a single comparison covers header and item. The
    // quantity reads "20,5" because numbers turn into text with a decimal comma here.
    EXPECT_EQ(Valor("SELECT P.NUMERO_PEDIDO || '|' || P.SITUACAO || '|' || I.QUANTIDADE || '|' || I.VALOR_UNITARIO || '|' || "
                    "       I.TIPO_UNIDADE_MEDIDA || '|' || I.SEQUENCIAL_PRODUTO "
                    "  FROM TALVO_VEN.PEDIDO P JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO")
                  .AsString(),
              "960000|A|20,5|60|P|71");
    EXPECT_EQ(lista->MainTable.FieldByName("SITUACAO_PED").AsString(), "Incompleto");
    // Saving the new order also leaves one occurrence under the user's name, with status 0.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_PEDIDO || '|' || STATUS_PEDIDO || '|' || USUARIO_ULT_ALT_PEDIDO "
                    "  FROM TALVO_VEN.OCORRENCIA_PEDIDO")
                  .AsString(),
              "960000|0|OPERADOR");
}

// Where items may change their commission and the user sees it, the product brings the table's
// commission; an agent whose commission type counts gets none from a table without it: refused.
TEST_F(DetalhePedidoTest, TheProductBringsItsCommissionWhereTheUserSeesIt)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1");
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1");
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 1}, {"DESCRICAO", "Por produto"}, {"COMPOSICAO", "P"}});
    db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 1");
    Pedido(1, "A", 0);
    // The first round has a commission of 2.5 in the table, the second has none. The table is
    // updated before the record opens, and the same order serves both rounds because neither saves
    // an item.
    for (const Variant& comissao : {Variant(2.5), Variant::Null()}) {
        db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET COMISSAO = " + (comissao.IsNull() ? std::string("NULL") : "2.5"));
        AbreRegistro(false, [&](TF_DigitacaoPedidoDetalhe& d) {
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                item.Codigo_Produto->focus();
                item.Codigo_Produto->set_text("71");
                if (comissao.IsNull()) {
                    driver.ExpectMessage(MsgDlgType::Warning, "Verifique a configuração do Tipo de Comissão do Agente: !");
                    // The exit is called directly so that its exception arrives here; the
                    // commission must still be null afterwards, not zero.
                    EXPECT_THROW(item.Codigo_ProdutoExit(), platform::db::EAbort);
                    EXPECT_TRUE(item.MainTable->FieldByName("COMISSAO").IsNull());
                } else {
                    item.Codigo_ProdutoExit();
                    EXPECT_DOUBLE_EQ(item.MainTable->FieldByName("COMISSAO").AsFloat(), 2.5);
                    EXPECT_TRUE(item.DBEdit1->Visible);
                    // Shown, the commission covers none of its panel's other fields.
                    for (Control* c : std::initializer_list<Control*>{item.Label9, item.DBEdit1, item.Label12})
                        for (Control* outro : item.pnlItemPedidoValores->Controls())
                            if (outro != c && outro->Visible) {
                                // Two rectangles overlap when each begins before the other ends,
                                // both across and down. Fields that merely touch pass: one from 10
                                // to 30 and another starting at 30 fail the strict comparison.
                                EXPECT_FALSE(c->Left < outro->Left + outro->Width && outro->Left < c->Left + c->Width &&
                                             c->Top < outro->Top + outro->Height && outro->Top < c->Top + c->Height)
                                    << c->Name() << " over " << outro->Name();
                            }
                }
                item.B_Sair->click();
            });
            d.B_Adiciona->click();
        });
    }
}

// On a changed item the price follows a product other than the one the row was read with, also
// when that other product is typed a second time.
TEST_F(DetalhePedidoTest, AChangedItemTakesThePriceOfAProductOtherThanTheOneItWasReadWith)
{
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 72}, {"NOME", "Alcatra"}, {"TIPO_MATERIAL", "P"}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_PRODUTO", 72}, {"DESCRICAO", "Alcatra"},
                                    {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"TIPO_UNIDADE_EXPEDICAO", "P"},
                                    {"FORMA_EXPEDICAO_PADRAO", "B"}, {"PESO_LIQUIDO", 1}, {"CODIGO_MATERIAL", 72},
                                    {"SEQUENCIAL_LINHA", 81}});
    // The new product costs 70 in table 31 against the 60 of product 71, so the price tells which
    // product it came from.
    db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 31}, {"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_TABELA_PRECO", 31},
                                       {"SEQUENCIAL_PRODUTO", 72}, {"PRECO", 70}, {"PRECO_MINIMO", 0}});
    Pedido(1, "A", 0);
    Item(1, 11, 20.5, 100);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        std::vector<double> precos;
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // The product edit of a changed item opens locked, so it is opened by hand to type
            // another product.
            item.Codigo_Produto->Enabled = true;
            // One typed price lies above the table's 70 and one below, and both must give way to
            // it. In the second round the row already holds product 72, so the price is replaced
            // because the comparison is with the product first read, 71, and not with the last one
            // typed.
            for (const double digitado : {100.0, 5.0}) {
                // The enter handler runs ahead of each change, as it would for a user coming into
                // the edit.
                item.Codigo_ProdutoEnter();
                item.MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(digitado);
                item.Codigo_Produto->set_text("72");
                item.MainTable->FieldByName("CODIGO_PRODUTO").SetAsString("72");
                item.Codigo_ProdutoExit();
                precos.push_back(item.MainTable->FieldByName("VALOR_UNITARIO").AsFloat());
            }
            item.B_Sair->click();
        });
        d.B_Altera->click();
        // The prices are compared outside the item form's handler, which also shows that both
        // rounds ran: a shorter list would differ.
        EXPECT_EQ(precos, (std::vector<double>{70, 70}));
    });
}

// Leaving the commission frees the product edit, on a changed item as on a new one.
TEST_F(DetalhePedidoTest, LeavingTheCommissionOfAChangedItemUnlocksItsProduct)
{
    Pedido(1, "A", 0);
    Item(1, 11, 20.5, 100);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        bool travado = false, liberado = false;
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // Read before the commission's exit is called, to prove that the exit frees the edit
            // and that it was not free all along.
            travado = !item.Codigo_Produto->Enabled;
            item.DBEdit1Exit();
            liberado = item.Codigo_Produto->Enabled;
            item.B_Sair->click();
        });
        d.B_Altera->click();
        EXPECT_TRUE(travado);
        EXPECT_TRUE(liberado);
    });
}

TEST_F(DetalhePedidoTest, AnItemOpenedForChangeShowsItsQuantityWithThreeDecimals)
{
    Pedido(1, "A", 0);
    Item(1, 11, 20.5, 100);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        std::string quantidade;
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&quantidade](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // DisplayText is read because the three decimals belong to the field's display format;
            // the stored value is plain 20.5.
            quantidade = item.MainTable->FieldByName("QUANTIDADE").DisplayText();
            item.B_Sair->click();
        });
        d.B_Altera->click();
        EXPECT_EQ(quantidade, "20,500");
    });
}

TEST_F(DetalhePedidoTest, EnterPassesOverTheItemsRadioGroups)
{
    Pedido(1, "A", 0);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&d](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            item.Codigo_Produto->focus();
            item.Codigo_Produto->set_text("71");
            // Both controls must be able to take the focus, otherwise Enter could land on the
            // quantity simply because nothing else was available.
            ASSERT_TRUE(item.dbRgTipoUnidadeMedida->CanFocus() && item.DBEdit2->CanFocus());
            item.dbRgTipoUnidadeMedida->focus();
            // '\r' is the character that the Enter key sends.
            item.dbRgTipoUnidadeMedida->key_press('\r');
            EXPECT_EQ(item.ActiveControl(), item.DBEdit2) << "the shipping mode is passed over too";
            // The pending insert is dropped first, so that closing the form finds no changed
            // record to ask about.
            d.Q_Item_Pedido.Cancel();
            item.Close();
        });
        d.B_Adiciona->click();
    });
}

TEST_F(DetalhePedidoTest, LeavingThePriceOfANewItemSavesItOnceAndStartsTheNext)
{
    Pedido(1, "A", 0);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&d](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            item.Codigo_Produto->focus();
            item.Codigo_Produto->set_text("71");
            item.DBEdit2->focus();
            item.DBEdit2->set_text("20");
            // The focus has to enter the price before it can leave it; the move to the product on
            // the next line is what saves the item.
            item.DBEdit3->focus();
            item.Codigo_Produto->focus();
            // The form is already on a second, empty item. Saving twice would show as a second row
            // in the count at the end.
            EXPECT_EQ(d.Q_Item_Pedido.State(), platform::db::DatasetState::Insert);
            EXPECT_TRUE(item.MainTable->FieldByName("CODIGO_PRODUTO").IsNull());
            // Drops the item just started, which has no product, and leaves the saved one alone.
            d.Q_Item_Pedido.Cancel();
            item.Close();
        });
        d.B_Adiciona->click();
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 1);
    });
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MAX(QUANTIDADE) || '|' || MAX(VALOR_UNITARIO) FROM TALVO_VEN.ITEM_PEDIDO")
                  .AsString(),
              "1|20|60");
}

TEST_F(DetalhePedidoTest, AClientThatAsksItsOwnCodesGetsThemTypedOnTheItemWithTheAuxiliaryQuantity)
{
    // These settings, with the client's order number below, call up the extra fields: the client
    // asks for its purchase codes, and the invoicing method together with the category calls for
    // the auxiliary quantity.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_M'");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = 1");
    Pedido(1, "A", 0);
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-1'");
    // The client's code of the picanha on its other orders, the newest one's first.
    for (int pedido : {2, 3}) {
        // Orders 2 and 3 carry the codes PIC-2 and PIC-3 for the same product. The form must
        // propose PIC-3, the code from the newer order.
        Pedido(pedido, "A", 0);
        Item(pedido, pedido * 10, 5, 60);
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET CODIGO_PRODUTO_CLIENTE = 'PIC-" + std::to_string(pedido) +
                    "' WHERE SEQUENCIAL_PEDIDO = " + std::to_string(pedido));
    }
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [this](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            EXPECT_TRUE(item.pnlProdutoCliente->Visible);
            EXPECT_FALSE(item.pnlItemPedidoQtdeAuxiliar->Visible) << "shown only for a manual shipping";
            item.Codigo_Produto->focus();
            item.Codigo_Produto->set_text("71");
            // Leaving the product edit brings the client's code and the unit, and sets the panels
            // by the product's own shipping mode.
            item.DBEdit2->focus();
            EXPECT_EQ(item.edtCodigoProdutoCliente->Text(), "PIC-3");
            EXPECT_EQ(item.MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "KG");
            // The picanha ships by hand: its auxiliary quantity shows, and goes with the reader.
            EXPECT_TRUE(item.pnlItemPedidoQtdeAuxiliar->Visible);
            item.dbRgFormaExpedicao->select_item(0);
            EXPECT_FALSE(item.pnlItemPedidoQtdeAuxiliar->Visible);
            item.dbRgFormaExpedicao->select_item(1);
            EXPECT_TRUE(item.pnlItemPedidoQtdeAuxiliar->Visible);
            item.DBEdit2->focus();
            item.DBEdit2->set_text("20");
            driver.ExpectMessage(MsgDlgType::Warning,
                                 "ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!");
            // This refusal raises no exception to the test: it warns, keeps the record in
            // insertion and moves the focus to the empty edit.
            item.B_Grava->click();
            EXPECT_EQ(item.MainTable->State(), platform::db::DatasetState::Insert);
            EXPECT_EQ(item.ActiveControl(), item.edtItemPedidoCliente);
            // The checks run one after the other, so the auxiliary quantity is asked for after the
            // client's item number has been filled.
            item.edtItemPedidoCliente->set_text("3");
            driver.ExpectMessage(MsgDlgType::Warning,
                                 "ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!");
            item.B_Grava->click();
            EXPECT_EQ(item.MainTable->State(), platform::db::DatasetState::Insert);
            EXPECT_EQ(item.ActiveControl(), item.DBEdit10);
            item.DBEdit10->set_text("4");
            item.B_Grava->click();
        });
        d.B_Adiciona->click();
    });
    driver.Verify();
    // The "B" comes from the second entry of the shipping group, the one in which the auxiliary
    // quantity is shown. Order 1 is singled out because orders 2 and 3 have items of their own.
    EXPECT_EQ(Valor("SELECT CODIGO_ITEM_PEDIDO_CLIENTE || '|' || CODIGO_PRODUTO_CLIENTE || '|' || QUANTIDADE_AUXILIAR || '|' || "
                    "       MODO_EMBARQUE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")
                  .AsString(),
              "3|PIC-3|4|B");
}

TEST(DigitacaoPedidoDetalheProdutoRegras, PriceTakesReleaseThenAgreementThenPromotionThenMinimumOrTable)
{
    struct Case {
        double liberado, acordo, promocao, minimo, tabela, preco;
        const char* descricao;
    };
    const Case cases[] = {
        {55, 52, 50, 48, 60, 55, "(*Preço Liberado*) - Valor Tabela: 48,0000"},
        {0, 52, 50, 48, 60, 52, "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 48,0000"},
        {0, 0, 50, 0, 60, 50, "(*Preço Promocional*) - Valor Tabela: 60,0000"},
        {0, 0, 0, 48, 60, 48, ""},
        {0, 0, 0, 0, 60.12345, 60.1234, ""},
    };
    for (const auto& c : cases) {
        const auto escolha = U_DigitacaoPedidoDetalheProduto::EscolhePreco(c.liberado, c.acordo, c.promocao, c.minimo, c.tabela);
        EXPECT_DOUBLE_EQ(escolha.Preco, c.preco) << c.descricao;
        EXPECT_EQ(escolha.Descricao, c.descricao);
    }
}

TEST(DigitacaoPedidoDetalheProdutoRegras, AveragesAndTotalsOfAnItem)
{
    struct Media {
        double quantidade, peso;
        int unidades;
    };
    // 0.4 of a unit counts as 1, and 2.5 units count as 3, where rounding ties to even would give
    // 2. A weight of 0 gives 0 units instead of a division by zero.
    for (const Media& m : {Media{0.4, 1, 1}, Media{2.5, 1, 3}, Media{10, 4, 3}, Media{5, 0, 0}})
        EXPECT_EQ(U_DigitacaoPedidoDetalheProduto::MediaQuantidade(m.quantidade, m.peso), m.unidades) << m.quantidade;
    using U_DigitacaoPedidoDetalheProduto::ValorTotal;
    // The last argument turns the rounding off: the same 0.125 gives 0.12 with false and stays
    // 0.125 with true.
    EXPECT_DOUBLE_EQ(ValorTotal(0.125, 1, 0, false, false, 0, false), 0.12);
    EXPECT_DOUBLE_EQ(ValorTotal(0.375, 1, 0, false, false, 0, false), 0.38);
    EXPECT_DOUBLE_EQ(ValorTotal(0.125, 1, 0, false, false, 0, true), 0.125);
    // Units of a product sold by the kilo are priced through their weight; other units by the unit.
    EXPECT_DOUBLE_EQ(ValorTotal(10, 3, 0, true, true, 2.5, false), 75);
    // The weight of 2.5 is ignored for this product: 10 x 3 = 30, less the discount of 10 percent,
    // gives 27. For the kilo product above, 10 x 2.5 x 3 = 75.
    EXPECT_DOUBLE_EQ(ValorTotal(10, 3, 10, true, false, 2.5, false), 27);
    // Despite its name, Truncar rounds to two decimals, taking 1.235 up to 1.24. Trunca is the one
    // that cuts, and it keeps three decimals.
    EXPECT_DOUBLE_EQ(U_DigitacaoPedidoDetalheProduto::Truncar(1.235), 1.24);
    EXPECT_DOUBLE_EQ(U_DigitacaoPedidoDetalheProduto::Truncar(1.234), 1.23);
    EXPECT_DOUBLE_EQ(U_DigitacaoPedidoDetalheProduto::Trunca(1.23456), 1.234);
}

TEST_F(DetalhePedidoTest, TheCommissionPageListsTheOrdersEntriesWithTheirSignedTotal)
{
    Pedido(1, "A", 0);
    Pedido(2, "A", 0);
    Item(1, 11, 20, 100);
    db.Insert("TALVO_FIN.ESPECIE_COMISSAO", {{"SEQUENCIAL_ESPECIE_COMISSAO", 1}, {"NOME", "Venda"}, {"OPERACAO", "C"}});
    db.Insert("TALVO_FIN.ESPECIE_COMISSAO", {{"SEQUENCIAL_ESPECIE_COMISSAO", 2}, {"NOME", "Estorno"}, {"OPERACAO", "D"}});
    // Entries of operation C add and those of D subtract, so order 1 comes to 100 - 30 = 70. The
    // 500 belongs to order 2 and must stay out of both the rows and the total.
    const struct {
        int id, especie, pedido;
        double valor;
    } lancamentos[] = {{1, 1, 1, 100}, {2, 2, 1, 30}, {3, 1, 2, 500}};
    for (const auto& l : lancamentos)
        db.Insert("TALVO_FIN.CONTA_CORRENTE_AGENTE", {{"ID_CONTA_CORRENTE_AGENTE", l.id},
                                                      {"SEQUENCIAL_ESPECIE_COMISSAO", l.especie},
                                                      {"SEQUENCIAL_PEDIDO", l.pedido},
                                                      {"VALOR_BASE", 2000},
                                                      {"ALIQUOTA_COMISSAO", 5},
                                                      {"VALOR", l.valor}});
    Lista();
    // Two orders are listed, and the record opens on the one where the list stands, so order 1 is
    // selected first.
    lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.Q_ItemComissao.Active()) << "read when the page is shown";
        // Puts the focus away from the pages, so that finding it there after the change shows that
        // the page change moved it.
        d.DBMemoObservacao->focus();
        d.PageControl1->select_page(d.tabComissao);
        EXPECT_TRUE(d.PageControl1->Focused()) << "a page change takes the focus to the pages";
        ASSERT_EQ(d.Q_ItemComissao.RecordCount(), 2);
        EXPECT_DOUBLE_EQ(d.Q_ItemComissao.FieldByName("VALOR_COMISSAO_TOTAL").AsFloat(), 70);
        std::string rodape;
        const auto& total = d.cxGridComissaoDBTV->FooterSummaryItems.at(0);
        // The footer's text handler is called directly with an empty value; the 70,00 therefore
        // has to come from the dataset's total and not from what the grid passes in.
        total.OnGetText(total, Variant(), rodape);
        EXPECT_EQ(rodape, "70,00");
        EXPECT_EQ(total.Column->Caption, "Valor Comissão");
    });
}

// Each discount of the page shows and hides with its label and its "%"; a discount the condition
// fixes is shown locked.
TEST_F(DetalhePedidoTest, TheDiscountPageShowsEachPercentageWithItsSign)
{
    Pedido(1, "A", 0);
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"NOME", "Mato Grosso do Sul"}, {"CODIGO_REGIAO_UF", 5}});
    db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1, DESCONTO_CONCEDIDO = 1, "
                "DESCONTO_ESPECIAL = 0");
    // A financial discount of 2 set by the condition is what locks DBEdit8 and fills
    // DESCONTO_DUPLICATA below.
    db.Insert("TALVO_VEN.CONDICAO_DESCONTO", {{"CODIGO_REPRESENTANTE", 11}, {"DESCONTO_FINANCEIRO", 2}});
    Lista();
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        d.Visualiza_Descontos();
        EXPECT_TRUE(d.TabSheet1->TabVisible);
        const struct {
            Label *rotulo, *percentual;
            DBEdit* edit;
            bool visivel, habilitado;
        } casos[] = {{d.lblDescontoPromocional, d.lblPctDescontoPromocional, d.DBEdit2, true, true},
                     {d.lblDescontoFinanceiro, d.lblPctDescontoFinanceiro, d.DBEdit8, true, false},
                     {d.lblDescontoEspecial, d.lblPctDescontoEspecial, d.DBEdit7, false, false}};
        for (const auto& c : casos) {
            EXPECT_EQ(c.rotulo->Visible, c.visivel) << c.rotulo->Caption;
            EXPECT_EQ(c.edit->Visible, c.visivel) << c.rotulo->Caption;
            EXPECT_EQ(c.percentual->Visible, c.visivel) << c.rotulo->Caption;
            EXPECT_EQ(c.percentual->Caption, "%");
            // The special discount is hidden by the agent's 0, and whether a hidden edit is
            // enabled is of no interest, so that case stops at visibility.
            if (c.visivel) {
                EXPECT_EQ(c.edit->Enabled, c.habilitado) << c.rotulo->Caption;
            }
        }
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("DESCONTO_DUPLICATA").AsFloat(), 2);
        // Without a fixed financial discount the percentage is shown again, the edit left as it was.
        db->Execute("UPDATE TALVO_VEN.CONDICAO_DESCONTO SET DESCONTO_FINANCEIRO = 0");
        d.Visualiza_Descontos();
        EXPECT_TRUE(d.DBEdit8->Visible);
        EXPECT_FALSE(d.DBEdit8->Enabled);
        // Visualiza_Descontos wrote the fixed 2 into the record; cancelling drops that change
        // before Abre closes the form.
        d.MainTable->Cancel();
    });
}

// A unit item is priced by its weight: its units times the average weight shown for a product
// counted in kilos, its units alone for a product counted otherwise. The weight is read back from
// the label: one shown with a thousands mark cannot be read and counts as 1.
TEST_F(DetalhePedidoTest, AUnitItemIsPricedByTheWeightItsAverageShows)
{
    Pedido(1, "A", 0);
    // With KG and an average of 2 the weight is 10 x 2 = 20; with CX the 10 units stand alone. An
    // average of 1234.5 is shown with a thousands mark, cannot be read back and counts as 1, which
    // gives 10 again.
    const struct {
        const char* unidade;
        const char* liquido;
        double peso;
    } casos[] = {{"KG", "2", 20}, {"CX", "2", 10}, {"KG", "1234.5", 10}};
    for (const auto& c : casos) {
        db->Execute(std::string("UPDATE TALVO_VEN.PRODUTO SET PESO_LIQUIDO = ") + c.liquido);
        AbreRegistro(false, [&](TF_DigitacaoPedidoDetalhe& d) {
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                item.Codigo_Produto->focus();
                item.Codigo_Produto->set_text("71");
                item.Codigo_ProdutoExit();
                item.MainTable->FieldByName("CODIGO_PRODUTO").SetAsString("71");
                item.MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
                item.MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString(c.unidade);
                item.MainTable->FieldByName("QUANTIDADE").SetAsFloat(10);
                // Has to run before PrecoTabelaItem, because it fills the label from which the
                // average weight is then read.
                item.CalculaMedias();
                item.PrecoTabelaItem("71");
                // The check is on the weight handed to the price query, so it does not depend on
                // the price that the query returns.
                EXPECT_DOUBLE_EQ(d.Q_PPL_TABELA_PRECO.ParamByName("PESO").AsFloat(), c.peso) << c.unidade;
                d.Q_Item_Pedido.Cancel();
                item.Close();
            });
            d.B_Adiciona->click();
        });
    }
}

// The auxiliary quantity is one of the item's quantity edits: entered before a product, it sends
// the user to the product. Leaving the unit names the item after the product typed.
TEST_F(DetalhePedidoTest, TheItemsQuantityEditsWaitForTheProductAndTheUnitNamesIt)
{
    Pedido(1, "A", 0);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&d](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // The focus is put on the price first, so that finding it on the product afterwards is
            // the work of the enter handler.
            item.DBEdit3->focus();
            item.DBEdit10->OnEnter(item.DBEdit10);
            EXPECT_TRUE(item.Codigo_Produto->Focused());
            item.Codigo_Produto->set_text("71");
            // The name is emptied after the product is typed, so the text checked below can come
            // from nothing but the unit's exit.
            item.MainTable->FieldByName("NOME").Clear();
            item.dbRgTipoUnidadeMedidaExit();
            EXPECT_EQ(item.MainTable->FieldByName("NOME").AsString(), "Picanha");
            d.Q_Item_Pedido.Cancel();
            item.Close();
        });
        d.B_Adiciona->click();
    });
}

// Leaving the product edit empty still sets the shipping-mode group as the company allows.
TEST_F(DetalhePedidoTest, LeavingAnEmptyProductEditSetsTheShippingModeGroupAgain)
{
    Pedido(1, "A", 0);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&d](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // Disabled by hand: if the exit returned early for an empty product, the group would
            // stay that way.
            item.dbRgFormaExpedicao->Enabled = false;
            item.Codigo_Produto->set_text("");
            item.Codigo_ProdutoExit();
            EXPECT_TRUE(item.dbRgFormaExpedicao->Enabled);
            EXPECT_FALSE(item.PnlItemPedidoCampanhaFIFO->Visible);
            d.Q_Item_Pedido.Cancel();
            item.Close();
        });
        d.B_Adiciona->click();
    });
}

// An item read back shows the descriptions of its slaughter destination, sales order and FIFO
// campaign.
TEST_F(DetalhePedidoTest, AStoredItemShowsItsDestinationSalesOrderAndCampaign)
{
    Pedido(1, "A", 0);
    Item(1, 11, 20, 100);
    db.Insert("TALVO_PEC.DESTINO_ABATE", {{"ID_DESTINO_ABATE", 4}, {"DESCRICAO", "Mercado Europeu"}, {"ATIVO", 1}});
    db.Insert("TALVO_VEN.ORDEM_VENDA", {{"ID_ORDEM_VENDA", 5}, {"DESCRICAO", "Contrato Safra"}});
    db.Insert("TALVO_VEN.CAMPANHA_FIFO", {{"ID_CAMPANHA_FIFO", 6}, {"CODIGO_EMPRESA", 1}, {"DESCRICAO", "Giro de Câmara"}});
    // The item stores just the three ids; the texts checked below live in the tables filled above
    // and must be brought in when the item is read.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET ID_DESTINO_ABATE = 4, ID_ORDEM_VENDA = 5, ID_CAMPANHA_FIFO = 6");
    AbreRegistro(false, [](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_EQ(d.Q_Item_Pedido.RecordCount(), 1);
        const std::pair<const char*, const char*> descricoes[] = {{"DESCRICAO_DESTINO_ABATE", "Mercado Europeu"},
                                                                   {"DESC_ORDEM_VENDA", "Contrato Safra"},
                                                                   {"DESCRICAO_CAMPANHA", "Giro de Câmara"}};
        for (const auto& [campo, texto] : descricoes)
            EXPECT_EQ(d.Q_Item_Pedido.FieldByName(campo).AsString(), texto) << campo;
    });
}

// Deleting an item deletes it once and takes its value off the header's total, which the order
// limits read.
TEST_F(DetalhePedidoTest, DeletingAnItemTakesItsValueOffTheHeadersTotal)
{
    // The order drops to 901,00 after the deletion, below the usual least of 1.000,00, so the
    // limit is lifted to let the form close.
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
    Pedido(1, "A", 0);
    Item(1, 11, 10, 90.1);
    Item(1, 12, 5, 50.2);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        // 10 x 90.1 + 5 x 50.2 = 901 + 251 = 1152, asserted first so that the later 901 is known
        // to be the result of the deletion.
        ASSERT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 1152);
        // Deleting acts on the current row, so the cursor is moved to item 12 beforehand.
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", {Variant(12)}));
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
        d.B_Exclui->click();
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 901);
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO").AsInteger(), 1);
}

// An order negotiated per order (mix): what is left of the expected quantity follows its items, and is
// the whole expected quantity again once the last item is deleted.
TEST_F(DetalhePedidoTest, InMixModeWhatIsLeftOfTheExpectedQuantityIsWholeAgainOnceTheLastItemGoes)
{
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
    Pedido(1, "A", 0);
    // These two settings put the order into mix mode, in which the expected quantity of 100 is set
    // against the items.
    db->Execute("UPDATE TALVO_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 100");
    Item(1, 11, 10, 90.1);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        // Read before the deletion, as the total belongs to the item query, which is empty
        // afterwards.
        const double itens = d.Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat();
        ASSERT_GT(itens, 0);
        // The items' total is rounded to a whole number before it is taken off; nearbyint sends
        // ties to the even number under the default rounding mode.
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("RESTANTE_MIX_PRODUTO").AsFloat(), 100 - std::nearbyint(itens));
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
        d.B_Exclui->click();
        // Without a row there is no item total to subtract, and the remainder must then be the
        // full 100 and not a null or the previous figure.
        ASSERT_TRUE(d.Q_Item_Pedido.IsEmpty());
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("RESTANTE_MIX_PRODUTO").AsFloat(), 100);
    });
}

// The item menu's keys: Ctrl+Del deletes the current item after its question; Ctrl+Enter is taken by
// "&Modifica", which opens nothing.
TEST_F(DetalhePedidoTest, TheItemMenuDeletesByItsKeyAndItsModifyEntryOpensNothing)
{
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
    Pedido(1, "A", 0);
    Item(1, 11, 10, 90);
    Item(1, 12, 5, 50);
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", {Variant(12)}));
        // IsShortCut both runs the entry and reports whether the menu took the key. True with two
        // items still there shows that Ctrl+Enter was taken without touching the data.
        EXPECT_TRUE(d.PopupMenu5->IsShortCut(TextToShortCut("Ctrl+Enter")));
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 2);
        // Registered just before Ctrl+Del, so the question is tied to that key and not to the
        // Ctrl+Enter above.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
        EXPECT_TRUE(d.PopupMenu5->IsShortCut(TextToShortCut("Ctrl+Del")));
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 1);
        EXPECT_EQ(d.PopupMenu5->Items().Items()[0]->ShortCut, TextToShortCut("Ins"));
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO").AsInteger(), 1);
}
