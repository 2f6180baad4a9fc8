/*
 * Checks how the order form limits an order by the client's credit: the limit per order, per day
 * and overall, plus the panel that shows these figures. The first two tests call static functions
 * with plain numbers; the others run on a seeded database. There the fixture's SetUp leaves one
 * open order of 2.000,00 for a client with a limit of 5.000,00, each test changes what it needs
 * through SQL, and Abre then runs a script inside the opened form. Rows must be in place before
 * Abre, since the figures are read from the database; a change made inside the script shows after
 * a refresh call such as AtualizaSituacaoCliente.
 */
#include "tests/sales/PedidoFixture.h"

#include "finance/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"

#include <functional>
#include <tuple>

using namespace platform::ui;

TEST(DigitacaoPedidoDetalheCredito, TheOrderLimitFallsBackToTheNetworkOnlyFromZero)
{
    // Zero means that the client has no limit of its own, so the network's applies: 0 and 5000
    // give 5000. A negative client limit does not fall back: -1 and 5000 give 0. A negative
    // network limit also ends as 0, so the result is not below zero in these cases.
    const struct {
        double cliente, rede, limite;
    } cases[] = {{3000, 5000, 3000}, {0, 5000, 5000}, {-1, 5000, 0}, {0, 0, 0}, {0, -2, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(U_DigitacaoPedidoDetalhe::LimitePedido(c.cliente, c.rede), c.limite) << c.cliente;
}

TEST(DigitacaoPedidoDetalheCredito, ADayAtItsLimitTakesNoMoreAndTheRoomIsStrict)
{
    // The room is limit less day less order: 10000 - 6000 - 3000 leaves 1000, so 1500 goes over
    // and exactly 1000 does not. A limit of 0 means no limit, hence 50000 already sold passes. A
    // day already past its limit still accepts a value of 0, because nothing is added. The last
    // row needs rounding to cents: 0.1 + 0.2 is slightly more than 0.3 as a double, yet it must
    // count as a limit fully used.
    const struct {
        double limite, dia, pedido, valor;
        bool ultrapassa;
    } cases[] = {
        {10000, 6000, 3000, 1500, true},  {10000, 6000, 3000, 1000, false}, {10000, 10000, 0, 1, true},
        {10000, 12000, 0, 0, false},      {0, 50000, 9000, 9000, false},
        // At the cent: 2.000,00 − 1.999,99 leaves room for 0,01 and not for 0,02.
        {2000, 1999.99, 0, 0.01, false},  {2000, 1999.99, 0, 0.02, true},   {2000, 1000.1, 999.89, 0.01, false},
        {0.3, 0.1 + 0.2, 0, 0.01, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U_DigitacaoPedidoDetalhe::UltrapassaLimiteDia(c.limite, c.dia, c.pedido, c.valor), c.ultrapassa)
            << c.limite << " " << c.dia << " " << c.pedido << " " << c.valor;
}

// Seeds the credit scenario shared by the form tests below. The base SetUp has to run first, as
// the updates here change rows that it has already put in.
class CreditoPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Cartão"}, {"TIPO", "CT"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_REPRESENTANTE", 11}});
        // There is no WHERE, so each client row gets the limit and the block. The tests of the
        // available credit start from this 5.000,00 unless they set their own.
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = 5000, BLOQUEIO_LIMITE = 1");
        // The block is switched on in the order category as well as on the client, so that both
        // settings agree when the form checks a limit.
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
        Pedido(1, "A", 0);
        // Twenty units at 100 make the 2.000,00 that the expected figures below subtract as
        // pending.
        Item(1, 11, 20, 100);
    }
    // The false asks for the existing order to be opened instead of a new one being started.
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script) { AbreRegistro(false, Script); }
};

TEST_F(CreditoPedidoTest, TheCreditLimitBlocksOnlyPastTheAvailableCreditAndNeverForACardSpecies)
{
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        // The limit of 5000 less the pending 2000 of the open order itself gives 3000, so the
        // argument of UltrapassouLimiteCredito is the value to be added, not the new order total.
        const double disponivel = d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat();
        EXPECT_DOUBLE_EQ(disponivel, 3000) << "the open order's 2.000,00 is pending";
        EXPECT_FALSE(d.UltrapassouLimiteCredito(disponivel, false)) << "equality passes";
        // One cent over the available credit is enough to block. The call passes true, and
        // afterwards the item record carries the available credit that the next line reads.
        EXPECT_TRUE(d.UltrapassouLimiteCredito(disponivel + 0.01, true));
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("LIMITE_CREDITO_CLIENTE").AsFloat(), disponivel);
        // Drops the edit that holds the limit just noted on the item, so that it is not left
        // pending while the header changes.
        d.Q_Item_Pedido.Cancel();
        d.MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetAsString("CT");
        // The value is 1000 past the available credit and still passes, because the species type
        // CT takes the order out of this check.
        EXPECT_FALSE(d.UltrapassouLimiteCredito(disponivel + 1000, false));
    });
}

TEST_F(CreditoPedidoTest, TheLastCentOfTheLimitCanBeUsed)
{
    // Limit 4.000,00, the open order's 2.000,00 and another pending order of 1.999,99: an item of 0,01
    // fits, one of 0,02 does not.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = 4000");
    // The third argument is the order's closed flag: a closed order in situation A still counts as
    // pending.
    Pedido(2, "A", 1);
    Item(2, 99, 1, 1999.99);
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        // Compared by cents because 4000 - 2000 - 1999.99 in doubles need not be exactly 0.01. The
        // check itself has to round in the same way, or the last cent would be refused.
        EXPECT_TRUE(platform::text::SameCents(d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat(), 0.01));
        EXPECT_FALSE(d.UltrapassouLimiteCredito(0.01, false));
        EXPECT_TRUE(d.UltrapassouLimiteCredito(0.02, false));
    });
}

// Debt is what is still open: a paid title counts nothing, one paid in part its remainder; a billed or
// cancelled order and a cancelled item are no longer pending.
TEST_F(CreditoPedidoTest, DebtAndPendingOrdersCountOnlyWhatIsStillOwed)
{
    // Each row is key, value, received and paid. The first title is settled and counts 0, the
    // second leaves 600 - 500 = 100 and the third its full 250, together 350.
    const std::tuple<int, double, double, bool> titulos[] = {{1, 700, 700, true}, {2, 600, 500, false}, {3, 250, 0, false}};
    for (const auto& [chave, valor, recebido, pago] : titulos)
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1},
                                               {"CODIGO_CLIENTE", 21}, {"VALOR", valor}, {"VALOR_RECEBIDO", recebido},
                                               {"DATA_BAIXA", pago ? Variant(Hoje()) : Variant::Null()},
                                               {"DATA_LIQUIDACAO", pago ? Variant(Hoje()) : Variant::Null()}});
    // This item would add 5 x 10 = 50 to the pending value if cancelled items were counted.
    Item(1, 12, 5, 10, 0, 0, "CANCELADO");
    Pedido(2, "A", 1);
    // The only addition to the pending value: 3 x 100 = 300 on top of the 2.000 of order 1. The
    // items of orders 3 and 4 are worth 900 each, so counting either order would show at once in
    // the total.
    Item(2, 21, 3, 100);
    Pedido(3, "C", 1);
    Item(3, 31, 9, 100);
    // Billed, as the billing leaves an order.
    Pedido(4, "F", 1);
    Item(4, 41, 9, 100);
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        const auto& q = d.Q_Credito_Cliente;
        EXPECT_EQ(q.FieldByName("VALOR_DEBITO_FINANCEIRO").AsString(), "350") << "100 + 250";
        EXPECT_EQ(q.FieldByName("VALOR_DEBITO_PEDIDOS_PENDENTES").AsString(), "2300") << "2.000 + 300";
        // 5000 - 350 - 2300 = 2350: debt and pending orders both reduce the limit.
        EXPECT_EQ(q.FieldByName("VALOR_DISPONIVEL").AsString(), "2350");
    });
}

TEST_F(CreditoPedidoTest, TheOrderAndDayLimitsCountTheOrderAndTheDaysOtherOrders)
{
    // The same 3.000 serves both checks below, once against this order alone and once against the
    // whole day.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_PEDIDO = 3000");
    Pedido(2, "A", 1);
    // Sixty units at 100 put 6.000 on the same day, already past the limit without order 1.
    Item(2, 21, 60, 100);
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        // The order stands at 2.000,00.
        ASSERT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 2000);
        ASSERT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").AsFloat(), 3000);
        // 2000 + 1000 reaches the limit exactly and passes; the next line goes one cent further
        // and is refused.
        EXPECT_FALSE(d.UltrapassouLimitePedido(1000));
        EXPECT_TRUE(d.UltrapassouLimitePedido(1000.01));
        // Order 2 of the same day leaves 3000 − 6000 < 0: no room for anything more.
        EXPECT_TRUE(d.UltrapassouLimiteDia(1));
        // The card type lifts the limit per order, so even 5000 passes, but it leaves the day's
        // limit in force. The two exemptions must not be merged into one.
        d.MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetAsString("CT");
        EXPECT_FALSE(d.UltrapassouLimitePedido(5000));
        EXPECT_TRUE(d.UltrapassouLimiteDia(1)) << "a card species is held to the day's limit";
    });
}

TEST_F(CreditoPedidoTest, SavingAnOrderOverItsLimitPerOrderIsRefused)
{
    // Below the 2.000,00 that the order already has, so the save is refused without any item being
    // added.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_PEDIDO = 1500");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // Changing a field puts the header in edit, so that the click has something to save.
        d.MainTable->FieldByName("OBSERVACAO").SetAsString("nova");
        // The expected message is registered before the click, because the dialog appears while
        // the click is still running.
        driver.ExpectMessage(MsgDlgType::Warning, "Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
    });
}

TEST_F(CreditoPedidoTest, AReplicatedClientWithoutHistoryShowsItsLimitOutOfDate)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // The opening refreshed the history; without it the figures are out of date.
        db->Execute("DELETE FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL");
        // Marks the refresh as already done, so that AtualizaSituacaoCliente does not fill the
        // deleted history again and the missing state stays visible.
        d.vExecutouAtualizacaoLimiteCredCliente = true;
        d.AtualizaSituacaoCliente();
        EXPECT_EQ(d.Q_Credito_Cliente.FieldByName("OBSERVACAO_ATUALIZACAO").AsString(), "LIMITE DESATUALIZADO!!!");
        // Without history the available credit is 0 even though the client row still has its limit
        // of 5000: replicated figures do not fall back to the local ones.
        EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat(), 0);
        EXPECT_EQ(d.Q_Credito_Cliente.FieldByName("SITUACAO_ATUALIZACAO").AsInteger(), 0);
    });
}

TEST_F(CreditoPedidoTest, TheCreditRequestButtonFollowsTheUsersPermissionAndAsksForTheOrdersClient)
{
    // Visibility needs both the company's control switch and a permission row for the user, while
    // the enabled state follows SOLICITAR_CREDITO in that row. The third case separates the two:
    // with the control off the button is hidden but still enabled.
    const struct {
        int controle, solicitar;
        bool linha, visivel, habilitado;
    } cases[] = {{1, 1, true, true, true}, {1, 0, true, true, false}, {0, 1, true, false, true}, {1, 1, false, false, false}};
    for (const auto& c : cases) {
        // Removes the row of the previous case; otherwise the last case, which inserts none, would
        // still find a permission.
        db->Execute("DELETE FROM TALVO_VEN.PERMISSAO_ANALISE_CREDITO");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = " + std::to_string(c.controle));
        if (c.linha)
            db.Insert("TALVO_VEN.PERMISSAO_ANALISE_CREDITO",
                      {{"CODIGO_EMPRESA", 1}, {"USUARIO", "OPERADOR"}, {"SOLICITAR_CREDITO", c.solicitar}});
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            EXPECT_EQ(d.B_SolicitaCredito->Visible, c.visivel) << c.controle << c.solicitar << c.linha;
            EXPECT_EQ(d.B_SolicitaCredito->Enabled, c.habilitado) << c.controle << c.solicitar << c.linha;
        });
    }
    // The last case left the control on and no row, so this insert is what makes the button usable
    // again. Reordering the cases would change that starting point.
    db.Insert("TALVO_VEN.PERMISSAO_ANALISE_CREDITO", {{"CODIGO_EMPRESA", 1}, {"USUARIO", "OPERADOR"}, {"SOLICITAR_CREDITO", 1}});
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // Registers the script that will run when the click below opens the request form; it has
        // to be set before that modal form appears.
        driver.OnModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [](Form& f) {
            auto& s = static_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
            // The client comes from the order and cannot be changed in the request.
            EXPECT_FALSE(s.DBE_Cliente->Enabled);
            s.DBE_Valor_Solicitado->SetText("9000");
            s.DBE_Motivo->SetText("Pedido acima do limite");
            s.B_Grava->click();
        });
        d.B_SolicitaCredito->Click();
    });
    // Fails if an expected dialog or form did not come up.
    driver.Verify();
    // The single row read back holds client 21, the value 9000, situation P and origin PD, which
    // shows that the request took the order's client.
    EXPECT_EQ(Valor("SELECT CODIGO_CLIENTE || ' ' || VALOR_SOLICITADO || ' ' || SITUACAO || ' ' || ORIGEM "
                    "FROM TALVO_FIN.LIMITE_SOLICITACAO")
                  .AsString(),
              "21 9000 P PD");
}

TEST_F(CreditoPedidoTest, TheCreditRequestNeedsAClient)
{
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // Only the loaded record is changed, which is enough because the button takes its client
        // from the form and not from the stored order.
        d.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Clear();
        driver.ExpectMessage(MsgDlgType::Information, "É Necessário Selecionar um Cliente Para Solicitar Crédito");
        d.B_SolicitaCredito->Click();
    });
    driver.Verify();
    // The refusal must come before any insert, so the table stays empty.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.LIMITE_SOLICITACAO").AsFloat(), 0);
}

TEST_F(CreditoPedidoTest, TheUpdateButtonRefreshesTheReplicatedHistoryAgainOnlyWhenConfirmed)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1");
    const char* sincroniza = "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?";
    const char* novamente = "O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os "
                            "dados novamente?";
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.btnAtualizaLimiteCredito->Visible);
        // Opening the form has already refreshed the history. Deleting it makes the note tell
        // whether a later click refreshed again: it reads as out of date until one does.
        db->Execute("DELETE FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL");
        const auto observacao = [&d] { return d.Q_Credito_Cliente.FieldByName("OBSERVACAO_ATUALIZACAO").AsString(); };
        // Answering No to the first question ends the click, so the second question is not
        // expected here.
        driver.ExpectMessage(MsgDlgType::Warning, sincroniza, mrNo);
        d.btnAtualizaLimiteCredito->Click();
        driver.ExpectMessage(MsgDlgType::Warning, sincroniza, mrYes);
        // The refresh made at opening counts as recent, so a Yes to the first question leads to a
        // second one. No at this point must leave the history empty, which the note shows.
        driver.ExpectMessage(MsgDlgType::Confirmation, novamente, mrNo);
        d.btnAtualizaLimiteCredito->Click();
        EXPECT_EQ(observacao(), "LIMITE DESATUALIZADO!!!") << "the history is not refreshed twice unasked";
        // Only Yes to both questions runs the refresh and makes the out-of-date note disappear.
        driver.ExpectMessage(MsgDlgType::Warning, sincroniza, mrYes);
        driver.ExpectMessage(MsgDlgType::Confirmation, novamente, mrYes);
        d.btnAtualizaLimiteCredito->Click();
        EXPECT_NE(observacao(), "LIMITE DESATUALIZADO!!!");
        // Without a client the first question still comes, but a warning then takes the place of
        // the second one.
        d.MainTable->FieldByName("CODIGO_CLIENTE").Clear();
        driver.ExpectMessage(MsgDlgType::Warning, sincroniza, mrYes);
        driver.ExpectMessage(MsgDlgType::Warning, "É necessário informar o cliente para poder atualizar a Situação !!");
        d.btnAtualizaLimiteCredito->Click();
    });
    driver.Verify();
}

TEST_F(CreditoPedidoTest, TheFiguresShowFormattedWithTheBalanceAndTheUpdateNoteColouredByTheirState)
{
    // The balance is the limit less the pending 2.000,00. A limit of 2.000,01 leaves one cent and
    // is navy, while a limit of 0 gives a negative balance in red. The replicated case has a
    // balance of exactly 0, also red, so navy needs a balance above zero. The note turns red only
    // in the out-of-date case.
    const struct {
        double limite;
        bool replicado;
        const char* mostrado;
        TColor saldo, observacao;
    } cases[] = {{1234567.5, false, "1.234.567,50", clNavy, clBlack},
                 // A cent above the open order's pending 2.000,00.
                 {2000.01, false, "2.000,01", clNavy, clBlack},
                 {0, false, "0,00", clRed, clBlack},
                 {5000, true, "0,00", clRed, clRed}};
    for (const auto& c : cases) {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = " + std::to_string(c.replicado ? 1 : 0));
        // std::to_string writes six decimals, so 2000.01 becomes 2000.010000 and the cent that
        // decides the colour is kept.
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = " + std::to_string(c.limite));
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            if (c.replicado) {
                // Without history the replicated figures are out of date.
                db->Execute("DELETE FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL");
                d.vExecutouAtualizacaoLimiteCredCliente = true;
                d.AtualizaSituacaoCliente();
            }
            EXPECT_EQ(d.dbObsAtualizacaoLimiteCredito->Visible, c.replicado);
            // DisplayText is the formatted text, not the stored number. In the replicated case it
            // shows 0,00 although the client row has 5000.
            EXPECT_EQ(d.dbLimiteCreditoC->DataLink.Field()->DisplayText(), c.mostrado) << c.limite;
            EXPECT_EQ(d.dbSaldoC->Font.Color, c.saldo) << c.limite;
            EXPECT_EQ(d.dbSaldoR->Font.Color, c.saldo) << c.limite;
            EXPECT_EQ(d.dbObsAtualizacaoLimiteCredito->Font.Color, c.observacao) << c.limite;
        });
    }
}

TEST_F(CreditoPedidoTest, ANetworkClientShowsTheNetworkColumnAndMayDistributeUnlessItIgnoresItsHeadquarters)
{
    // A headquarters number makes the client part of a network, and the ignore flag then decides
    // whether the network's credit applies. The third case has both, so it shows the client's own
    // column but may still distribute.
    const struct {
        const char* matriz;
        int ignora;
        bool rede;
    } cases[] = {{nullptr, 0, false}, {"11.111.111/0001-11", 0, true}, {"11.111.111/0001-11", 1, false}};
    for (const auto& c : cases) {
        // A client held to a limit per day is shown so.
        db->Execute(std::string("UPDATE TALVO_FIN.CLIENTE SET TIPO_LIMITE_PEDIDO = ") + (c.rede ? "'D'" : "'P'") +
                    ", IGNORAR_LIMITE_CREDITO_MATRIZ = " + std::to_string(c.ignora) +
                    ", CGC_MATRIZ = " + (c.matriz ? "'" + std::string(c.matriz) + "'" : std::string("NULL")));
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            for (DBText* t : {d.dbLimitePedidoR, d.dbLimiteCreditoR, d.dbTolLimiteCreditoR, d.dbDebitoR, d.dbPedPendenteR,
                              d.dbSaldoR})
                EXPECT_EQ(t->Visible, c.rede) << t->Name() << " " << c.ignora;
            for (DBText* t : {d.dbLimitePedidoC, d.dbLimiteCreditoC, d.dbTolLimiteCreditoC, d.dbPedPendenteC, d.dbSaldoC})
                EXPECT_EQ(t->Visible, !c.rede) << t->Name() << " " << c.ignora;
            // The client's own debt is left out of the list above because it stays visible in all
            // three cases, also beside the network column.
            EXPECT_TRUE(d.dbDebitoC->Visible);
            EXPECT_EQ(d.Label20->Caption, c.rede ? "Limite p/ Dia" : "Limite p/ Pedido");
            // A client of a network may distribute, also when it ignores its headquarters' credit.
            EXPECT_EQ(d.ckbDistribuicaoRede->Enabled, c.matriz != nullptr);
            if (c.rede) {
                d.ckbDistribuicaoRede->SetChecked(true);
                EXPECT_EQ(d.MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger(), 1);
                // A child order of a distribution distributes nothing itself.
                d.MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").SetAsInteger(2);
                // Runs the panel setup again so that the origin order just set takes effect on the
                // check box.
                d.ConfiguraPainelCredito();
                EXPECT_FALSE(d.ckbDistribuicaoRede->Enabled);
            } else {
                EXPECT_FALSE(d.ckbDistribuicaoRede->Checked());
            }
        });
    }
}

TEST_F(CreditoPedidoTest, AnOrderDistributedOverANetworkShowsItsDistributionTickedThoughItsClientIsNoLongerOfOne)
{
    // The order keeps its distribution flag while its client loses the headquarters, a state that
    // opening must show without rewriting the flag to 0.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 1");
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CGC_MATRIZ = NULL");
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.ckbDistribuicaoRede->Checked());
        // Ticked but locked: the stored choice is shown, yet a client without a headquarters
        // cannot make it anew.
        EXPECT_FALSE(d.ckbDistribuicaoRede->Enabled);
        EXPECT_TRUE(d.tabDistribuicaoRede->TabVisible);
        EXPECT_EQ(d.MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger(), 1);
    });
}

TEST_F(CreditoPedidoTest, CreditDecidedOutsideShowsTheServicesLogoInPlaceOfTheRequestAndUpdate)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1, ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    db.Insert("TALVO_VEN.PERMISSAO_ANALISE_CREDITO", {{"CODIGO_EMPRESA", 1}, {"USUARIO", "OPERADOR"}, {"SOLICITAR_CREDITO", 1}});
    // Four bytes and the four letters make the length of 8. The last escape ends before the l,
    // which is not a hex digit.
    const std::string logo("\xFF\xD8\xFF\xE0logo", 8);
    // A query of its own is used because the logo has to be bound as a blob parameter.
    platform::db::Query q("Q_Logo", "Data_Base");
    q.SQL().SetText("INSERT INTO TALVO_FIN.TIPO_ANALISE_CREDITO (ID_TIPO_ANALISE_CREDITO, DESCRICAO, SUPPLIER_LOGOTIPO) "
                    "VALUES (2, 'Análise externa', :LOGO)");
    q.ParamByName("LOGO").SetAsBlob(logo);
    q.ExecSQL();
    // Form 2 matches the id of the row inserted above and has a logo; form 1 is the counterpart in
    // which the panel stays hidden and the request and update controls remain.
    for (int forma : {2, 1}) {
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = " + std::to_string(forma));
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            EXPECT_TRUE(d.B_SolicitaCredito->Visible) << "the opening shows the request by the user's right alone";
            // As on a change of client.
            d.AtualizaSituacaoCliente();
            const bool externa = forma == 2;
            EXPECT_EQ(d.pnlLogoAnaliseCredito->Visible, externa);
            EXPECT_EQ(d.imgFoto->Picture, externa ? std::vector<unsigned char>(logo.begin(), logo.end())
                                                  : std::vector<unsigned char>());
            EXPECT_EQ(d.Q_LogoAnaliseCredito.Active(), externa);
            for (Control* c : std::initializer_list<Control*>{d.dbObsAtualizacaoLimiteCredito, d.btnAtualizaLimiteCredito,
                                                              d.B_SolicitaCredito})
                EXPECT_EQ(c->Visible, !externa) << c->Name() << " " << forma;
            // The panels follow the button at their next adjustment.
            d.AjustaPainelSituacaoCliente();
            EXPECT_EQ(d.pnlVencimentos->Height, externa ? 32 : 62);
            // The box below must start exactly where the client box ends, whichever height the
            // panels have taken.
            EXPECT_EQ(d.gbConsultaSefaz->Top, d.gbSituacaoCliente->Top + d.gbSituacaoCliente->Height);
        });
    }
}
