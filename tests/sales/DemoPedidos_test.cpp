/*
 * Drives the order-entry windows against the demo database and checks what the user would see and
 * what ends up in the tables. The fixture loads the demo data, picks company 1 and shows the order
 * list. A test then runs the search, locates an order by its number, registers a script for the
 * window that is about to open and clicks the button that opens it. The script runs inside that
 * click, so it has to be registered first, and windows opened from a window nest their scripts the
 * same way. Results are read from the controls, from datasets, or by SQL afterwards.
 */
#include "tests/core/CoreFixture.h"
#include "tests/sales/FakeCheckoutLink.h"

#include "hostdb/HostDb.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"
#include "sales/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "sales/U_DigitacaoPedidoParametroRelatorio.h"
#include "core/C_PesquisaGlobal5.h"
#include "sales/U_DigitacaoPedidoListaCortesProdutos.h"
#include "sales/U_AdicionaPedidoRomaneioCarregamento.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/os/Settings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform::ui;

namespace {

// The driver is declared before the list, so if both are left to the destructor the list form
// still goes first.
class DemoPedidosTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The order matters: the base fixture provides the database, the demo rows must be in it
        // before a company is set, and the company is set before the list form is created.
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        lista.reset(Create<TF_DigitacaoPedido>(nullptr));
        // The detail window's data is also reached through this global, as the first test does
        // with Q_Observacoes, so it must point at the list before the form is shown.
        F_DigitacaoPedido = lista.get();
        lista->Show();
    }
    void TearDown() override
    {
        // The form is destroyed before the global is cleared, and the driver is verified only
        // after that, while the base fixture is still up.
        lista.reset();
        F_DigitacaoPedido = nullptr;
        driver.Verify();
        CoreTest::TearDown();
    }
    ScriptedDriver driver;
    Owned<TF_DigitacaoPedido> lista;
};

}

// Covers the search with its period left as the form sets it, then the path from the list into an
// order that can still be edited.
TEST_F(DemoPedidosTest, TodaysOrdersAreListedInTheirSituationsAndTheOpenOneOpens)
{
    lista->B_Localiza->Click();
    // Keyed by order number, so the comparison does not depend on the order of the rows. Comparing
    // whole maps also fails on an order too many, not just on a missing or wrong one.
    std::map<int, std::string> situacoes;
    auto& q = lista->MainTable;
    for (q.First(); !q.Eof(); q.Next())
        situacoes[static_cast<int>(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger())] = q.FieldByName("SITUACAO_PED").AsString();
    const std::map<int, std::string> esperado = {{95001, "Incompleto"}, {95002, "Pendente"},  {95003, "Aprovado"},
                                                 {95004, "Em Expedição"}, {95005, "Expedido"}, {95006, "Cancelado"},
                                                 {95007, "Faturado"},   {95008, "Reprovado"}};
    EXPECT_EQ(situacoes, esperado);
    // The Change button works on the current row, and the loop above left the cursor at the end.
    // An assertion is used because the rest makes no sense on another order.
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(95001)));
    EXPECT_TRUE(lista->B_Altera->Enabled);
    // Expectations inside a script count for nothing if the window does not open, so the flag is
    // set there and checked after the click.
    bool aberto = false;
    driver.OnModal("F_DigitacaoPedidoDetalhe", [&aberto](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        aberto = true;
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 2);
        EXPECT_TRUE(d.B_Altera->Enabled);
        // The text is first read back from the control itself. The dataset field is compared only
        // after the focus has moved to another memo, since that is when the edit has left the
        // control.
        d.DBMemoObservacao->focus();
        d.DBMemoObservacao->set_text("Conferir lacre");
        EXPECT_EQ(d.DBMemoObservacao->Text(), "Conferir lacre");
        // The demo company shows neither the body-note nor the billing memo: the order's memo takes the focus.
        EXPECT_FALSE(d.DBMemoObservacaoNota->Parent()->Visible);
        d.DBMemoObservacaoPedido->focus();
        EXPECT_EQ(F_DigitacaoPedido->Q_Observacoes.FieldByName("OBSERVACAO").AsString(), "Conferir lacre");
        d.B_Sair->click();
    });
    lista->B_Altera->Click();
    EXPECT_TRUE(aberto);
}

// Runs several orders through the same detail window. The steps share one list and one database,
// so a later step sees what an earlier one changed.
TEST_F(DemoPedidosTest, YesterdaysDemoOrdersCloseSplitAndRefuseAsTheirDataSays)
{
    // Entry 1 of the period combo is yesterday; the search has to run again after the change for
    // the list to hold these orders.
    lista->ComboPeriodo->select_item(1);
    lista->B_Localiza->Click();
    auto& q = lista->MainTable;
    // Opens one order and runs the given script in its window. The assertion inside returns from
    // this lambda only, so after a failed lookup the test goes on to its next step.
    auto abre = [&](int pedido, const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
        ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(pedido))) << pedido;
        driver.OnModal("F_DigitacaoPedidoDetalhe", [script](Form& form) {
            script(static_cast<TF_DigitacaoPedidoDetalhe&>(form));
            // A result of 0 means the script left the window open, as after a refused close or
            // save. Pending edits are cancelled and both flags set before closing, so that the
            // window can go away and the next order can be opened.
            if (form.ModalResult == 0) {
                auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
                d.exibeMensagem = false;
                d.permiteFechar = true;
                d.MainTable->Cancel();
                form.Close();
            }
        });
        lista->B_Altera->Click();
    };
    // Reads the closed flag straight from the table, not from the form. NVL turns a null into 0,
    // so an order that was never closed compares as 0, and a missing order fails at the first row
    // access.
    auto fechado = [this](int pedido) {
        return db->Execute("SELECT NVL(FECHADO, 0) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                           std::to_string(pedido))
            .rows.at(0)
            .at(0)
            .AsInteger();
    };
    abre(95011, [](TF_DigitacaoPedidoDetalhe& d) { d.B_FecharPedido->Click(); });
    EXPECT_EQ(fechado(95011), 1);
    // The exception is caught inside the script, so the helper still gets to close the window, and
    // the table must show that the order stayed open.
    abre(95012, [](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_THROW(d.B_FecharPedido->Click(), std::runtime_error);
    });
    EXPECT_EQ(fechado(95012), 0);
    // Unlike 95012, this order raises nothing when the close is requested; the only sign of the
    // refusal checked here is the flag that stays 0.
    abre(95013, [](TF_DigitacaoPedidoDetalhe& d) { d.B_FecharPedido->Click(); });
    EXPECT_EQ(fechado(95013), 0);
    // The message has to be announced before the click, because it is shown while the click is
    // still running. The split itself is proved by the two orders that name 95014 as their origin.
    abre(95014, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Information,
                             "Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.");
        d.B_FecharPedido->Click();
    });
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 95014").rows[0][0].AsInteger(),
              2);
    abre(95015, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Error, "Não é possível realizar esta operação com um Cliente Bloqueado!");
        // Changing a field gives the save something to write. The save then shows the message and
        // aborts, and the helper's cancel throws the new text away.
        d.MainTable->FieldByName("OBSERVACAO").SetAsString("nova");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
    });
    abre(95016, [](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption, "Não foi possível consultar...");
        EXPECT_TRUE(d.btnHabilitaPedido->Enabled);
    });
    // The first step closed 95011, so this opens it as a closed order. The button that is enabled
    // for 95016 must be disabled here.
    abre(95011, [](TF_DigitacaoPedidoDetalhe& d) { EXPECT_FALSE(d.btnHabilitaPedido->Enabled); });
}

// Closing an order paid by card has to ask the checkout service for a link, so this test runs the
// whole HTTP conversation with a local service.
TEST_F(DemoPedidosTest, YesterdaysCardOrderClosesWithItsPaymentLink)
{
    // The demo's checkout API, answering at a service of the test's own.
    sales::testing::FakeCheckoutLink checkout("demo", "segredo-do-teste");
    UseRolePassword("ROLEPASSWORDOFTHEDEPLOYMENT01");
    // The address comes from the running service, and user and password repeat what its
    // constructor got. With other credentials its token route answers 401 and no link is made.
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = '" + checkout.BaseUrl() +
                "', USUARIO = 'demo', SENHA = 'segredo-do-teste' WHERE ID_INTEGRACAO_API = 96101");
    lista->ComboPeriodo->select_item(1);
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(96100)));
    driver.OnModal("F_DigitacaoPedidoDetalhe",
                   [](Form& form) { static_cast<TF_DigitacaoPedidoDetalhe&>(form).B_FecharPedido->Click(); });
    lista->B_Altera->Click();
    // One concatenated string checks three columns of the same row: closed flag 1, link lnk-1
    // because it is the first link this service creates, and card situation P.
    EXPECT_EQ(db->Execute("SELECT FECHADO || '|' || ID_LINK || '|' || CARTAO_SITUACAO FROM TALVO_VEN.PEDIDO "
                          " WHERE SEQUENCIAL_PEDIDO = 96100")
                  .rows.at(0)
                  .at(0)
                  .AsString(),
              "1|lnk-1|P");
}

// The cut list opens from inside the order window, so its script is registered by the outer script
// just before the button is clicked.
TEST_F(DemoPedidosTest, TheCutOfAnEarlierOrderIsRecoveredIntoTodaysOpenOrderOfTheClient)
{
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(95001)));
    EXPECT_EQ(lista->MainTable.FieldByName("SITUACAO_PED").AsString(), "Incompleto");
    driver.OnModal("F_DigitacaoPedidoDetalhe", [this](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        ASSERT_TRUE(d.btnListaCortesProdutos->Visible);
        driver.OnModal("F_DigitacaoPedidoListaCortesProdutos", [](Form& corte) {
            auto& l = static_cast<TF_DigitacaoPedidoListaCortesProdutos&>(corte);
            // Exactly one pending row is asserted before everything is selected, so that the
            // recovery below can only concern the item of order 96120.
            ASSERT_EQ(l.Q_Pendentes.RecordCount(), 1);
            EXPECT_EQ(l.Q_Pendentes.FieldByName("NUMERO_PEDIDO").AsInteger(), 96120);
            EXPECT_DOUBLE_EQ(l.Q_Pendentes.FieldByName("VALOR_TOTAL_ITEM").AsFloat(), 1240);
            l.btnSelecionarTodos->click();
            l.btnRecuperar->click();
        });
        d.btnListaCortesProdutos->Click();
        d.B_Sair->click();
    });
    lista->B_Altera->Click();
    // Checks both ends of the recovery in one value: item 950012 now has quantity 9, and the cut
    // item 96121 records 4 as recovered, which keeps the two sides in step.
    EXPECT_EQ(db->Execute("SELECT (SELECT QUANTIDADE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 950012) "
                          "       || '|' || QUANTIDADE_RESGATADA FROM TALVO_VEN.ITEM_PEDIDO "
                          " WHERE SEQUENCIAL_ITEM_PEDIDO = 96121")
                  .rows.at(0)
                  .at(0)
                  .AsString(),
              "9|4");
}

// Goes through the order, its item and the item's export window, with a search window on top. Each
// script is registered before the click that leads to its window.
TEST_F(DemoPedidosTest, TheIndirectExportItemTakesItsKilosFromTheIncomingNote)
{
    lista->ComboPeriodo->select_item(1);
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(96130)));
    driver.OnModal("F_DigitacaoPedidoDetalhe", [this](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [this](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // The export controls are used next, so a hidden tab or group must end this script at
            // once.
            ASSERT_TRUE(item.TabSheetExport->TabVisible);
            ASSERT_TRUE(item.GroupBoxExp->Visible);
            driver.OnModal("F_DigitacaoPedidoDetalheProdutoExportacao", [](Form& sub) {
                auto& e = static_cast<TF_DigitacaoPedidoDetalheProdutoExportacao&>(sub);
                // Focus moves into each edit before its text is set. The note is picked between
                // the two entries, and the quantity goes in last, before the save.
                e.DBEditRE->focus();
                e.DBEditRE->set_text("2612345-001");
                e.btnNE->Click();
                e.DBEditqtd->focus();
                e.DBEditqtd->set_text("300");
                e.B_Grava->click();
            });
            // The search script accepts the row the window stands on. It goes through the global
            // form pointer, so the argument is not needed.
            driver.OnModal("F_PesquisaGlobal5", [](Form&) { F_PesquisaGlobal5->B_OK->click(); });
            // Both scripts must be in place by now: the export window runs inside this click, and
            // the search has to be answered before that window can finish.
            item.btnincluiNEEXP->Click();
            // Asked only after the export window has saved, so the check sees the 300 just
            // entered.
            EXPECT_TRUE(item.validaQuantidadeExpIndireta());
            item.B_Sair->click();
        });
        d.B_Altera->click();
        d.B_Sair->click();
    });
    lista->B_Altera->Click();
    // The saved row must carry the key of the chosen incoming note, 96134, along with the quantity
    // and the registration number as typed.
    EXPECT_EQ(db->Execute("SELECT SEQUENCIAL_NOTA_ENTRADA || '|' || QUANTIDADE_EXPORTADA || '|' || NUMERO_RE "
                          "  FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 96135")
                  .rows.at(0)
                  .at(0)
                  .AsString(),
              "96134|300|2612345-001");
}

// Checks the note caption the order shows on opening, then the search that offers the returns to
// choose from.
TEST_F(DemoPedidosTest, TheReBillingOrderShowsItsReturnInvoice)
{
    lista->ComboPeriodo->select_item(1);
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(96140)));
    driver.OnModal("F_DigitacaoPedidoDetalhe", [this](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        EXPECT_TRUE(d.pnlNotaDevolucao->Visible);
        EXPECT_EQ(d.DBTextNotaDevolucao->Caption, "Nota: 7714 Série: 3");
        // Every open return of the company whose category asks for a report, newest entry first.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            std::vector<int> chaves;
            for (q.First(); !q.Eof(); q.Next())
                chaves.push_back(q.Fields()[0].AsInteger());
            // A vector is compared, so the sequence of the rows counts as well as their keys.
            EXPECT_EQ(chaves, (std::vector<int>{97770, 97690, 96141}));
            // The loop left the cursor past the last row, and 96141 is the last of the three.
            // Without this lookup the confirmation would not be tied to the order's own return.
            ASSERT_TRUE(q.Locate(q.Fields()[0].FieldName(), {platform::text::Variant(96141)}));
            F_PesquisaGlobal5->B_OK->click();
        });
        d.b_nota_dev->Click();
        EXPECT_TRUE(d.NotaDevolucao_Ok);
        d.B_Sair->click();
    });
    lista->B_Altera->Click();
}

// Builds the list query by hand for one order and saves a change, without the detail window.
// Posting is what sets off the header checks.
TEST_F(DemoPedidosTest, TheConsolesOrdersOfCompanyTwoPassTheHeaderChecks)
{
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(2); END;");
    auto& q = lista->MainTable;
    // The dataset is closed while its text changes. Starting from the untouched original brings
    // the filter markers back, whatever an earlier search put in their place.
    q.Close();
    q.SQL().SetText(lista->MainTableOriginal);
    // Restricted to the one order as the console's "&Editar Pedido" does.
    U_TALVO::SubstituiSQL(q, "/*FILTRO_DATA*/", " AND PEDIDO.DATA_EMISSAO = :DATA ");
    U_TALVO::SubstituiSQL(q, "/*FILTRO_PEDIDO*/", " AND PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
    // These filters are switched off with 0; the parameters that really restrict the query are set
    // below.
    for (const char* zero : {"SOMENTE_AGUARDANDO_LIBERACAO", "REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CONSULTA"})
        q.ParamByName(zero).SetAsInteger(0);
    // The date filter compares for equality, so the date is taken from the order itself and
    // matches on whatever day the demo was loaded.
    const auto emissao =
        db->Execute("SELECT DATA_EMISSAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 40002").rows.at(0).at(0);
    q.ParamByName("CODIGO_EMPRESA").SetAsInteger(2);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(40002);
    q.ParamByName("DATA").SetValue(emissao);
    q.ParamByName("DATA_FINAL").SetValue(emissao);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    // The single row is edited and posted in place; a header check that refuses it would surface
    // as an exception from the post.
    q.Edit();
    q.FieldByName("OBSERVACAO").SetAsString("Conferir lacre");
    EXPECT_NO_THROW(q.Post());
}

// Company 2 keeps a loading order: its list opens the window with loading order, which lists
// yesterday's open order too and keeps the industrial order out of a manifest of the others.
TEST_F(DemoPedidosTest, CompanyTwoGathersYesterdaysOrdersInTheWindowWithLoadingOrder)
{
    lista->ComboEmpresa->select_item(1);
    // The floor drops the time of day and the subtraction goes back one day, so 46000.75 becomes
    // 45999, midnight yesterday. Both ends of the period get this value.
    const platform::text::DateTime ontem(std::floor(platform::text::Now().Value()) - 1);
    lista->Data->SetDate(ontem);
    lista->DataFinal->SetDate(ontem);
    driver.OnModal("F_AdicionaPedidoRomaneioCarregamento", [this](Form& form) {
        auto& w = static_cast<TF_AdicionaPedidoRomaneioCarregamento&>(form);
        std::vector<int> listados;
        for (w.Q_Pedidos.First(); !w.Q_Pedidos.Eof(); w.Q_Pedidos.Next())
            listados.push_back(static_cast<int>(w.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsInteger()));
        EXPECT_EQ(listados, (std::vector<int>{96401, 96402, 96403, 96404, 96406}));
        // Replaces the grid selection with the given orders. Each is located first so that its
        // record number gives the grid row, and the Ctrl state adds the row instead of dropping
        // those already chosen.
        const auto escolhe = [&w](std::initializer_list<int> Pedidos) {
            w.DBGrid1->ClearSelection();
            for (int pedido : Pedidos) {
                ASSERT_TRUE(w.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", {platform::text::Variant(pedido)}));
                w.DBGrid1->select_row(w.Q_Pedidos.RecNo(), ssCtrl);
            }
        };
        // The confirmation comes before the check, so both messages are expected in that order.
        // 96404 is refused because its category's cost object differs from that of the manifest.
        escolhe({96404, 96401});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        driver.ExpectMessage(MsgDlgType::Error,
                             "A categoria do pedido (96404) não possui o mesmo objeto de custo do romaneio!");
        w.b_Adiciona->Click();
        // The same question must come again, which shows that the refused attempt left no manifest
        // to add to.
        escolhe({96401, 96402});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        EXPECT_EQ(w.Label4->Caption, "2");
        w.b_enviar->Click();
        form.Close();
    });
    lista->B_Carregamento->Click();
    std::string carga;
    // The join leaves out orders without a manifest, so the absence of 96404 proves it was not
    // attached. Each entry reads order, loading order, shipped flag: 96402:2:1 is second to load
    // and shipped.
    for (const auto& linha : db->Execute("SELECT P.SEQUENCIAL_PEDIDO || ':' || P.ORDEM_CARREGAMENTO || ':' || R.EXPEDIDO "
                                         "  FROM TALVO_VEN.PEDIDO P "
                                         "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                         " WHERE P.SEQUENCIAL_PEDIDO BETWEEN 96400 AND 96499 ORDER BY P.SEQUENCIAL_PEDIDO")
                                 .rows)
        carga += (carga.empty() ? "" : ",") + linha.at(0).AsString();
    EXPECT_EQ(carga, "96401:1:1,96402:2:1");
}

// The window has two sets of limit fields, and for this order only the network's set may be
// visible.
TEST_F(DemoPedidosTest, YesterdaysNetworkStoreOrderShowsItsNetworksFigures)
{
    lista->ComboPeriodo->select_item(1);
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(96160)));
    driver.OnModal("F_DigitacaoPedidoDetalhe", [](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        EXPECT_TRUE(d.dbLimitePedidoR->Visible);
        EXPECT_FALSE(d.dbLimitePedidoC->Visible);
        // Compares the formatted text, with a point for thousands and a comma for decimals, so the
        // display format is checked along with the amount.
        EXPECT_EQ(d.dbLimitePedidoR->DataLink.Field()->DisplayText(), "8.000,00");
        EXPECT_EQ(d.dbSaldoR->Font.Color, clNavy);
        EXPECT_TRUE(d.ckbDistribuicaoRede->Enabled);
        form.Close();
    });
    lista->B_Altera->Click();
}

// Opens two orders in turn. The logo must be hidden for the first and visible for the second, so a
// panel that is simply left on or off fails.
TEST_F(DemoPedidosTest, YesterdaysOrdersShowTheClientsDeliveryPlacesAndTheOutsideAnalysisLogo)
{
    lista->ComboPeriodo->select_item(1);
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(91010)));
    driver.OnModal("F_DigitacaoPedidoDetalhe", [](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        EXPECT_TRUE(d.check_enderecoprincipal->Checked());
        EXPECT_EQ(d.Q_LocalEntrega.RecordCount(), 2);
        EXPECT_FALSE(d.pnlLogoAnaliseCredito->Visible);
        form.Close();
    });
    lista->B_Altera->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(91030)));
    driver.OnModal("F_DigitacaoPedidoDetalhe", [](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        EXPECT_TRUE(d.pnlLogoAnaliseCredito->Visible);
        const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G'};
        // The size is asserted first because the comparison below reads as many bytes as the PNG
        // signature prefix holds and would run past a shorter picture.
        ASSERT_GE(d.imgFoto->Picture.size(), png.size());
        EXPECT_TRUE(std::equal(png.begin(), png.end(), d.imgFoto->Picture.begin())) << "a picture the browser shows";
        EXPECT_FALSE(d.btnAtualizaLimiteCredito->Visible);
        // Top plus height is the panel's lower edge, which must not pass the height of the box
        // around it.
        EXPECT_LE(d.pnlVencimentos->Top + d.pnlVencimentos->Height, d.gbSituacaoCliente->Height) << "the panel fits";
        // The credit figures read again, as on a change of client, hide the request.
        d.AtualizaSituacaoCliente();
        EXPECT_FALSE(d.B_SolicitaCredito->Visible) << "the outside service decides the credit";
        form.Close();
    });
    lista->B_Altera->Click();
}

// The ICMS group row of the order's category and the region of the client's state (MS, region 5)
// is one row: the order print shows its rate on both items, and the billing package taxes the
// order's note with it, before and after the rate changes.
TEST_F(DemoPedidosTest, TheOrderPrintAndTheBillingTaxTheItemsFromOneIcmsGroupRow)
{
    // Puts the note in the same category as the order, so that the billing package looks up the
    // very group row the print uses.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 9561 WHERE SEQUENCIAL_NOTA_SAIDA = 95071");
    // The expected tax follows from this item: 20 at 62.90 is 1258.00, of which 12 percent is
    // 150.96 and 17 percent is 213.86.
    db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO", {{"ID_ITEM_SAIDA_PRODUTO", 950711}, {"SEQUENCIAL_NOTA_SAIDA", 95071},
                                               {"SEQUENCIAL_PRODUTO", 9571}, {"CODIGO_PRODUTO", 9571},
                                               {"TIPO_UNIDADE_MEDIDA", "P"}, {"PESO", 20}, {"VALOR_UNITARIO", 62.9}});
    // Destroyed at the end of the test body, before TearDown destroys the list form it was created
    // with.
    const Owned<TF_DigitacaoPedidoParametroRelatorio> impressao(Create<TF_DigitacaoPedidoParametroRelatorio>(lista.get()));
    auto& itens = impressao->Q_ItemPedido;
    for (const auto& [aliquota, icms] : {std::pair{"12", "150.96"}, std::pair{"17", "213.86"}}) {
        db->Execute(std::string("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET ALIQUOTA = ") + aliquota +
                    " WHERE SEQUENCIAL_GRUPO_ICMS = 1 AND SEQUENCIAL_CATEGORIA_PEDIDO = 9561 AND DESTINO = 5");
        // Reopening makes the query read the rate just updated; the rows of the previous round
        // would still show the old one.
        itens.Close();
        itens.ParamByName("sequencial_pedido").SetAsInteger(95007);
        itens.Open();
        std::vector<std::string> impressos;
        for (itens.First(); !itens.Eof(); itens.Next())
            impressos.push_back(itens.FieldByName("CODIGO_PRODUTO").AsString() + ":" +
                                itens.FieldByName("ALIQ_ICMS").AsString() + ":" +
                                itens.FieldByName("PROBLEMA_CADASTRAL").AsString());
        // Nothing follows the second colon, because neither item may report a registration
        // problem.
        EXPECT_EQ(impressos, (std::vector<std::string>{std::string("9571:") + aliquota + ":",
                                                       std::string("9572:") + aliquota + ":"}));
        db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.TRIBUTACAO(95071); END;");
        // The FM format drops the padding and keeps two decimals, so the value compares as plain
        // text, such as 12:150.96:5101.
        const auto nota = db->Execute("SELECT ALIQUOTA_ICMS || ':' || TO_CHAR(VALOR_ICMS_NFE, 'FM99990.00') || ':' || "
                                      "CODIGO_NATUREZA_OPERACAO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO "
                                      "WHERE ID_ITEM_SAIDA_PRODUTO = 950711").rows.at(0).at(0);
        EXPECT_EQ(nota.AsString(), std::string(aliquota) + ":" + icms + ":5101");
    }
}

// A client under SUFRAMA takes as promotional discount the group rows' suframa discount of the
// order's category at the region of its state (MS, region 5), not another region's.
TEST_F(DemoPedidosTest, ASuframaClientsOrderTakesTheDiscountOfItsRegionsIcmsGroupRow)
{
    // The validity lies 30 days ahead, so the registration is in force whenever the test runs.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET SUFRAMA = '200100300', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) + 30 "
                "WHERE CODIGO_CLIENTE = 9521");
    // Region 5 gets 7 and the others get 9, so a discount taken from the wrong region's row would
    // show up as 9.
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET DESCONTO_SUFRAMA = DECODE(DESTINO, 5, 7, 9) "
                "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 9561");
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(95001)));
    std::string desconto;
    driver.OnModal("F_DigitacaoPedidoDetalhe", [&desconto](Form& form) {
        auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
        // Copied out before the cancel below, since that drops the pending edit. If the window
        // never opened, the string would stay empty and fail the final comparison.
        desconto = d.MainTable->FieldByName("DESCONTO_PROMOCIONAL").AsString();
        EXPECT_TRUE(d.Label34->Visible);
        EXPECT_FALSE(d.DBEdit2->Enabled);
        d.MainTable->Cancel();
        d.B_Sair->click();
    });
    lista->B_Altera->Click();
    EXPECT_EQ(desconto, "7");
}
