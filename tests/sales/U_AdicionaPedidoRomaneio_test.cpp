/*
 * Works the window that puts sales orders on a loading manifest, then checks the tables, controls
 * and dialogs it leaves behind. A test gives Gera the orders to offer, where an empty list offers
 * orders 1 to 3, and a lambda that acts on the open window. Messages and modal answers are
 * scripted on driver before the click that raises them. Carga sums up the orders as
 * order:manifest:loading position, so 3:4001:2 is order 3, second on manifest 4001, and 2:-:0 is
 * an order on none. An unsent manifest that still holds orders raises a question on leaving, so
 * tests send it, empty it or script the answer.
 */
#include "tests/sales/RomaneioFixture.h"

#include "sales/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_Login_Confirmacao.h"
#include "platform/db/Database.h"

using namespace platform::ui;

// Order 2 is neither offered nor chosen, so its unchanged 2:-:0 shows that adding, moving and
// sending leave orders outside the manifest alone.
TEST_F(RomaneioPedidoTest, TwoChosenOrdersGetANewManifestInLoadingOrderAndAreSentReversed)
{
    Gera({1, 3}, [this](TF_AdicionaPedidoRomaneio& w) {
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{1, 3}));
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {1, 3});
        // The question is raised inside the click, so its answer must already be waiting. mrYes
        // creates a manifest; mrNo leads to the picker of existing ones.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        EXPECT_EQ(Pedidos(w.Q_Pedido_Romaneio), (std::vector<int>{1, 3}));
        EXPECT_TRUE(w.Q_Pedidos.IsEmpty());
        EXPECT_EQ(w.gbRomaneio->Caption, " Romaneio Número - 4001");
        // Label4 counts the orders on the manifest and Label5 shows their weight.
        EXPECT_EQ(w.Label4->Caption, "2");
        EXPECT_EQ(w.Label5->Caption, "40,000 KG");
        // While an unsent manifest holds orders the window cannot be left by its exit button;
        // sending, further down, turns the button on again.
        EXPECT_FALSE(w.B_Sair->Enabled);
        EXPECT_TRUE(w.b_enviar->Enabled);
        // Loading positions start at 1 and follow the order of the list: order 1 gets position 1
        // and order 3 gets position 2, with no gap for order 2.
        EXPECT_EQ(Carga(), "1:4001:1,2:-:0,3:4001:2");
        // The insertion date changes from run to run, so the text is cut to nine characters, the
        // eight of OPERADOR plus the colon, and only the user is compared.
        EXPECT_EQ(Valor("SELECT USUARIO_INCLUSAO_ROMANEIO || ':' || NVL(TO_CHAR(DATA_INCLUSAO_ROMANEIO), '-') "
                        "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3")
                      .AsString()
                      .substr(0, 9),
                  "OPERADOR:");

        // Down and up again through the host's procedures.
        w.Q_Pedido_Romaneio.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
        // Order 1 is the current row and already first, so it cannot go up.
        EXPECT_FALSE(w.b_Sobe->Enabled);
        // Moving down swaps two neighbours: order 1 goes from position 1 to 2 and order 3 from 2
        // to 1. The moved order stays current, which is why the down button is off right after.
        w.b_Desce->Click();
        EXPECT_EQ(Carga(), "1:4001:2,2:-:0,3:4001:1");
        EXPECT_FALSE(w.b_Desce->Enabled);

        // The note has to be typed before sending, because sending stores this text as the
        // OBSERVACOES of the manifest.
        w.Edit1->SetText("Carga fria");
        w.b_enviar->Click();
        // Sending lets go of the manifest: its list is closed, the number leaves the caption and
        // the window can be left.
        EXPECT_FALSE(w.Q_Pedido_Romaneio.Active());
        EXPECT_TRUE(w.B_Sair->Enabled);
        EXPECT_EQ(w.gbRomaneio->Caption, "Romaneio");
    });
    // Sending turns the loading positions round. With two orders position p becomes 3 - p, so
    // order 3 goes from 1 to 2 and order 1 from 2 to 1.
    EXPECT_EQ(Carga(), "1:4001:1,2:-:0,3:4001:2");
    // Four columns are joined with colons so that one comparison covers them: sent flag 1, the
    // typed note, the user and sales region 1.
    EXPECT_EQ(Valor("SELECT EXPEDIDO || ':' || OBSERVACOES || ':' || USUARIO_VISTO || ':' || SEQUENCIAL_REGIAO_VENDA "
                    "  FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 4001")
                  .AsString(),
              "1:Carga fria:OPERADOR:1");
}

TEST_F(RomaneioPedidoTest, TakingOutRefusesABilledOrderAndTheLastOrderTakesItsEmptyManifestAlong)
{
    // The empty list offers the three orders, and the >> button takes them without any row being
    // marked.
    Gera({}, [this](TF_AdicionaPedidoRomaneio& w) {
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{1, 2, 3}));
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona_Todos->Click();
        EXPECT_EQ(Carga(), "1:4001:1,2:4001:2,3:4001:3");

        // The order becomes billed behind the window's back. The manifest list is closed and
        // opened again so that its rows carry the new SITUACAO before the removal looks at them.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 2");
        w.Q_Pedido_Romaneio.Close();
        w.Q_Pedido_Romaneio.Open();
        // Order 1 could be taken out by itself; marking it together with billed order 2 shows what
        // happens to a mixed selection.
        Seleciona(*w.DBGrid2, w.Q_Pedido_Romaneio, {1, 2});
        driver.ExpectMessage(MsgDlgType::Error, "Operação não Permitida! O Pedido (2), está Faturado!");
        w.b_Remove->Click();
        // One billed order stops the whole removal: order 1 also keeps its manifest and position.
        EXPECT_EQ(Carga(), "1:4001:1,2:4001:2,3:4001:3");

        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 2");
        // The marks on orders 1 and 2 remain from the refused attempt and must go, or order 2
        // would be taken out as well.
        w.DBGrid2->ClearSelection();
        Seleciona(*w.DBGrid2, w.Q_Pedido_Romaneio, {1});
        w.b_Remove->Click();
        // Removal closes the gap it leaves: with order 1 out, order 2 moves from position 2 to 1
        // and order 3 from 3 to 2.
        EXPECT_EQ(Carga(), "1:-:0,2:4001:1,3:4001:2");
        EXPECT_EQ(w.Label5->Caption, "40,000 KG");

        // Items recorded on the manifest do not keep it once its last order is out.
        db.Insert("TALVO_VEN.ITEM_ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 4001}, {"SEQUENCIAL_NOTA_SAIDA", 1}});
        // The row in ITEM_ROMANEIO refers to manifest 4001, so taking out the last orders has to
        // cope with it for the manifest itself to disappear.
        w.b_Remove_Todos->Click();
        EXPECT_EQ(Carga(), "1:-:0,2:-:0,3:-:0");
        EXPECT_FALSE(w.Q_Pedido_Romaneio.Active());
        EXPECT_EQ(w.Label4->Caption, "0");
    });
    // The manifest row is gone and not merely empty, so no unused manifest stays behind.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO").AsInteger(), 0);
}

// The freight modality of a new manifest is looked up in two steps, first on the order and then in
// the company parameters; with neither set the column stays null.
TEST_F(RomaneioPedidoTest, ANewManifestTakesTheOrdersModalityElseTheCompanysDefaultAsItStands)
{
    struct Caso {
        const char* modalidade;
        const char* padrao;
        const char* romaneio;
    };
    // Order modality 1 wins over default 2, a missing one falls back to default 2, and with both
    // missing the query below turns the null into a dash.
    const Caso casos[] = {{"1", "2", "1"}, {nullptr, "2", "2"}, {nullptr, nullptr, "-"}};
    for (const auto& c : casos) {
        // The manifest of the previous case goes first, because the final query has no WHERE and
        // must find a single row.
        db->Execute("DELETE FROM TALVO_VEN.ROMANEIO");
        // The orders are released and put back to position 0 so that order 1 can be chosen again,
        // and they get the modality of this case. A null pointer becomes the SQL word NULL.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0, "
                    "CODIGO_MODALIDADE_FRETE = " + std::string(c.modalidade ? c.modalidade : "NULL"));
        // FRETE_PADRAO is written as quoted text while the order's modality is a bare number, so
        // the default 2 has to arrive on the manifest as the number 2.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FRETE_PADRAO = " +
                    (c.padrao ? "'" + std::string(c.padrao) + "'" : std::string("NULL")));
        Gera({1}, [this](TF_AdicionaPedidoRomaneio& w) {
            Seleciona(*w.DBGrid1, w.Q_Pedidos, {1});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
            w.b_Adiciona->Click();
            // Sending finishes the manifest, so closing the window raises no question that this
            // test would have to script.
            w.b_enviar->Click();
        });
        EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(CODIGO_MODALIDADE_FRETE), '-') FROM TALVO_VEN.ROMANEIO").AsString(), c.romaneio)
            << (c.modalidade ? c.modalidade : "null") << "/" << (c.padrao ? c.padrao : "null");
    }
}

// Covers two rules on mixing orders: a dealer order shares its manifest with no other order,
// checked when adding, and a manifest has one freight modality, checked when sending.
TEST_F(RomaneioPedidoTest, DealerOrdersNeedAManifestEachAndTwoModalitiesAreNotSent)
{
    // Orders 1 and 2 are bought by their own agent, whose commission is a pass-on.
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 5}, {"COMPOSICAO", "R"}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 11}, {"ID_ENTIDADE", 11}, {"RAZAO_SOCIAL", "Agente"},
                                    {"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"CEP", "79000-000"}});
    // Without a WHERE this gives the pass-on commission to every agent in the table. Order 3 still
    // is no dealer order, because its client is not the agent.
    db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 5");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 11 WHERE SEQUENCIAL_PEDIDO IN (1, 2)");
    Gera({}, [this](TF_AdicionaPedidoRomaneio& w) {
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {1, 2});
        // The refusal comes before the question about a new manifest, so that question is not
        // scripted here and no manifest row is written.
        driver.ExpectMessage(MsgDlgType::Error,
                             " É necessário criar um Romaneio para cada Pedido de Representante do tipo Zidovuve ! ");
        w.b_Adiciona->Click();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO").AsInteger(), 0);

        // One dealer order alone gets its own manifest; no other order may join it.
        w.DBGrid1->ClearSelection();
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {1});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        EXPECT_EQ(Carga(), "1:4001:1,2:-:0,3:-:0");
        w.DBGrid1->ClearSelection();
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {3});
        // Here the manifest already exists, so a different message appears, and it is order 3, an
        // ordinary order, that is turned away.
        driver.ExpectMessage(MsgDlgType::Information, "O Romaneio já possui um representante Zidovuve. Crie um novo Romaneio!! ");
        w.b_Adiciona->Click();
        EXPECT_EQ(Carga(), "1:4001:1,2:-:0,3:-:0");
        // Emptying the manifest deletes 4001. Its number is not used again, which is why the next
        // one is 4002.
        w.b_Remove_Todos->Click();

        // Modality 1 beside an order without one counts two modalities.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 1 WHERE SEQUENCIAL_PEDIDO = 3");
        w.DBGrid1->ClearSelection();
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {3});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        // The window would refuse order 2, a dealer order, beside order 3, so it is put on the
        // manifest by SQL. It has no modality while order 3 has modality 1.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 4002, ORDEM_CARREGAMENTO = 2 WHERE SEQUENCIAL_PEDIDO = 2");
        w.Q_Pedido_Romaneio.Close();
        w.Q_Pedido_Romaneio.Open();
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com "
                                                  "Modalidades de Frete diferentes. Verifique!");
        // The warning is followed by EAbort, which leaves the click handler before anything is
        // sent; EXPEDIDO is still 0.
        EXPECT_THROW(w.b_enviar->Click(), platform::db::EAbort);
        EXPECT_EQ(Valor("SELECT EXPEDIDO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 4002").AsInteger(), 0);
        // Order 2 is released by SQL too, then the button takes out what is left so that the
        // window closes without a question.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 2");
        w.b_Remove_Todos->Click();
    });
}

// Answering no to a new manifest opens the picker, which accepts a manifest by age and seal and
// leaves the window without a number when it is closed by its frame.
TEST_F(RomaneioPedidoTest, ThePickerOffersOnlyRecentUnsealedManifestsAndAClosedFrameLeavesNoNumber)
{
    // Inserts an unsent manifest of company 1 dated the given number of days back; a null Lacre is
    // stored as NULL, meaning no seal number.
    const auto romaneio = [this](int Numero, int Dias, const char* Lacre) {
        db->Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
                    "       USUARIO_VISTO, NUMERO_LACRE, EXPEDIDO) VALUES (" +
                    std::to_string(Numero) + ", 1, TRUNC(SYSDATE) - " + std::to_string(Dias) + ", 1, 'OPERADOR', " +
                    (Lacre ? std::string("'") + Lacre + "'" : std::string("NULL")) + ", 0)");
    };
    // The three rows sit on either side of the limits: 90 days old is still accepted, 91 is too
    // old, and 503 is recent but carries a seal.
    romaneio(501, 90, nullptr);
    romaneio(502, 91, nullptr);
    romaneio(503, 1, "L-77");
    Gera({2}, [this](TF_AdicionaPedidoRomaneio& w) {
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {2});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrNo);
        driver.OnModal("F_DigitacaoPedidoSelecionaRomaneio", [this](Form& form) {
            auto& p = static_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(form);
            // A refused number does not close the picker, so both can be tried in the same modal
            // run, each with its own message.
            for (double numero : {502.0, 503.0}) {
                p.NumEdit1->SetValue(numero);
                driver.ExpectMessage(MsgDlgType::Information, "Atenção! Romaneio não encontrado.");
                p.B_Sair->Click();
            }
            form.Close();
        });
        // Closed by its frame the picker writes no number: converting it stops the addition, nothing written.
        EXPECT_THROW(w.b_Adiciona->Click(), std::exception);
        EXPECT_EQ(Carga(), "1:-:0,2:-:0,3:-:0");

        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrNo);
        driver.OnModal("F_DigitacaoPedidoSelecionaRomaneio", [](Form& form) {
            auto& p = static_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(form);
            p.NumEdit1->SetValue(501);
            p.B_Sair->Click();
        });
        // The same choice with the valid number 501 goes through, and order 2 becomes the first on
        // that manifest.
        w.b_Adiciona->Click();
        EXPECT_TRUE(w.existe_romaneio);
        EXPECT_EQ(Carga(), "1:-:0,2:501:1,3:-:0");
        // Taking its last order out deletes manifest 501 as well, although the window did not
        // create it.
        w.b_Remove_Todos->Click();
    });
    // Three manifests were inserted and 501 was deleted, so 502 and 503 remain.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO").AsInteger(), 2);
}

// ">>" into the manifest in the window adds only to one that already holds orders; ">" adds to any.
TEST_F(RomaneioPedidoTest, AllOrdersJoinTheManifestInTheWindowOnlyWhenItHoldsOrders)
{
    // Manifest 700 exists without orders, which lets the two add buttons be compared on an open
    // but empty manifest.
    db->Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
                "       USUARIO_VISTO, EXPEDIDO) VALUES (700, 1, SYSDATE, 1, 'OPERADOR', 0)");
    Gera({}, [this](TF_AdicionaPedidoRomaneio& w) {
        // The search form is accepted as it comes up, which brings manifest 700 into the window.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) { F_PesquisaGlobal5->B_OK->click(); });
        w.b_Romaneio->Click();
        ASSERT_TRUE(w.Q_Pedido_Romaneio.Active());
        w.b_Adiciona_Todos->Click();
        // The manifest list is active but has no rows, so >> changes nothing and raises no
        // message.
        EXPECT_EQ(Carga(), "1:-:0,2:-:0,3:-:0");
        EXPECT_TRUE(w.Q_Pedido_Romaneio.IsEmpty());

        // Once > has put order 2 on the manifest, the condition for >> is met.
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {2});
        w.b_Adiciona->Click();
        EXPECT_EQ(Carga(), "1:-:0,2:700:1,3:-:0");
        // Afterwards the orders are read up to the list's period-end edit, from the list's start.
        const platform::text::DateTime fim(Hoje().Value() + 9);
        // The end date is moved to nine days from today so that the parameter checked below can
        // only have come from this edit.
        lista->DataFinal->SetDate(fim);
        w.b_Adiciona_Todos->Click();
        // Order 2 keeps position 1; orders 1 and 3 are appended behind it at 2 and 3.
        EXPECT_EQ(Carga(), "1:700:2,2:700:1,3:700:3");
        EXPECT_EQ(w.Q_Pedidos.ParamByName("DATA_FINAL").AsDateTime().Value(), fim.Value());
        EXPECT_EQ(w.Q_Pedidos.ParamByName("DATA").AsDateTime().Value(),
                  lista->MainTable.ParamByName("DATA").AsDateTime().Value());
        w.b_Remove_Todos->Click();
    });
}

// With the check switched on, adding an order of a client with an overdue title takes two steps: a
// yes to the question, then the login of a user who holds the right.
TEST_F(RomaneioPedidoTest, AnOverdueClientJoinsOnlyWithASupervisorAndAReturnedChequeCounts)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1");
    db.Insert("TALVO_FIN.MOTIVO_DEVOLUCAO", {{"ID_MOTIVO_DEVOLUCAO", 11}, {"DESCRICAO", "Sem fundos"}});
    // The due date lies far ahead, so the cheque is not overdue by date. It counts because of the
    // return movement inserted next.
    db->Execute("INSERT INTO TALVO_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_CHEQUE, "
                "       VENCIMENTO, VALOR) VALUES (1, 1, 21, '000123', TO_DATE('10/01/2099', 'DD/MM/YYYY'), 500)");
    db.Insert("TALVO_FIN.MOVIMENTO_CHEQUE_PRE",
              {{"ID_MOVIMENTO_CHEQUE_PRE", 1}, {"SEQUENCIAL_CHEQUE_PRE", 1}, {"TIPO", 2}, {"ID_MOTIVO_DEVOLUCAO", 11}});
    Gera({}, [this](TF_AdicionaPedidoRomaneio& w) {
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {1});
        // The two questions are scripted in the order in which they appear: first the new
        // manifest, then the client. The no to the second one keeps order 1 out.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "O cliente \"21 - Açougue Ltda\" possui título vencido desde 10/01/2099. Confirma a inclusão "
                             "deste pedido no Romaneio?",
                             mrNo);
        w.b_Adiciona->Click();
        EXPECT_EQ(Carga(), "1:-:0,2:-:0,3:-:0");
        w.b_Remove_Todos->Click();
    });
    // A supervisor without the right is refused with an error box; one with it lets the order join.
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 2}, {"USERNAME", "SUPERVISOR"},
                                       {"PERMITE_CLIENTE_DEV_ROMANEIO", 1}});
    // The login form opens a connection of its own, so the connector is replaced with one that
    // creates an in-memory session under the user name typed in.
    platform::db::Database::SetConnector([](const platform::db::StringList& params) {
        return std::make_unique<platform::db::Session>(":memory:", params.Value("USER NAME"));
    });
    const std::string pergunta = "O cliente \"21 - Açougue Ltda\" possui título vencido desde 10/01/2099. Confirma a "
                                 "inclusão deste pedido no Romaneio?";
    // OPERADOR lacks the right and SUPERVISOR has it; the rest of the script is the same, so the
    // outcome depends on the user alone.
    for (const std::string usuario : {"OPERADOR", "SUPERVISOR"}) {
        // The name is captured by value, since the handler runs later, when the login form is
        // shown inside the click.
        driver.OnModal("F_Login_Confirmacao", [usuario](Form& form) {
            auto& login = static_cast<TF_Login_Confirmacao&>(form);
            login.Usuario->focus();
            login.Usuario->set_text(usuario);
            login.Senha->focus();
            login.Senha->set_text("Senha#Certa1");
            login.B_OK->click();
        });
        Gera({}, [&](TF_AdicionaPedidoRomaneio& w) {
            Seleciona(*w.DBGrid1, w.Q_Pedidos, {1});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
            driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrYes);
            if (usuario == "OPERADOR")
                driver.ExpectMessage(MsgDlgType::Error, "O usuário informado não possue permissão para incluir Cliente "
                                                        "Inadimplente na Montagem de Romaneio!");
            w.b_Adiciona->Click();
            // The first three characters tell whether order 1 is free: 1:-:0 gives 1:- while
            // 1:4001:1 gives 1:4. That must hold for OPERADOR and must not hold for SUPERVISOR.
            EXPECT_EQ(Carga().substr(0, 3) == "1:-", usuario == "OPERADOR") << usuario << " " << Carga();
            w.b_Remove_Todos->Click();
        });
    }
}

TEST_F(RomaneioPedidoTest, ATitleClickSortsTheOrdersByItsColumnAndTheOwnOrdersBoxRestoresTheSort)
{
    // The order numbers become 9, 8 and 7 for orders 1, 2 and 3, against their keys, while the
    // delivery dates rise with the keys. The two columns therefore sort in opposite directions.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET NUMERO_PEDIDO = 10 - SEQUENCIAL_PEDIDO, "
                "       DATA_ENTREGA = DATA_EMISSAO + SEQUENCIAL_PEDIDO");
    Gera({}, [](TF_AdicionaPedidoRomaneio& w) {
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{1, 2, 3}));
        w.DBGrid1->click_title(0);  // Pedido
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{3, 2, 1}));
        w.DBGrid1->click_title(2);  // Entrega: the second click replaces the first sort
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{1, 2, 3}));
        // The list is reversed once more, because the delivery sort looks the same as the starting
        // order and would not show whether the box restores anything.
        w.DBGrid1->click_title(0);
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{3, 2, 1}));
        w.chkMeusPedidos->Click();
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{1, 2, 3}));
    });
}

// A company whose sales parameters are gone cannot send: the manifest stays open with its order.
TEST_F(RomaneioPedidoTest, AManifestOfACompanyWithoutSalesParametersIsNotSent)
{
    Gera({1}, [this](TF_AdicionaPedidoRomaneio& w) {
        Seleciona(*w.DBGrid1, w.Q_Pedidos, {1});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        // The parameters go only after the order has joined, so that the manifest can be built
        // normally and sending is the step that misses them.
        db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
        driver.ExpectMessage(MsgDlgType::Warning,
                             "É necessário configurar o tipo da ordem do romaneio\rno programa de parâmetros de vendas. ");
        // The abort leaves the manifest as it was: the send button stays on and EXPEDIDO is not
        // set.
        EXPECT_THROW(w.b_enviar->Click(), platform::db::EAbort);
        EXPECT_TRUE(w.b_enviar->Enabled);
        EXPECT_EQ(Valor("SELECT NVL(EXPEDIDO, 0) FROM TALVO_VEN.ROMANEIO").AsInteger(), 0);
        // Leaving takes the order out again.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja enviar o romaneio gerado para expedição ?", mrNo);
    });
    // The no on leaving undoes the manifest, so order 1 is free again and back at position 0.
    EXPECT_EQ(Carga(), "1:-:0,2:-:0,3:-:0");
}

// The two lists share the client area with the button panel between them and the order panel at
// the right, and the note field follows the manifest list.
TEST_F(RomaneioPedidoTest, EveryResizeSharesTheWidthBetweenTheOrdersAndTheManifestWithTheNotesOverTheManifest)
{
    Gera({}, [](TF_AdicionaPedidoRomaneio& w) {
        // Shown at its own width: the client area (two pixels of border less) is already shared.
        EXPECT_EQ(w.gbPedidos->Width, 449);
        // The expected widths are half the client width less 50 and less 60. For 1402 the client
        // width is 1400, giving 650 and 640; for 1603 it is 1601, whose half is rounded down to
        // 800, giving 750 and 740.
        const struct {
            int largura, pedidos, romaneio;
        } casos[] = {{1402, 650, 640}, {1002, 450, 440}, {1603, 750, 740}};
        for (const auto& c : casos) {
            // The sizes go up, down and up again, so a width that was adjusted from the previous
            // one instead of worked out afresh would show.
            w.SetBounds(w.Left, w.Top, c.largura, w.Height);
            EXPECT_EQ(w.gbPedidos->Width, c.pedidos) << c.largura;
            EXPECT_EQ(w.pnBotoes->Left, c.pedidos) << c.largura;
            EXPECT_EQ(w.gbRomaneio->Left, c.pedidos + w.pnBotoes->Width) << c.largura;
            EXPECT_EQ(w.gbRomaneio->Width, c.romaneio) << c.largura;
            EXPECT_EQ(w.pnOrdem->Left, w.gbRomaneio->Left + c.romaneio) << c.largura;
            EXPECT_EQ(w.lblObservacoes->Left, w.gbRomaneio->Left) << c.largura;
            EXPECT_EQ(w.Edit1->Left, w.gbRomaneio->Left) << c.largura;
            EXPECT_EQ(w.Edit1->Width, c.romaneio) << c.largura;
        }
    });
}
