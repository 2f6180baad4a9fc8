/*
 * Drives the order list's buttons for cancelling and moving an order, its reminders and its stock
 * balance window, and checks the result in the database as well as on the screen. The dialogs are
 * modal, so a test registers their answers and handlers first and then clicks; the click returns
 * once the whole conversation is over. Each test starts from one closed order with one item. Card
 * orders talk to a fake checkout server, set up on demand, which keeps the requests it received so
 * that their order can be checked. Dialogs opened from inside another dialog are registered in the
 * outer one's handler.
 */
#include "tests/sales/FakeCheckoutLink.h"
#include "tests/sales/PedidoFixture.h"

#include "core/U_Erro.h"
#include "core/U_Preview.h"
#include "platform/os/Settings.h"
#include "sales/U_DigitacaoPedidoCancelamento.h"
#include "sales/U_DigitacaoPedidoConsultaSaldo.h"
#include "sales/U_DigitacaoPedidoMover.h"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform::ui;

// Order 1, closed, of company 1; a user who may cancel; reasons 1 (never offered) and 2.
class OperacoesPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // The cancel permission is given to the user here, along with entity 11, the agent whose
        // number the tests use as representative.
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET CANCELAR_PEDIDO = 1, ID_ENTIDADE = 11");
        db.Insert("TALVO_VEN.MOTIVO_CANCELAMENTO", {{"SEQUENCIAL_MOTIVO_CANCELAMENTO", 1}, {"DESCRICAO", "Automático"}});
        db.Insert("TALVO_VEN.MOTIVO_CANCELAMENTO", {{"SEQUENCIAL_MOTIVO_CANCELAMENTO", 2}, {"DESCRICAO", "Cliente desistiu"}});
        // The last argument closes the order. The move test has to reopen it to reach the check
        // for open orders.
        Pedido(1, "A", 1);
        Item(1, 11, 20, 100);
    }
    void TearDown() override
    {
        // The settings are global to the process. They are put back to empty ones before the
        // folder goes, so the next test does not inherit the file read by Checkout.
        platform::os::Settings::SetCurrent(platform::os::Settings());
        // The path stays empty unless Checkout ran, and then there is no folder to remove.
        if (!pasta.empty())
            std::filesystem::remove_all(pasta);
        DigitacaoPedidoTest::TearDown();
    }
    void NaLista()
    {
        // Lista is called each time, so that the list shows what the test has changed in the
        // database since the last call.
        Lista();
        // ASSERT_TRUE needs a function that returns void. When it fails it leaves only this
        // helper; the calling test goes on.
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
    }
    // "&Cancela" answered Yes; the reason dialog then picks the reason and confirms.
    // Entao: the dialogs expected after the first question.
    void Cancela(int Motivo, const std::function<void()>& Entao = {})
    {
        NaLista();
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar o pedido selecionado ?", mrYes);
        // The extra dialogs are queued between the first question and the reason dialog, the order
        // in which the cancellation asks them.
        if (Entao)
            Entao();
        driver.OnModal("F_DigitacaoPedidoCancelamento", [Motivo](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoCancelamento&>(form);
            d.cmbMotivo->SetKeyValue(Variant(Motivo));
            d.btnConfirmar->Click();
            // A result of 0 means that the confirmation was turned down and the dialog is still
            // open. It must be closed here, or the modal loop started by the click would not end.
            if (form.ModalResult == 0)
                form.Close();
        });
        lista->B_Cancela->Click();
    }
    std::string Estado(int Pedido = 1)
    {
        // Gives the situation and the reason as stored, with '-' for no reason: "A|-" is an
        // untouched order, "C|2" one cancelled with reason 2. It reads the table and not the list,
        // so it can be used while a dialog is still open.
        return Valor("SELECT SITUACAO || '|' || NVL(TO_CHAR(SEQUENCIAL_MOTIVO_CANCELAMENTO), '-') FROM TALVO_VEN.PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = " + std::to_string(Pedido))
            .AsString();
    }
    // The first column of every row, joined by ",".
    std::string Linhas(const std::string& Sql)
    {
        std::string texto;
        // The separator depends on the text gathered so far, not on the row number, so empty first
        // rows leave no comma: an empty row followed by "b" gives "b".
        for (const auto& linha : db->Execute(Sql).rows)
            texto += (texto.empty() ? "" : ",") + linha.at(0).AsString();
        return texto;
    }
    void Checkout()
    {
        // The running test's name is part of the folder, so tests run at the same time in separate
        // processes do not share a file.
        pasta = std::filesystem::temp_directory_path() /
                ("talvo-operacoes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(pasta);
        // The stream is a temporary, destroyed at the end of this statement. The file is thereby
        // written out and closed before the next line reads it.
        std::ofstream(pasta / "talvo.ini") << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[checkout]\ntempo_limite_ms=30000\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({pasta / "talvo.ini"}));
        // Registers the fake server as integration 7, the number that species 9 refers to below.
        for (const auto& comando : fake.RegistroApi(7))
            db->Execute(comando);
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9},
                                                 {"DESCRICAO", "Cartão"},
                                                 {"TIPO", "CT"},
                                                 {"TIPO_INTEGRACAO_API", 1},
                                                 {"ID_INTEGRACAO_API", 7}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_REPRESENTANTE", 11}});
        // Turns the stored order into a card order with a payment link but no order number yet.
        // The cancellation has to find that number through the link.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 9, ID_LINK = 'lnk-1', CARTAO_SITUACAO = 'P'");
        // The pre-authorisation sent: 2.000,00.
        db.Insert("TALVO_VEN.HISTORICO_TRANSACAO_CARTAO", {{"ID_HISTORICO_TRANSACAO_CARTAO", 0},
                                                          {"SEQUENCIAL_PEDIDO", 1},
                                                          {"OPERACAO", "A"},
                                                          {"VALOR", 2000},
                                                          {"STATUS", 1}});
    }
    // The order's invoice, of that value, as its receivable title.
    void Faturado(double Valor)
    {
        // In this method Valor is the amount and hides the fixture's query helper of the same
        // name. Only the title and its relation to the order are written, with no NOTA_SAIDA row,
        // so the check for live invoices finds none.
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 77}, {"VALOR", Valor}});
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 77}, {"SEQUENCIAL_NOTA_SAIDA", 1}, {"SEQUENCIAL_PEDIDO", 1}});
    }

    // GoogleTest builds a new fixture object for each test, so the recorded requests start empty
    // every time.
    sales::testing::FakeCheckoutLink fake;
    // Empty until Checkout runs; TearDown relies on that.
    std::filesystem::path pasta;
};

TEST_F(OperacoesPedidoTest, ACancelWithAReasonCancelsTheOrderAndTheBlankReasonIsRefused)
{
    NaLista();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar o pedido selecionado ?", mrYes);
    driver.OnModal("F_DigitacaoPedidoCancelamento", [this](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoCancelamento&>(form);
        std::vector<int> motivos;
        for (d.Q_Motivo.First(); !d.Q_Motivo.Eof(); d.Q_Motivo.Next())
            motivos.push_back(static_cast<int>(d.Q_Motivo.FieldByName("SEQUENCIAL_MOTIVO_CANCELAMENTO").AsInteger()));
        // Reason 1 is in the table but not in the list. The 0 is the blank entry, which is also
        // the one selected when the dialog opens.
        EXPECT_EQ(motivos, (std::vector<int>{0, 2}));
        EXPECT_EQ(d.cmbMotivo->KeyValue().AsInteger(), 0);
        // Queued here because the warning comes from the first confirmation, inside the dialog.
        // Nothing is stored at that point and the dialog stays open, so a real reason can be
        // picked and confirmed.
        driver.ExpectMessage(MsgDlgType::Warning, "É Necessário Informar o Motivo de Cancelamento!");
        d.btnConfirmar->Click();
        EXPECT_EQ(Estado(), "A|-");
        d.cmbMotivo->SetKeyValue(Variant(2));
        d.btnConfirmar->Click();
    });
    lista->B_Cancela->Click();
    EXPECT_EQ(Estado(), "C|2");
    // The list is not opened again, so this also shows that it refreshed its row after the
    // cancellation.
    EXPECT_EQ(lista->MainTable.FieldByName("CONDICAO_PEDIDO").AsString(), "CANCELADO");
}

TEST_F(OperacoesPedidoTest, AnOrderOfAReportOrWithALiveInvoiceIsNotCancelled)
{
    // The first obstacle is a report, number 77, and the warning names it. No handler for the
    // reason dialog is registered, since the order is turned away before a reason is asked for.
    db.Insert("TALVO_VEN.BOLETIM_PEDIDO_REFATURADO", {{"ID_BOLETIM_OCORRENCIA_DEV", 77}, {"SEQUENCIAL_PEDIDO", 1}});
    NaLista();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar o pedido selecionado ?", mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, "Não é possivel Cancelar o Pedido 1, ele esta vinculado ao Boletim de Ocorrencia 77");
    lista->B_Cancela->Click();
    EXPECT_EQ(Estado(), "A|-");

    // The report's link is removed so that the invoice is the only obstacle left.
    db->Execute("DELETE FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO");
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 5}, {"SEQUENCIAL_PEDIDO", 1}, {"SITUACAO", "I"}});
    NaLista();
    // Confirms that the list already sees the order as invoiced, so the warning expected next is
    // really about the invoice.
    ASSERT_EQ(lista->MainTable.FieldByName("CONDICAO_PEDIDO").AsString(), "FATURADO");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar o pedido selecionado ?", mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, "É necessário cancelar a(s) nota(s) referente(s) a este pedido! ");
    lista->B_Cancela->Click();
    EXPECT_EQ(Estado(), "A|-");

    // Its invoice cancelled, a second question comes before the reason.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C'");
    // The row of the cancelled invoice is still there, and it changes the conversation: a second
    // confirmation is put before the reason dialog.
    Cancela(2, [this] { driver.ExpectMessage(MsgDlgType::Confirmation, "Confirma o cancelamento do pedido?", mrYes); });
    EXPECT_EQ(Estado(), "C|2");
}

TEST_F(OperacoesPedidoTest, NoToTheRoutePlannerQuestionLeavesTheOrderAndYesKeepsTheLink)
{
    // The link row's own key is 3 and the planner's return is 40. The question must show 40.
    db.Insert("TALVO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", {{"ID_RETORNO_ROTEIRIZADOR_PEDIDO", 3}, {"ID_RETORNO_ROTEIRIZADOR", 40},
                                                        {"SEQUENCIAL_PEDIDO", 1}, {"CODIGO_EMPRESA", 1}});
    const std::string pergunta =
        "O pedido que está tentando cancelar está vinculado ao roteirizador 40, deseja realmente cancelar o pedido?";
    NaLista();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar o pedido selecionado ?", mrYes);
    // After No the reason dialog must not open, so no handler is registered for it.
    driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrNo);
    lista->B_Cancela->Click();
    EXPECT_EQ(Estado(), "A|-");
    Cancela(2, [&] { driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrYes); });
    EXPECT_EQ(Estado(), "C|2");
    // Cancelling leaves the planner's row in place; only the order changes.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO").AsInteger(), 1);
}

TEST_F(OperacoesPedidoTest, ACardOrderIsCancelledOnlyOnceItsTransactionIsVoidedAndItsLinkWithdrawn)
{
    Checkout();
    // The answer comes with HTTP status 200 and a body whose status is not a number. The error
    // therefore has to come from reading the body, not from the HTTP code.
    fake.FalhaCancelamento({200, {}, R"({"status":"FALHA"})", "application/json"});
    Cancela(2, [this] {
        driver.ExpectMessage(MsgDlgType::Error,
                             "Erro cancelamento Cielo (CancelarTransacao) \r'FALHA' não é um número inteiro válido no campo status da resposta");
    });
    EXPECT_EQ(Estado(), "A|-");
    // The failed void does not undo what was learned before it: the order number found through the
    // link is kept and the card situation has moved from P to A. The link itself is still there,
    // as it is withdrawn only after the void.
    EXPECT_EQ(Valor("SELECT ORDER_NUMBER_LINK || '|' || ID_LINK || '|' || CARTAO_SITUACAO FROM TALVO_VEN.PEDIDO").AsString(),
              "ord-1|lnk-1|A");

    fake.FalhaCancelamento({});
    // Invoiced at 1500 out of the 2000 authorised. The second void therefore carries an amount, in
    // cents: 1500 times 100 is 150000. The first attempt, made before there was a title, sent
    // none.
    Faturado(1500);
    Cancela(2);
    EXPECT_EQ(Estado(), "C|2");
    EXPECT_EQ(Valor("SELECT NVL(ID_LINK, '-') || '|' || CARTAO_SITUACAO FROM TALVO_VEN.PEDIDO").AsString(), "-|C");
    // The first row is the one Checkout stored. The payment query appears once, from the first
    // attempt, and the failed void left no row of its own. The last row has no amount, hence
    // nothing after the colon.
    EXPECT_EQ(Linhas("SELECT OPERACAO || STATUS || ':' || VALOR FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO "
                     " ORDER BY ID_HISTORICO_TRANSACAO_CARTAO"),
              "A1:2000,P7:2000,C5:1500,C5:");
    std::vector<std::string> pedidos;
    // Token requests are left out, so the list holds just the calls on the link and the order. The
    // payments are asked for once: the second attempt already has the order number. The link is
    // deleted last, after the void went through.
    for (const auto& r : fake.servidor.Requests())
        if (r.path != "/oauth2/token")
            pedidos.push_back(r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query));
    EXPECT_EQ(pedidos, (std::vector<std::string>{"GET /links/lnk-1/payments", "PUT /orders/ord-1/void",
                                                  "PUT /orders/ord-1/void?amount=150000", "DELETE /links/lnk-1"}));
}

TEST_F(OperacoesPedidoTest, ACardSpeciesOutsideTheCheckoutRefusesWithAMessage)
{
    Checkout();
    // Runs after Checkout, so everything but the integration type is in place, including the link
    // and the registered API.
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 0 WHERE ID_ESPECIE_COBRANCA = 9");
    Cancela(2, [this] {
        driver.ExpectMessage(MsgDlgType::Warning, "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    });
    EXPECT_EQ(Estado(), "A|-");
    // The refusal comes before any contact with the server; not even a token was requested.
    EXPECT_TRUE(fake.servidor.Requests().empty());
}

TEST_F(OperacoesPedidoTest, MoveChecksRunInOrderAndAMoveIsUndoneAsAWhole)
{
    struct Case {
        const char* preparo;
        const char* aviso;
    };
    // The first case has two obstacles, a loading number and an open order, and expects the
    // message about the loading. This fixes the order of the checks. The second case clears the
    // number and leaves the order open.
    const Case cases[] = {
        {"UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 4444, FECHADO = 0",
         "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 4444! Por favor verifique."},
        {"UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, FECHADO = 0",
         "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."},
    };
    for (const auto& c : cases) {
        db->Execute(c.preparo);
        NaLista();
        driver.ExpectMessage(MsgDlgType::Warning, c.aviso);
        lista->B_MoverPedido->Click();
    }
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET FECHADO = 1");
    // Company 2 is the destination that the dialog must already have selected when it opens.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial"}});
    NaLista();
    driver.OnModal("F_DigitacaoPedidoMover", [this](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoMover&>(form);
        EXPECT_FALSE(d.vDesfazer);
        EXPECT_EQ(d.txtPedido->Caption, "1");
        EXPECT_EQ(d.ComboEmpresa->KeyValue().AsInteger(), 2);
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "O Pedido 1 será cancelado na Empresa 1 e será movido para a Empresa 2. Confirma a operação?", mrYes);
        // The handler is called directly, with the dialog itself as sender, instead of through a
        // click on the button.
        d.B_ConfirmarClick(&d);
    });
    lista->B_MoverPedido->Click();
    // Both orders keep number 1, so the number finds the pair. "1C--" is the source, cancelled and
    // with no origin; "2A1A" is the copy, active, moved from company 1, where the order was in
    // situation A.
    EXPECT_EQ(Linhas("SELECT CODIGO_EMPRESA || SITUACAO || NVL(TO_CHAR(CODIGO_EMPRESA_MOVIDO), '-') || "
                     "       NVL(SITUACAO_MOVIDO, '-') FROM TALVO_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1 ORDER BY CODIGO_EMPRESA"),
              "1C--,2A1A");
    // The copy's key is read now because the undo deletes its row, and the checks at the end still
    // need it.
    const Variant copia = Valor("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO WHERE CODIGO_EMPRESA = 2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = " + copia.AsString()).AsInteger(), 1);

    // From the source, the move is refused while the copy stands.
    NaLista();
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! "
                                              "Por favor verifique.");
    lista->B_MoverPedido->Click();

    // Undone from the copy in company 2: the copy and its items go, the source comes back.
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(2); END;");
    // A row that depends on the copy, added to show that the undo removes it along with the items.
    db.Insert("TALVO_VEN.PEDIDO_INTEGRACAO", {{"ID_PEDIDO_INTEGRACAO", 1}, {"SEQUENCIAL_PEDIDO", copia}});
    // NaLista would look for order 1. The copy has another key and belongs to company 2, so the
    // company is chosen and the search run before it can be located.
    Lista();
    lista->ComboEmpresa->SetKeyValue(Variant(2));
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", copia));
    // On a moved copy the same button offers the undo, and the dialog then opens with vDesfazer
    // set and the company locked.
    EXPECT_EQ(lista->B_MoverPedido->Caption, "Desfazer &Mover");
    driver.OnModal("F_DigitacaoPedidoMover", [this](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoMover&>(form);
        EXPECT_TRUE(d.vDesfazer);
        EXPECT_FALSE(d.ComboEmpresa->Enabled);
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "O Pedido 1 será excluído na Empresa 2 e será reativado para a Empresa 1. Confirma a operação?", mrYes);
        d.B_ConfirmarClick(&d);
    });
    lista->B_MoverPedido->Click();
    // A single line is expected because the copy is gone. The two dashes show that the source lost
    // both its cancellation reason and its cancellation date when it became active again.
    EXPECT_EQ(Linhas("SELECT CODIGO_EMPRESA || SITUACAO || NVL(TO_CHAR(SEQUENCIAL_MOTIVO_CANCELAMENTO), '-') || "
                     "       NVL(TO_CHAR(DATA_CANCELAMENTO), '-') FROM TALVO_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1"),
              "1A--");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = " + copia.AsString()).AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_INTEGRACAO").AsInteger(), 0);
}

TEST_F(OperacoesPedidoTest, RemindersOfANewOrderCountTheDaysLeftAndKeepQuietWhenOff)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DATA_EMISSAO = TRUNC(SYSDATE) - 5, DATA_ENTREGA = TRUNC(SYSDATE) - 4, "
                "       DATA_CRIACAO = TRUNC(SYSDATE) - 5");
    // The deadline is set, but both alerts are still off, so the two calls below must show
    // nothing.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET DIAS_CANCELAMENTO_PEDIDO = 2, CANCELAR_AUT_PEDIDOS = 1");
    Lista();
    lista->verificaPedidoPedentes();
    lista->verificaPedidoEntregaFutura();

    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, EMITIR_ALERT_PEDIDO_DT_FUTURA = 1");
    // The days left count from the delivery date: it was four days ago and the limit is two days,
    // so -4 + 2 = -2, and the message shows 0 instead of a negative number. The second call stays
    // quiet because the delivery is not in the future.
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as "
                         "infromações. Não havendo atualizações o pedido será cancelado em 0 dias!");
    lista->verificaPedidoPedentes();
    lista->verificaPedidoEntregaFutura();

    // The agent's exception of 10 days takes the place of the general 2. With delivery tomorrow, 1
    // + 10 gives the 11 days of the message, and the alert for future deliveries now applies too.
    db.Insert("TALVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN", {{"CODIGO_REPRESENTANTE", 11}, {"CODIGO_EMPRESA", 1}, {"DIAS_CANCELAMENTO", 10}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DATA_ENTREGA = TRUNC(SYSDATE) + 1");
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as "
                         "infromações. Não havendo atualizações o pedido será cancelado em 11 dias!");
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Existem pedidos digitados em dias anteriores com data entrega "
                                              "futura, verifique os pedidos para evitar futuros problemas!");
    lista->verificaPedidoPedentes();
    lista->verificaPedidoEntregaFutura();
}

// Availability of today for company 1: products of region 1, one sold beyond its share.
TEST_F(OperacoesPedidoTest, TheStockBalanceListsTheRegionsProductsAndRefusesAnUntypedRegion)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'R'");
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_PRODUTO", 72}, {"DESCRICAO", "Alcatra"}});
    // A code of seven digits is shown whole.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 7400123}, {"SEQUENCIAL_PRODUTO", 74}, {"DESCRICAO", "Costela"}});
    db.Insert("TALVO_VEN.DISPONIBILIDADE_VENDA", {{"ID_DISPONIBILIDADE_VENDA", 1}, {"CODIGO_EMPRESA", 1}, {"DATA", Variant(Hoje())}});
    // The availability row has the same number as its product, so the region rows below can be
    // read by product.
    for (int produto : {71, 72, 73, 74})
        db.Insert("TALVO_VEN.DISPONIBILIDADE_PRODUTO",
                  {{"ID_DISPONIBILIDADE_PRODUTO", produto}, {"ID_DISPONIBILIDADE_VENDA", 1}, {"SEQUENCIAL_PRODUTO", produto}});
    // The stock is the initial quantity plus the reallocated one, 100 + 20 = 120. With 150 sold,
    // the available balance is 120 - 150 = -30, shown as negative and not cut to zero.
    db.Insert("TALVO_VEN.DISPONIBILIDADE_REGIAO", {{"ID_DISPONIBILIDADE_PRODUTO", 71}, {"SEQUENCIAL_REGIAO_VENDA", 1},
                                                   {"QUANTIDADE_INICIAL", 100}, {"QUANTIDADE_REALOCADA", 20}, {"VENDIDO", 150}});
    db.Insert("TALVO_VEN.DISPONIBILIDADE_REGIAO",
              {{"ID_DISPONIBILIDADE_PRODUTO", 72}, {"SEQUENCIAL_REGIAO_VENDA", 1}, {"QUANTIDADE_INICIAL", 50}});
    // Starts at 0 and has 9 only through reallocation. This product is not expected in the list.
    db.Insert("TALVO_VEN.DISPONIBILIDADE_REGIAO", {{"ID_DISPONIBILIDADE_PRODUTO", 73}, {"SEQUENCIAL_REGIAO_VENDA", 1},
                                                   {"QUANTIDADE_INICIAL", 0}, {"QUANTIDADE_REALOCADA", 9}});
    db.Insert("TALVO_VEN.DISPONIBILIDADE_REGIAO",
              {{"ID_DISPONIBILIDADE_PRODUTO", 74}, {"SEQUENCIAL_REGIAO_VENDA", 1}, {"QUANTIDADE_INICIAL", 8}});
    Lista();
    // The field is chosen by its position in the combo, so adding or moving an entry there changes
    // what this test searches by.
    lista->ComboCampo->select_item(6);  // Região de Venda
    lista->Word_Search->set_text("1");
    driver.OnModal("F_DigitacaoPedidoConsultaSaldo", [this](Form& form) {
        auto& c = static_cast<TF_DigitacaoPedidoConsultaSaldo&>(form);
        auto& q = c.Q_ConsultaEstoqueR;
        std::vector<std::string> linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas.push_back(q.FieldByName("DESCRICAO_PRODUTO").AsString() + "|" + q.FieldByName("REGIAO_VENDA").AsString() +
                             "|" + q.FieldByName("ESTOQUE").AsString() + "|" + q.FieldByName("VENDIDOS").AsString() + "|" +
                             q.FieldByName("DISPONIVEL").AsString());
        // Sorted by description, not by code. Codes are padded to six digits, 72 becoming 000072,
        // and quantities left out of the insert count as zero.
        EXPECT_EQ(linhas, (std::vector<std::string>{"000072-Alcatra|001 - Capital|50|0|50", "7400123-Costela|001 - Capital|8|0|8",
                                                     "000071-Picanha|001 - Capital|120|150|-30"}));
        EXPECT_EQ(c.DBGrid1->DataSource(), &c.DS_ConsultaEstoqueR);
        std::string textos;
        std::vector<std::uint32_t> zebra;
        // Registered inside the balance window's handler because the preview is opened from that
        // window. Both variables are captured by reference and filled while the click below is
        // running.
        driver.OnModal("TF_Preview", [&textos, &zebra](Form& f) {
            auto& p = dynamic_cast<TF_Preview&>(f);
            // Showing renders the pages once; rendering again would carry the zebra's colour on.
            if (!p.ppViewer1->Rendered())
                p.ppViewer1->Render();
            for (const auto& pagina : p.ppViewer1->Pages().Pages()) {
                for (const auto* t : pagina.Texts())
                    textos += t->text + "|";
                // Only the shapes' fill colours are gathered, one for each printed row, in page
                // order.
                for (const auto& item : pagina.items)
                    if (item.name == "ppShape")
                        zebra.push_back(item.fill_rgb);
            }
            f.Close();
        });
        c.SpeedButton1->Click();
        for (const char* texto : {"Saldo Estoque|", "Região de Venda:|001 - Capital|", "000071-Picanha|120,000|150,000|-30,000|",
                                  "Usuário:|OPERADOR|"})
            EXPECT_NE(textos.find(texto), std::string::npos) << texto << " in " << textos;
        // Three products give three bands, starting with the grey one and alternating with white.
        EXPECT_EQ(zebra, (std::vector<std::uint32_t>{0xDBDBDB, 0xFFFFFF, 0xDBDBDB}));
        form.Close();
    });
    lista->B_Pesquisa_Principal->Click();

    // A region that is no whole number: the conversion's error reaches the error window, and the
    // balance window does not stay.
    lista->Word_Search->set_text("norte");
    std::string erro;
    driver.OnModal("TF_Erro", [&erro](Form& janela) {
        // The lines are joined without a separator, so the text is found even if the memo broke it
        // over several lines.
        for (const auto& linha : static_cast<TF_Erro&>(janela).Memo1->Lines()) erro += linha;
        janela.Close();
    });
    lista->B_Pesquisa_Principal->click();
    // The search text was typed in small letters and reaches the conversion in capitals.
    EXPECT_NE(erro.find("'NORTE' não é um número inteiro válido"), std::string::npos) << erro;
}

// By sales team: the team typed in the list's search goes as text; one no team has lists nothing,
// without a message.
TEST_F(OperacoesPedidoTest, TheStockBalanceOfASalesTeamTakesTheTeamAsTyped)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E'");
    // The team's key is 9 and its code is 5. Typing 5 finds it, so the search goes by the code.
    db.Insert("TALVO_VEN.EQUIPE_VENDA", {{"ID_EQUIPE_VENDA", 9}, {"CODIGO_EQUIPE_VENDA", 5}, {"DESCRICAO", "Varejo"}});
    db.Insert("TALVO_VEN.DISPONIBILIDADE_VENDA", {{"ID_DISPONIBILIDADE_VENDA", 1}, {"CODIGO_EMPRESA", 1}, {"DATA", Variant(Hoje())}});
    db.Insert("TALVO_VEN.DISPONIBILIDADE_PRODUTO",
              {{"ID_DISPONIBILIDADE_PRODUTO", 71}, {"ID_DISPONIBILIDADE_VENDA", 1}, {"SEQUENCIAL_PRODUTO", 71}});
    // 40 less the 15 sold leaves the 25 expected as available.
    db.Insert("TALVO_VEN.DISPONIBILIDADE_EQUIPE_VENDA", {{"ID_DISPONIBILIDADE_PRODUTO", 71}, {"ID_EQUIPE_VENDA", 9},
                                                         {"QUANTIDADE_INICIAL", 40}, {"VENDIDO", 15}});
    Lista();
    lista->ComboCampo->select_item(5);  // Equipe de Venda
    // "X" would fail a conversion to a number. As the team goes as text, the search simply finds
    // no row.
    const std::pair<const char*, const char*> casos[] = {{"5", "000071-Picanha|5 - Varejo|40|25"}, {"X", ""}};
    for (const auto& [equipe, esperado] : casos) {
        lista->Word_Search->set_text(equipe);
        driver.OnModal("F_DigitacaoPedidoConsultaSaldo", [esperado](Form& form) {
            auto& c = static_cast<TF_DigitacaoPedidoConsultaSaldo&>(form);
            auto& q = c.Q_ConsultaEstoqueE;
            // The query must be open even when no team matches. Otherwise the empty text below
            // could also mean that it never ran.
            EXPECT_TRUE(q.Active());
            EXPECT_EQ(c.DBGrid1->DataSource(), &c.DS_ConsultaEstoqueE);
            // Rows are joined without a separator, so a second row would spoil the comparison;
            // exactly one is expected for team 5.
            std::string linhas;
            for (q.First(); !q.Eof(); q.Next())
                linhas += q.FieldByName("DESCRICAO_PRODUTO").AsString() + "|" + q.FieldByName("EQUIPE_VENDA").AsString() +
                          "|" + q.FieldByName("ESTOQUE").AsString() + "|" + q.FieldByName("DISPONIVEL").AsString();
            EXPECT_EQ(linhas, esperado);
            form.Close();
        });
        lista->B_Pesquisa_Principal->Click();
    }
}
