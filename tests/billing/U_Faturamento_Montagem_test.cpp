/*
 * Drives the billing console of company 2 through its own controls and checks how orders are
 * shipped, how delivery manifests are assembled and released, and what is verified when a manifest
 * is saved. The fixture loads the demo data, sets the company and then creates the console; its
 * helpers tick orders, press buttons and read datasets back. Ready orders move from
 * Q_PedidosExpedidos to Q_Pedido_RomaneioTMP, and the tests compare both with the tables in the
 * database. A dialog must be announced to the driver before the step that raises it, and
 * driver.Verify() ends the tests that expect one.
 */
#include "billing/U_Faturamento.h"
#include "tests/core/CoreFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "hostdb/HostDb.h"
#include "platform/ui/Keys.h"
#include "platform/db/Errors.h"
#include "platform/ui/Application.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>

#include <map>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The demo's company 2, which ships with the simplified manual expedition: ready orders 40001,
// 40002, 40005 (an overdue customer) and the dealer order 40004, the open order 40003, the billed 40006.
class MontagemTest : public CoreTest {
protected:
    // The order matters: the demo rows must be there before the company is set, and the company
    // must be set before the console is created, so that the console starts as company 2.
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(2); END;");
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        // With the timer off, the steps of a test are not interleaved with timer events.
        console->Timer1->SetEnabled(false);
    }
    // Undoes SetUp in reverse: the console goes first, while what the base fixture set up for it
    // still exists.
    void TearDown() override
    {
        console.reset();
        CoreTest::TearDown();
    }

    // Turns a code into text so that one comparison covers both a value and a null: null gives "",
    // while a stored zero still gives "0".
    static std::string Texto(const Variant& v) { return v.IsNull() ? "" : platform::text::FloatToStr(v.AsFloat()); }
    // Takes the first column of the first row. The query must return a row, since at(0) throws on
    // an empty result; COUNT(*) meets this even when nothing matches.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // The assembly tab entered, as the clerk enters it.
    void EntraRomaneio() { console->pgcPrincipal->select_page(console->tbsRomaneio); }
    // Lists the ready orders in the dataset's own order, so tests can check the sorting as well as
    // the content. The walk leaves the cursor at the end, and a caller must locate a row again
    // before editing it.
    std::vector<int> Prontos()
    {
        std::vector<int> pedidos;
        auto& q = console->Q_PedidosExpedidos;
        for (q.First(); !q.Eof(); q.Next())
            pedidos.push_back(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
        return pedidos;
    }
    // Ticks orders as the grid would, with one Edit and Post per row. It returns nothing because
    // ASSERT_TRUE can only be used in a void function; the order number is streamed so that a
    // failure names the order not found.
    void Marca(const std::vector<int>& Pedidos)
    {
        auto& q = console->Q_PedidosExpedidos;
        for (int pedido : Pedidos) {
            ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(pedido))) << pedido;
            q.Edit();
            q.FieldByName("SELECIONA").SetAsInteger(1);
            q.Post();
        }
    }
    // Order -> loading order of the manifest being assembled.
    std::map<int, int> Montados()
    {
        // A closed dataset counts as an empty manifest, which is the state before the first order
        // is added. The map sorts by order number, so comparisons rest on the loading numbers and
        // not on the row order. Like Prontos, the walk moves the cursor.
        std::map<int, int> ordem;
        auto& t = console->Q_Pedido_RomaneioTMP;
        if (!t.Active())
            return ordem;
        for (t.First(); !t.Eof(); t.Next())
            ordem[t.FieldByName("SEQUENCIAL_PEDIDO").AsInteger()] = t.FieldByName("ORDEM_CARREGAMENTO").AsInteger();
        return ordem;
    }
    // The click runs the whole add step, so a question it raises, such as the one about the dealer
    // order, must be announced to the driver before this call.
    void Adiciona(const std::vector<int>& Pedidos)
    {
        Marca(Pedidos);
        console->btnAdicionar->Click();
    }
    // Exceptions from the click pass through to the caller, which lets a test wrap the whole
    // search in EXPECT_THROW.
    void Localiza(const std::string& Numero)
    {
        console->edtPedidoExpedicao->SetText(Numero);
        console->btnLocalizaPedidos->Click();
    }

    // Declared before the console and therefore destroyed after it, so the driver outlives the
    // window it answers for.
    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
};

}

TEST_F(MontagemTest, TheConsoleOfCompany2OpensOnTheExpeditionTabWithTheAssemblyBesideIt)
{
    EXPECT_EQ(console->pgcPrincipal->ActivePage(), console->tbsExpedicao);
    EXPECT_TRUE(console->tbsRomaneio->TabVisible);
    EntraRomaneio();
    // The list runs from the highest order number down. The open order 40003 and the billed 40006
    // are absent.
    EXPECT_EQ(Prontos(), (std::vector<int>{40005, 40004, 40002, 40001}));
    EXPECT_EQ(console->edtRomaneio->Text(), "Novo");
    EXPECT_FALSE(console->btnGravaRomaneio->Enabled);
    auto& q = console->Q_PedidosExpedidos;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(40001)));
    // 298.4 kg of alcatra and 10 boxes of 20 kg; the value: 298.4 x 38.9 and 10 boxes x 14.5.
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO_TOTAL_PEDIDO").AsFloat(), 298.4 + 200);
    // The two items are priced on different units: the alcatra by its kilos and the boxes by their
    // count, not by their 200 kg. The total is therefore 11752.76.
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_TOTAL").AsFloat(), 11607.76 + 145);
    EXPECT_EQ(q.FieldByName("NOME_CLIENTE").AsString(), "Mercearia Paulista");
    EXPECT_EQ(q.FieldByName("LOCAL_ENTREGA").AsString(), "Rua Augusta - 400 ,São Paulo/SP");
}

TEST_F(MontagemTest, TheOrderSearchRefusesOtherCompaniesBilledOrdersAndAsksForAShippedOne)
{
    // One search and its outcome: the dialog expected, the answer given to it, and in aberto
    // whether the order ends up open. A case that does not open must abort.
    struct Caso {
        const char* numero;
        MsgDlgType tipo;
        const char* mensagem;
        int resposta;
        bool aberto;
    };
    // A blank counts as no number at all. The two shipped orders differ in the answer: No aborts
    // the search, Yes opens the order. The opening case stands last, so the refusals before it
    // start with no order open.
    const Caso casos[] = {
        {" ", MsgDlgType::Warning, "Informe o número do pedido!", mrOk, false},
        {"61", MsgDlgType::Warning, "Pedido não encontrado!", mrOk, false},
        {"40006", MsgDlgType::Warning, "Pedido já faturado. Nenhuma alteração será permitida.", mrOk, false},
        {"40001", MsgDlgType::Confirmation, "Pedido já foi expedido. Deseja alterar os dados de expedição?", mrNo, false},
        {"40002", MsgDlgType::Confirmation, "Pedido já foi expedido. Deseja alterar os dados de expedição?", mrYes, true},
    };
    for (const auto& c : casos) {
        // The dialog is raised and answered inside the click, so its answer has to be in place
        // first.
        driver.ExpectMessage(c.tipo, c.mensagem, c.resposta);
        if (c.aberto)
            Localiza(c.numero);
        else
            EXPECT_THROW(Localiza(c.numero), platform::db::EAbort) << c.numero;
        // A refused search must leave no order open, or the clerk could go on to change an order
        // that was just turned down.
        EXPECT_EQ(console->Q_Pedido.Active(), c.aberto) << c.numero;
    }
    // An approved order not yet shipped opens without a question, with its agent's name; a number that is not
    // one stops.
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 4200}, {"RAZAO_SOCIAL", "Agente Norte"},
                                           {"ID_ENTIDADE", 4013}});
    // Gives the open order an agent, so that the name shown can be traced to the row just
    // inserted.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 4200 WHERE SEQUENCIAL_PEDIDO = 40003");
    Localiza("40003");
    EXPECT_EQ(console->Q_Pedido.FieldByName("NOME_REPRESENTANTE").AsString(), "Agente Norte");
    EXPECT_EQ(console->Q_Item_Pedido.RecordCount(), 2);
    console->edtPedidoExpedicao->SetText("4000X");
    // The text fails as a number before any order is looked up. No dialog is announced for it, and
    // the check accepts any standard exception type.
    EXPECT_THROW(console->btnLocalizaPedidos->Click(), std::exception);
    driver.Verify();
}

// Follows one order from open to ready: the search opens it, the confirmed conclusion marks the
// items and the order itself as shipped, and the assembly tab then offers it.
TEST_F(MontagemTest, ConcludingShipsEveryItemAndTheOrderBecomesReadyToAssemble)
{
    Localiza("40003");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja concluir a expedição do pedido?", mrYes);
    console->btnConcluirExpedicao->Click();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 40003 AND EXPEDIDO = 1").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT EXPEDIDO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 40003").AsInteger(), 1);
    // Concluding also closes the order and empties the search box, which leaves the tab ready for
    // the next number.
    EXPECT_FALSE(console->Q_Pedido.Active());
    EXPECT_EQ(console->edtPedidoExpedicao->Text(), "");
    EntraRomaneio();
    // Position 2 is where the descending list puts it: 40005, 40004, 40003, then 40002 and 40001.
    EXPECT_EQ(Prontos().at(2), 40003);
    driver.Verify();
}

// Takes a new manifest through adding, reordering, removing and cancelling. Throughout, the work
// stays in the temporary datasets and the order table keeps no link to the manifest.
TEST_F(MontagemTest, AddingSkipsTheDealerOrderAfterTheQuestionAndNumbersTheLoadingOrder)
{
    EntraRomaneio();
    driver.ExpectMessage(MsgDlgType::Warning, "Não foi selecionado nenhum pedido para adicionar o Romaneio.");
    // Adding with nothing ticked aborts instead of starting an empty manifest.
    EXPECT_THROW(console->btnAdicionar->Click(), platform::db::EAbort);
    driver.ExpectMessage(MsgDlgType::Confirmation,
                         "É necessário criar um Romaneio para cada Pedido de Representante do tipo Zidovuve. Ao continuar, "
                         "os pedidos 40004 não serão incluidos no romaneio. Deseja Continuar?",
                         mrYes);
    Adiciona({40001, 40002, 40004});
    // Loading numbers follow the ready list and not the order of the ticks: 40002 stands above
    // 40001 there, so it gets 1 although 40001 was ticked first.
    EXPECT_EQ(Montados(), (std::map<int, int>{{40002, 1}, {40001, 2}}));
    EXPECT_EQ(Prontos(), (std::vector<int>{40005, 40004}));
    // The manifest has its number from the first add on, well before the release writes its row.
    const std::string numero = console->Q_RomaneioTMP.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
    EXPECT_EQ(numero, "4001");
    EXPECT_EQ(console->lblNumeroRomaneio->Caption, "&Romaneio  - 4001");
    EXPECT_EQ(console->Q_RomaneioTMP.FieldByName("FRETE").AsString(), "0");
    EXPECT_TRUE(console->btnGravaRomaneio->Enabled);

    // The first up and the last down do nothing; down moves the first order to second place.
    auto& t = console->Q_Pedido_RomaneioTMP;
    t.Locate("SEQUENCIAL_PEDIDO", Variant(40002));
    console->btnOrdemUp->Click();
    t.Locate("SEQUENCIAL_PEDIDO", Variant(40001));
    console->btnOrdemDown->Click();
    EXPECT_EQ(Montados(), (std::map<int, int>{{40002, 1}, {40001, 2}}));
    t.Locate("SEQUENCIAL_PEDIDO", Variant(40002));
    // The move exchanges two neighbours: 40002 goes from 1 to 2 and 40001 from 2 to 1, so the
    // numbers stay without gaps or duplicates.
    console->btnOrdemDown->Click();
    // The cursor must stay on the moved order, so that pressing the button again would move the
    // same one. This is checked before Montados, whose walk loses the position; hence the Locate
    // after it.
    EXPECT_EQ(t.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 40002);
    EXPECT_EQ(Montados(), (std::map<int, int>{{40002, 2}, {40001, 1}}));
    t.Locate("SEQUENCIAL_PEDIDO", Variant(40002));

    // Removing goes back to the ready list; a new manifest links nothing before its release.
    t.Edit();
    t.FieldByName("SELECIONA").SetAsInteger(1);
    t.Post();
    // Removal acts on the ticked rows, not on the current one, so the tick has to be posted first.
    console->btnRemover->Click();
    EXPECT_EQ(Montados(), (std::map<int, int>{{40001, 1}}));
    EXPECT_EQ(Prontos(), (std::vector<int>{40005, 40004, 40002}));
    EXPECT_TRUE(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 4001").AsInteger() == 0);
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar a liberação do Romaneio?", mrYes);
    // Cancelling a new manifest closes the temporary dataset and shows "Novo" again.
    console->btnCancelaRomaneio->Click();
    EXPECT_EQ(console->edtRomaneio->Text(), "Novo");
    EXPECT_FALSE(console->Q_Pedido_RomaneioTMP.Active());
    driver.Verify();
}

// An order without freight mode takes the company's default; "0" stands in only for a missing parameter row.
TEST_F(MontagemTest, ANewManifestsFreightIsTheCompanysDefaultAndZeroOnlyWithoutAParameterRow)
{
    // The flag nulo is needed beside the text because a null field also reads as "", so the text
    // alone could not tell null from empty.
    struct Caso {
        const char* preparo;
        const char* frete;
        bool nulo;
    };
    // The deletion has to come last, since the two updates need the parameter row to exist. A row
    // with a null default gives a null freight; the "0" appears once the row itself is gone.
    const Caso casos[] = {
        {"UPDATE TALVO_VEN.PARAMETROS SET FRETE_PADRAO = '1' WHERE CODIGO_EMPRESA = 2", "1", false},
        {"UPDATE TALVO_VEN.PARAMETROS SET FRETE_PADRAO = NULL WHERE CODIGO_EMPRESA = 2", "", true},
        {"DELETE FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2", "0", false},
    };
    // With its own freight mode set, the order would decide the manifest's freight and the company
    // default would not show.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = NULL WHERE SEQUENCIAL_PEDIDO = 40001");
    EntraRomaneio();
    for (const auto& c : casos) {
        db->Execute(c.preparo);
        Adiciona({40001});
        const auto& frete = console->Q_RomaneioTMP.FieldByName("FRETE");
        EXPECT_EQ(frete.IsNull(), c.nulo) << c.preparo;
        EXPECT_EQ(frete.AsString(), c.frete) << c.preparo;
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar a liberação do Romaneio?", mrYes);
        // Cancelling returns 40001 to the ready list, so the next case can add it to a new
        // manifest and read the default afresh.
        console->btnCancelaRomaneio->Click();
    }
    driver.Verify();
}

// Leaving the vehicle field looks the vehicle up and fills driver, agent and plate from it. The
// test calls the exit handlers directly, so no focus change is needed.
TEST_F(MontagemTest, TheVehicleFillsItsDefaultDriverAndAgentAndAnEmptyPlate)
{
    struct Caso {
        int veiculo;
        Variant motorista, entregador;
        const char* placa;
    };
    // The three vehicles cover both defaults, a driver alone, and neither. A missing default must
    // leave the field null.
    const Caso casos[] = {
        {4601, Variant(4401), Variant(4402), "DEM4A01"},
        {4602, Variant(4401), Variant::Null(), "DEM4B02"},
        {4603, Variant::Null(), Variant::Null(), "DEM4C03"},
    };
    EntraRomaneio();
    Adiciona({40001});
    auto& r = console->Q_RomaneioTMP;
    for (const auto& c : casos) {
        // The three fields are emptied first; otherwise a value filled in for the previous vehicle
        // could pass for a default of this one.
        r.Edit();
        for (const char* campo : {"CODIGO_MOTORISTA", "CODIGO_ENTREGADOR", "PLACA_VEICULO"})
            r.FieldByName(campo).Clear();
        r.FieldByName("CODIGO_VEICULO").SetAsInteger(c.veiculo);
        console->DBEdit7->OnExit(console->DBEdit7);
        EXPECT_EQ(Texto(r.FieldByName("CODIGO_MOTORISTA").AsVariant()), Texto(c.motorista)) << c.veiculo;
        EXPECT_EQ(Texto(r.FieldByName("CODIGO_ENTREGADOR").AsVariant()), Texto(c.entregador)) << c.veiculo;
        EXPECT_EQ(r.FieldByName("PLACA_VEICULO").AsString(), c.placa) << c.veiculo;
        r.Post();
    }
    // A plate already typed stays; the same vehicle typed again is not read again.
    db->Execute("UPDATE TALVO_FRO.EQUIPAMENTO SET DESCRICAO = 'Outra' WHERE CODIGO_EQUIPAMENTO = 4603");
    r.Edit();
    // The vehicle is still 4603 from the last case, so this exit repeats the same code with
    // another plate in place.
    r.FieldByName("PLACA_VEICULO").SetAsString("TYP1E00");
    console->DBEdit7->OnExit(console->DBEdit7);
    EXPECT_EQ(r.FieldByName("PLACA_VEICULO").AsString(), "TYP1E00");
    // The old description shows that the vehicle was not read again, since its row now says
    // 'Outra'.
    EXPECT_EQ(r.FieldByName("VEICULO_DESCRICAO").AsString(), "Van refrigerada - DEM4C03");
    // An inactive vehicle and a carrier code that is not a number stop the exit.
    r.FieldByName("CODIGO_VEICULO").SetAsInteger(4604);
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Veículo encontra-se Inativo no sistema. Verifique!");
    EXPECT_THROW(console->DBEdit7->OnExit(console->DBEdit7), platform::db::EAbort);
    // The field itself refuses text that is not a number, before any exit handler runs, and stays
    // null together with the carrier's name.
    EXPECT_THROW(r.FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsString("X1"), std::exception);
    EXPECT_TRUE(r.FieldByName("SEQUENCIAL_TRANSPORTADORA").IsNull());
    EXPECT_TRUE(r.FieldByName("RAZAO_SOCIAL").IsNull());
    r.FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(4301);
    // A valid code is resolved on exit, and the carrier's name goes to the label.
    console->DBEdit2->OnExit(console->DBEdit2);
    EXPECT_EQ(console->lblTransportadora->Caption, "Transportes Demonstração Ltda");
    // A driver whose entity is inactive.
    r.FieldByName("CODIGO_MOTORISTA").SetAsInteger(4403);
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! Esse Motorista encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_THROW(console->DBEdit8->OnExit(console->DBEdit8), platform::db::EAbort);
    driver.Verify();
}

// The default driver alone is read with its employee row: a default without one sets no driver.
TEST_F(MontagemTest, ADefaultDriverWithoutItsEmployeeRowSetsNoDriver)
{
    // Vehicle 4602 normally brings driver 4401. Code 4499 has no employee row, so the lookup finds
    // no driver and the field must stay null instead of taking the bare code.
    db->Execute("UPDATE TALVO_VEN.PARAMETRO_EQUIPAMENTO SET CODIGO_MOTORISTA = 4499 WHERE CODIGO_EQUIPAMENTO = 4602");
    EntraRomaneio();
    Adiciona({40001});
    auto& r = console->Q_RomaneioTMP;
    r.Edit();
    for (const char* campo : {"CODIGO_MOTORISTA", "CODIGO_ENTREGADOR"})
        r.FieldByName(campo).Clear();
    r.FieldByName("CODIGO_VEICULO").SetAsInteger(4602);
    console->DBEdit7->OnExit(console->DBEdit7);
    // The code found is added to the failure message, because a plain null check would not show
    // which driver was set.
    EXPECT_TRUE(r.FieldByName("CODIGO_MOTORISTA").IsNull()) << Texto(r.FieldByName("CODIGO_MOTORISTA").AsVariant());
    EXPECT_TRUE(r.FieldByName("CODIGO_ENTREGADOR").IsNull());
}

// Goes through the release from an empty manifest to the committed rows: nothing to release, a
// release declined, and a release in which one order is turned down while the rest go through.
TEST_F(MontagemTest, TheReleaseWritesTheManifestLinksTheOrdersInReverseLoadingOrderAndCommits)
{
    EntraRomaneio();
    driver.ExpectMessage(MsgDlgType::Warning, "Não há pedidos selecionados.");
    // Unlike adding without a tick, releasing an empty manifest warns and returns without an
    // exception.
    console->btnGravaRomaneio->Click();
    Adiciona({40001, 40002, 40005});
    EXPECT_EQ(Montados(), (std::map<int, int>{{40005, 1}, {40002, 2}, {40001, 3}}));
    auto& r = console->Q_RomaneioTMP;
    r.Edit();
    r.FieldByName("NUMERO_LACRE").SetAsString("LAC-4001");
    r.FieldByName("PLACA_VEICULO").SetAsString("DEM4A01");
    r.FieldByName("UF_PLACA").SetAsString("SP");
    r.FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(4301);
    r.Post();

    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja liberar o Romaneio para o Faturamento?", mrNo);
    console->btnGravaRomaneio->Click();
    // Answering No leaves the manifest unwritten and the assembly as it was, so the next click can
    // release the same one.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 4001").AsInteger(), 0);

    // The overdue customer's order stays out when the clerk declines it.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja liberar o Romaneio para o Faturamento?", mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation,
                         "O cliente \"4012 - Restaurante Atrasado Ltda\" possui título vencido desde " +
                             platform::text::DateToStr(Valor("SELECT TRUNC(SYSDATE) - 7 FROM DUAL").AsDateTime()) +
                             ". Confirma a inclusão deste pedido no Romaneio?",
                         mrNo);
    // Two dialogs come up in this one click: the release itself, then the overdue customer. The
    // date in the second comes from the database's clock, seven days back, and not from the test
    // machine's. Declining it drops that order but does not stop the release.
    console->btnGravaRomaneio->Click();
    // The five columns are joined into one text, so a single comparison covers the shipped mark,
    // seal, plate, company and carrier.
    EXPECT_EQ(Valor("SELECT EXPEDIDO || ' ' || NUMERO_LACRE || ' ' || PLACA_VEICULO || ' ' || CODIGO_EMPRESA || ' ' || "
                    "SEQUENCIAL_TRANSPORTADORA FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 4001")
                  .AsString(),
              "1 LAC-4001 DEM4A01 2 4301");
    // Company 2 delivers in reverse loading order.
    const auto ordem = db->Execute("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM TALVO_VEN.PEDIDO "
                                   "WHERE SEQUENCIAL_ROMANEIO = 4001 ORDER BY SEQUENCIAL_PEDIDO");
    // With 40005 left out, the remaining orders carry loading numbers 2 and 3. Counted from the
    // end they become 1 for 40001 and 2 for 40002, with no gap for the order declined.
    ASSERT_EQ(ordem.rows.size(), 2u);
    EXPECT_EQ(ordem.rows[0][1].AsInteger(), 1);  // 40001, loaded third
    EXPECT_EQ(ordem.rows[1][1].AsInteger(), 2);  // 40002, loaded second
    // No transaction may stay open after the release; the rows read above have to be settled by
    // then.
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(console->edtRomaneio->Text(), "Novo");
    // The declined 40005 is offered again for another manifest, beside the dealer order that was
    // not added.
    EXPECT_EQ(Prontos(), (std::vector<int>{40005, 40004}));
    driver.Verify();
}

// Makes the release fail after the clerk has confirmed it. The parameter row is deleted only after
// the orders are added, so the assembly succeeds and the release meets the gap.
TEST_F(MontagemTest, AReleaseRefusedAfterTheChecksRollsBackEverythingWithTheNewManifest)
{
    EntraRomaneio();
    Adiciona({40001, 40002});
    // The company's sales parameters are gone by the time of the release.
    db->Execute("DELETE FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja liberar o Romaneio para o Faturamento?", mrYes);
    driver.ExpectMessage(MsgDlgType::Warning,
                         "É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ");
    EXPECT_THROW(console->btnGravaRomaneio->Click(), platform::db::EAbort);
    // Neither the manifest nor any link of an order to it may remain; a part of them would leave
    // orders tied to a manifest that was refused.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 4001").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 4001").AsInteger(), 0);
    // The assembly itself survives with both orders and the button still enabled, so the release
    // can be tried again once the parameters are back.
    EXPECT_EQ(Montados().size(), 2u);
    EXPECT_TRUE(console->btnGravaRomaneio->Enabled);

    driver.Verify();
}

// For a manifest already in the database, adding and removing write to the orders straight away,
// without a release. A new manifest keeps such changes in the temporary dataset.
TEST_F(MontagemTest, AnExistingManifestTakesNewOrdersAfterItsHighestLoadingOrderAtOnce)
{
    db->Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA) VALUES (4050, 2, SYSDATE)");
    // The single order is given number 5 so that highest number and row count differ: counting on
    // from the highest gives 6 and 7, counting rows would give 2 and 3.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 4050, ORDEM_CARREGAMENTO = 5 "
                "WHERE SEQUENCIAL_PEDIDO = 40005");
    EntraRomaneio();
    const auto& itens = console->ComboRomaneio->Items;
    const auto achado = std::find(itens.begin(), itens.end(), "4050");
    ASSERT_NE(achado, itens.end());
    EXPECT_EQ(itens.front(), "Novo");
    // The combo is selected by position, so the found iterator is turned into an index from the
    // start of the list, where "Novo" takes index 0.
    console->ComboRomaneio->select_item(static_cast<int>(achado - itens.begin()));
    EXPECT_EQ(console->edtRomaneio->Text(), "4050");
    EXPECT_EQ(Montados(), (std::map<int, int>{{40005, 5}}));
    Adiciona({40001, 40002});
    const auto ligados = db->Execute("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, USUARIO_INCLUSAO_ROMANEIO "
                                     "FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 4050 ORDER BY ORDEM_CARREGAMENTO");
    ASSERT_EQ(ligados.rows.size(), 3u);
    // The added orders again follow the ready list: 40002 gets 6 and 40001 gets 7.
    EXPECT_EQ(ligados.rows[1][0].AsInteger(), 40002);
    EXPECT_EQ(ligados.rows[1][1].AsInteger(), 6);
    EXPECT_EQ(ligados.rows[2][1].AsInteger(), 7);
    EXPECT_EQ(ligados.rows[2][2].AsString(), "OPERADOR");
    // Removing two of them unlinks them at once; cancelling leaves the other linked.
    auto& t = console->Q_Pedido_RomaneioTMP;
    for (int pedido : {40005, 40001}) {
        t.Locate("SEQUENCIAL_PEDIDO", Variant(pedido));
        t.Edit();
        t.FieldByName("SELECIONA").SetAsInteger(1);
        t.Post();
    }
    // One click removes both ticked orders. The one left is renumbered from 6 to 1, so the loading
    // order starts at 1 again.
    console->btnRemover->Click();
    EXPECT_EQ(Montados(), (std::map<int, int>{{40002, 1}}));
    EXPECT_TRUE(Valor("SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 40001").IsNull());
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja cancelar a liberação do Romaneio?", mrYes);
    console->btnCancelaRomaneio->Click();
    // Cancelling ends the editing but does not undo what was already written: 40002 stays linked
    // to 4050.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 4050").AsInteger(), 1);
    driver.Verify();
}

// Runs one manifest through a table of drivers, agents and return notes. Each case writes its
// values directly to the table, searches again, and then saves once with the tick and once with a
// real change.
TEST_F(MontagemTest, EverySaveOfTheManifestChecksItsDriverAgentsAndWarehouseNoteButNotTheTick)
{
    db->Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA) VALUES (4060, 2, SYSDATE)");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 4060 WHERE SEQUENCIAL_PEDIDO = 40001");
    // Warehouse 4071 and supplier 4072 share entity 4201, and this match is what makes a note
    // acceptable for the warehouse. Note 4073 has that supplier; note 4074 has none.
    db->Execute("INSERT INTO TALVO_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, DESCRICAO, ID_ENTIDADE) "
                "VALUES (4071, 'Armazém do porto', 4201)");
    db->Execute("INSERT INTO TALVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (4072, 'Porto', 4201)");
    db->Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR) "
                "VALUES (4073, 2, 4072)");
    db->Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR) "
                "VALUES (4074, 2, NULL)");
    // Manifest 4061 already holds note 4075. That note has the right supplier, so the link to
    // another manifest is the reason for its refusal.
    db->Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA) "
                "VALUES (4061, 2, 4075)");
    db->Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR) "
                "VALUES (4075, 2, 4072)");
    const std::string inativo = " encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
    // A null recusa means that the save must go through. For a person it holds the start of the
    // message; for a note it merely marks the case as refused, and the full text is built below.
    struct Caso {
        const char* campo;
        int codigo;
        int modalidade;
        Variant nota;
        const char* recusa;
    };
    // Code 4403 is inactive and 4401 is active. The same inactive driver is refused under freight
    // mode 0 and accepted under 9, so the mode decides whether the person is checked.
    const Caso casos[] = {
        {"CODIGO_MOTORISTA", 4403, 0, Variant::Null(), "Atenção! Esse Mototrista"},
        {"CODIGO_ENTREGADOR", 4403, 1, Variant::Null(), "Atenção! Esse Entregador 1"},
        {"CODIGO_ENTREGADOR2", 4403, 0, Variant::Null(), "Atenção! Esse Entregador 2"},
        {"CODIGO_MOTORISTA", 4403, 9, Variant::Null(), nullptr},
        {"CODIGO_MOTORISTA", 4401, 0, Variant::Null(), nullptr},
        {"CODIGO_MOTORISTA", 4401, 0, Variant(4073), nullptr},
        {"CODIGO_MOTORISTA", 4401, 0, Variant(4074), "Nota Fiscal de Retorno"},
        {"CODIGO_MOTORISTA", 4401, 0, Variant(4075), "Nota Fiscal de Retorno"},
    };
    console->pgcPrincipal->select_page(console->tbsFaturamento);
    console->cbPendentes->SetChecked(true);
    auto& q = console->Q_Romaneio;
    for (const auto& c : casos) {
        // The three people are cleared each time, so a code left from the previous case cannot
        // cause the refusal expected in this one.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_MOTORISTA = NULL, CODIGO_ENTREGADOR = NULL, CODIGO_ENTREGADOR2 = NULL, "
                    "LOCAL_EXPEDICAO = 'A', ID_ARMAZEM_EXPORTACAO = 4071, CODIGO_MODALIDADE_FRETE = :M, "
                    "SEQUENCIAL_NOTA_ENTRADA = :N WHERE SEQUENCIAL_ROMANEIO = 4060",
                    {{"M", Variant(c.modalidade)}, {"N", c.nota}});
        // The column name is joined into the statement because a bind variable can stand for a
        // value but not for a column.
        db->Execute(std::string("UPDATE TALVO_VEN.ROMANEIO SET ") + c.campo + " = :C WHERE SEQUENCIAL_ROMANEIO = 4060",
                    {{"C", Variant(c.codigo)}});
        // The row was changed directly in the table, so the search runs again to bring the new
        // values into the dataset.
        console->B_Localiza->Click();
        ASSERT_TRUE(q.Locate("SEQUENCIAL_ROMANEIO", Variant(4060))) << c.campo;
        // The tick alone passes whatever the row holds.
        q.Edit();
        q.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        q.Post();
        q.Edit();
        // Changing a field other than the tick is what brings the checks into play; the text
        // itself does not matter.
        q.FieldByName("OBSERVACOES").SetAsString("conferido");
        if (!c.recusa) {
            q.Post();
            continue;
        }
        const std::string mensagem = c.nota.IsNull() ? c.recusa + inativo
                                                     : "Nota Fiscal de Retorno não pertence ao Administrador do Armazém ou "
                                                       "está vinculada a outro Romaneio! ";
        driver.ExpectMessage(MsgDlgType::Error, mensagem);
        EXPECT_THROW(q.Post(), platform::db::EAbort) << c.recusa;
        // The refused Post leaves the row in edit state, so the clerk's changes are not lost. The
        // test then drops them with Cancel, so the next case starts from a clean row.
        EXPECT_EQ(q.State(), platform::db::DatasetState::Edit);
        q.Cancel();
    }
    driver.Verify();
}

TEST_F(MontagemTest, TheCarrierAndDriverSearchesStoreTheChosenCodeAndRunTheExitChecks)
{
    EntraRomaneio();
    Adiciona({40001});
    auto& pesquisa = *F_PesquisaGlobal;
    // Registers what to do once the search window opens: type the word, search, pick a row and
    // press Enter. It must run before the control that opens the window. Word and row are captured
    // by value because the handler runs after this call has returned.
    const auto escolhe = [&](const std::string& Palavra, int Linha) {
        driver.OnModal("F_PesquisaGlobal", [&pesquisa, Palavra, Linha](Form&) {
            pesquisa.Word_Search->set_text(Palavra);
            pesquisa.B_Pesquisa->click();
            pesquisa.DBGrid1->select_row(Linha);
            pesquisa.DBGrid1->key_down(VK_RETURN);
        });
    };
    console->pgcRomaneio->select_page(console->tbsTransporte);
    escolhe("demonstra", 2);
    console->b_transportadora->click();
    auto& r = console->Q_RomaneioTMP;
    EXPECT_EQ(r.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsInteger(), 4301);
    // The label is filled by the field's exit check, so the name shows that the check ran after
    // the code was stored.
    EXPECT_EQ(console->lblTransportadora->Caption, "Transportes Demonstração Ltda");
    // F3 in the driver's field: an inactive driver chosen is refused by the exit check.
    escolhe("antônio", 1);
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! Esse Motorista encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
    int f3 = VK_F3;
    EXPECT_THROW(console->DBEdit8->OnKeyDown(console->DBEdit8, f3, ShiftState{}), platform::db::EAbort);
    // The chosen code is stored before the check refuses it, so it is still in the field after the
    // abort.
    EXPECT_EQ(r.FieldByName("CODIGO_MOTORISTA").AsInteger(), 4403);
    driver.Verify();
}

TEST_F(MontagemTest, AssemblyRoutinesOnAnEmptyTableAndASlaughterTransferOrder)
{
    EntraRomaneio();
    // Starts with text in it, so an empty result shows that the routine clears the list and does
    // not append to it.
    std::string lista = "x";
    console->ListaPedidosRomaneio(lista);
    EXPECT_EQ(lista, "");
    // With no rows to work on, inverting and renumbering must simply return, and the count must be
    // zero.
    console->InverteSelecaoPedidosRomaneio();
    console->RenumeraOrdemCarregamento();
    EXPECT_EQ(console->ContaPedidosRomaneioSelecionados(), 0);
    Adiciona({40001, 40002});
    console->ListaPedidosRomaneio(lista);
    // The list comes in loading order, separated by commas without spaces.
    EXPECT_EQ(lista, "40002,40001");
    console->InverteSelecaoPedidosRomaneio();
    // Added orders arrive without a tick, so inverting the selection ticks both.
    EXPECT_EQ(console->ContaPedidosRomaneioSelecionados(), 2);
    console->MarcaPedidosRomaneio(0);
    EXPECT_EQ(console->ContaPedidosRomaneioSelecionados(), 0);

    // Manifest 102 has no transfer order yet, so the answer is false and no dialog appears.
    // Linking it to an order in state 'F' turns the answer to true and raises the message.
    EXPECT_FALSE(console->RomaneioOrdemTransferenciaAbate(102));
    db->Execute("INSERT INTO TALVO_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, SITUACAO) VALUES (4090, 'F')");
    db->Execute("INSERT INTO TALVO_PCP.TRANSF_ROMANEIO (ID_ORDEM_TRANSFERENCIA, SEQUENCIAL_ROMANEIO) VALUES (4090, 102)");
    driver.ExpectMessage(MsgDlgType::Information,
                         "Operação Não Permitida, Romaneio Fechado Automaticamente através do processo Ordem de "
                         "Transferência Abate");
    EXPECT_TRUE(console->RomaneioOrdemTransferenciaAbate(102));
    console->CarregaPermissoesUsuario();
    EXPECT_EQ(console->Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger(), 1);
    driver.Verify();
}

TEST_F(MontagemTest, UnderPalletControlAnOrderWithBonelessItemsOnPalletsNeedsItsPalletCount)
{
    // Under freight mode 9 an inactive driver does not stop the save, as the previous table shows,
    // so this manifest can do without a driver and the pallet count decides.
    db->Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, CODIGO_MODALIDADE_FRETE) "
                "VALUES (4062, 2, SYSDATE, 9)");
    // the company's sales parameter
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_CONTROLE_PALLET = 1 WHERE CODIGO_EMPRESA = 2");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 4062 WHERE SEQUENCIAL_PEDIDO = 40001");
    // Three situations are enough: no pallet passes with a count of 0, pallet 7 with a count of 0
    // is refused, and pallet 7 with a count of 2 passes.
    struct Caso {
        Variant pallet;
        int quantidade;
        bool recusa;
    };
    // Item 1 is boneless alcatra (CSO).
    const Caso casos[] = {{Variant::Null(), 0, false}, {Variant(7), 0, true}, {Variant(7), 2, false}};
    console->pgcPrincipal->select_page(console->tbsFaturamento);
    auto& q = console->Q_Romaneio;
    for (const auto& c : casos) {
        // The expedition pallet is the one the production lot of the shipped lot went on.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_PEDIDO = 40001");
        // Both lot rows are inserted again with the same keys in each case, so the ones from the
        // previous case have to go first.
        db->Execute("DELETE FROM TALVO_PCP.LOTE_ENTRADA WHERE ID_ITEM_PEDIDO_LOTE = 4063");
        db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO) "
                    "VALUES (4063, 40001, 1)");
        db->Execute("INSERT INTO TALVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, ID_PALLET_EXPEDICAO) "
                    "VALUES (4063, 4063, :P)",
                    {{"P", c.pallet}});
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET QUANTIDADE_PALLET = :Q WHERE SEQUENCIAL_PEDIDO = 40001",
                    {{"Q", Variant(c.quantidade)}});
        console->B_Localiza->Click();
        ASSERT_TRUE(q.Locate("SEQUENCIAL_ROMANEIO", Variant(4062)));
        q.Edit();
        q.FieldByName("OBSERVACOES").SetAsString("paletizado");
        if (!c.recusa) {
            q.Post();
            continue;
        }
        driver.ExpectMessage(MsgDlgType::Information, "Atenção! Informe a quantidade de pallets por pedido em Controle de Pallets!");
        EXPECT_THROW(q.Post(), platform::db::EAbort);
        // Drops the refused edit before the next search reads the manifest again.
        q.Cancel();
    }
    driver.Verify();
}

// Debts of the local company only: an overdue title, or a pre-dated cheque that came back.
TEST_F(MontagemTest, AnOverdueTitleOrAReturnedChequeOfTheLocalCompanyAsksForTheRelease)
{
    // Turns on the parameter for checking customers' debts at company 2, on which the questions
    // below depend.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 2");
    db.Insert("TALVO_FIN.MOTIVO_DEVOLUCAO", {{"ID_MOTIVO_DEVOLUCAO", 11}, {"DESCRICAO", "Sem fundos"}});
    // The cheque fell due three days ago. Being past its date is not enough to make it a debt,
    // which the first check below relies on.
    db->Execute("INSERT INTO TALVO_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_CHEQUE,"
                " VENCIMENTO, VALOR) VALUES (1, 2, 4013, '000123', TRUNC(SYSDATE) - 3, 300)");
    const std::string vencido = platform::text::DateToStr(Valor("SELECT TRUNC(SYSDATE) - 3 FROM DUAL").AsDateTime());
    // A returned cheque is announced with the same wording as an overdue title, with the cheque's
    // due date as the date.
    const std::string pergunta =
        "O cliente \"4013 - Representações Zidovuve Ltda\" possui título vencido desde " + vencido +
        ". Confirma a inclusão deste pedido no Romaneio?";
    // A cheque without a return is no debt.
    EXPECT_TRUE(console->ValidaClienteInadimplente(2, 4013));
    // This movement records the return of the cheque with its reason. From here on, the same
    // customer raises the question.
    db.Insert("TALVO_FIN.MOVIMENTO_CHEQUE_PRE",
              {{"ID_MOVIMENTO_CHEQUE_PRE", 1}, {"SEQUENCIAL_CHEQUE_PRE", 1}, {"TIPO", 2}, {"ID_MOTIVO_DEVOLUCAO", 11}});
    driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrNo);
    // The result is the clerk's answer: No gives false, which keeps the order out of the manifest.
    EXPECT_FALSE(console->ValidaClienteInadimplente(2, 4013));
    // A title of another local company does not count.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_LOCAL = 3 WHERE SEQUENCIAL_TITULO_RECEBER = 4901");
    // Customer 4012 is the one who raises the question in the release test. With the title moved
    // to company 3, the check for company 2 finds no debt and returns true without asking.
    EXPECT_TRUE(console->ValidaClienteInadimplente(2, 4012));
    driver.Verify();
}
