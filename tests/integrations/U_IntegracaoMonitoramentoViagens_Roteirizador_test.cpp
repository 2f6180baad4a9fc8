/*
 * Drives the form's route planner side against a fake Ravex server: fetching planned routes as
 * manifests and cancelling a routing. A fetch asks for the routes of a time window that starts at
 * the stored pointer, then for each route's items, and stores the return, the manifest and its
 * orders in a transaction. The pointer moves only after a complete fetch, so a failed one asks for
 * the same window again. Tests click the form's buttons and then check the memo, the tables, the
 * pointer and that no transaction stays open.
 */
#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeRavexRest.h"

#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/Database.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using integrations::testing::FakeRavexRest;
using platform::net::Json;
using platform::net::testing::ScriptedResponse;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

namespace {

// Company 3 of layout "X" on API 13 with its planner resources at the fake; vehicle 501 of plate
// "ABC 1D23"; orders 701 and 702 of the company, 703 of another, 704 cancelled.
class RoteirizadorTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 3}, {"LAYOUT_INTEGRACAO", "X"}, {"ID_API_RAVEX", 13},
                                           {"FRETE_PADRAO", "1"}});
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 13}, {"NOME", "Ravex"}, {"URL", fake.Url()},
                                               {"USUARIO", "talvo@ravex"}, {"SENHA", "s&nha 1"}});
        // The path of obterRotas is stored with a trailing "?" because the time window is sent as
        // its query string. The other paths take no query here.
        const std::pair<const char*, std::string> recursos[] = {
            {"AUTHENTICATE", FakeRavexRest::kLogin},
            {"obterRotas", std::string(FakeRavexRest::kRotas) + "?"},
            {"obterItensRota", FakeRavexRest::kItens},
            {"cancelarRota", FakeRavexRest::kCancelaRota},
            {"cancelarPedido", FakeRavexRest::kCancelaPedido},
        };
        int id = 131;
        // Each resource gets the next key from 131 on and the same pointer. The pointer text is
        // day first, so it means 10 March, as the query checked in the first test shows.
        for (const auto& [nome, caminho] : recursos)
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", id++}, {"ID_INTEGRACAO_API", 13},
                                                       {"NOME_RECURSO", nome}, {"STORED_PROCEDURE", caminho},
                                                       {"PONTEIRO_INTEGRACAO", "10/03/2025 06:00:00"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 501}, {"NUMERO_PLACA", "ABC 1D23"},
                                            {"ATIVO_INATIVO", "A"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 701}, {"CODIGO_EMPRESA", 3}, {"SITUACAO", "A"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 702}, {"CODIGO_EMPRESA", 3}, {"SITUACAO", "A"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 703}, {"CODIGO_EMPRESA", 4}, {"SITUACAO", "A"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 704}, {"CODIGO_EMPRESA", 3}, {"SITUACAO", "C"}});
    }

    TF_IntegracaoMonitoramentoViagens& Janela()
    {
        // No manifest is set, since routes create their own. ExibeRoteirizacao runs after FormShow
        // and puts the form in its routing view, where the buttons under test are.
        if (!janela) {
            janela.reset(Create<TF_IntegracaoMonitoramentoViagens>(&App()));
            janela->vCodigoEmpresa = 3;
            janela->FormShow(janela.get());
            janela->ExibeRoteirizacao();
        }
        return *janela;
    }
    std::string Valor(const std::string& sql)
    {
        const auto r = db->Execute(sql);
        return r.rows.empty() ? "<none>" : r.rows[0][0].IsNull() ? "" : r.rows[0][0].AsString();
    }
    std::vector<std::string> Linhas() { return Janela().memoRetorno->Lines(); }
    std::string Texto()
    {
        std::string texto;
        for (const auto& linha : Linhas())
            texto += linha + "\n";
        return texto;
    }
    bool Mostrou(const std::string& linha)
    {
        const auto linhas = Linhas();
        // Compares whole lines, so an expected text has to include the form's prefix and ending.
        return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
    }
    // Looks up the connection by its name. A fetch that returned early with its transaction open
    // would be caught here.
    bool TransacaoAberta() { return platform::db::Database::Find("Data_Base")->InTransaction(); }
    std::string Ponteiro()
    {
        return Valor("SELECT PONTEIRO_INTEGRACAO FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'obterRotas'");
    }

    FakeRavexRest fake{"talvo@ravex", "s&nha 1"};
    ScriptedDriver driver;
    platform::text::SettableClock relogio{platform::text::DateTime(46000.25)};
    platform::text::ScopedClock usaRelogio{relogio};
    Owned<TF_IntegracaoMonitoramentoViagens> janela;
};

}

// A route with an order of another company keeps the manifest and the other orders, and ends the
// fetch without moving the pointer.
TEST_F(RoteirizadorTest, ARouteComesBackAsAManifestWithTheOrdersOfTheCompany)
{
    // The items cover four cases: 701 is normal, 703 is of another company, 702 has a null loading
    // order and 704 is cancelled. The plate has a hyphen where the vehicle's has a space, so the
    // match must ignore separators.
    fake.Rota("77", "ABC-1D23", 152340,
              Json::array({Json{{"numero", "701"}, {"ordemCarregamento", 2}}, Json{{"numero", "703"}},
                           Json{{"numero", "702"}, {"ordemCarregamento", nullptr}},
                           Json{{"numero", "704"}, {"ordemCarregamento", 3}}}));
    Janela().btnProcessaRetorno->Click();

    const auto pedidos = fake.Pedidos();
    // Request 0 is the login, 1 the route list and 2 the items of route 77. The ASSERT protects
    // the indexing that follows.
    ASSERT_GE(pedidos.size(), 3u) << Texto();
    // The window starts at the stored pointer and ends 24 hours later, not at the clock's present
    // time.
    EXPECT_EQ(pedidos[1].query, "pDataInicial=2025-03-10T06:00:00.000Z&pDataFinal=2025-03-11T06:00:00.000Z");
    EXPECT_EQ(pedidos[2].path, "/api/roteirizacao/rotas/77/itens");
    const std::string romaneio = Valor("SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 77");
    ASSERT_NE(romaneio, "<none>");
    // The distance 152340 is stored divided by 1000, as 152.34. Multiplying by 100 in the query
    // gives the whole number 15234, so the comparison does not depend on a decimal sign.
    EXPECT_EQ(Valor("SELECT (KM_FINAL * 100) || '|' || (KM_TOTAL_VIAGEM_ROTEIRIZACAO * 100) || '|' || CODIGO_VEICULO || '|' || "
                    "CODIGO_MODALIDADE_FRETE || '|' || TIPO_TRANSPORTE || '|' || LIBERADO FROM TALVO_VEN.ROMANEIO "
                    "WHERE ID_INTEGRACAO_RAVEX = 77"),
              "15234|15234|501|1|PR|1");
    EXPECT_EQ(Valor("SELECT NOME_ARQUIVO || '|' || SITUACAO FROM TALVO_VEN.RETORNO_ROTEIRIZADOR"),
              "Retorno Integração RAVEX|F");
    // Sorting by the joined text makes the result independent of insertion order. The plate is
    // kept as the route sent it, with its hyphen, and 702 is expected with 2 although its own
    // loading order was null.
    EXPECT_EQ(Valor("SELECT LISTAGG(SEQUENCIAL_PEDIDO || ':' || ORDEM_CARREGAMENTO || ':' || PLACA, ',') "
                    "WITHIN GROUP (ORDER BY SEQUENCIAL_PEDIDO || ':' || ORDEM_CARREGAMENTO || ':' || PLACA) "
                    "FROM TALVO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
              "701:2:ABC-1D23,702:2:ABC-1D23");
    // Orders 701 and 702 are linked; 703 and 704 are not, and the two messages below tell the user
    // why.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = " + romaneio), "2");
    EXPECT_TRUE(Mostrou("Pedido não é da empresa corrente"));
    EXPECT_TRUE(Mostrou("O Pedido 704 está cancelado e não será vinculado ao Romaneio " + romaneio));
    EXPECT_FALSE(TransacaoAberta());
    EXPECT_EQ(Ponteiro(), "10/03/2025 06:00:00");
}

TEST_F(RoteirizadorTest, ACompleteFetchMovesThePointerAndARouteIsImportedOnce)
{
    fake.Rota("78", "ABC1D23", 1000, Json::array({Json{{"numero", "701"}, {"ordemCarregamento", 1}}}));
    Janela().btnProcessaRetorno->Click();
    EXPECT_TRUE(Mostrou("Roteirização id: 78 concluída..."));
    // The clock stands still unless a test advances it, so the new pointer can be compared to the
    // second.
    EXPECT_EQ(Ponteiro(), platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", relogio.Now()));
    // Route 78 is still registered at the fake for this second fetch, and the count of one shows
    // that a known route id creates no second manifest.
    Janela().btnProcessaRetorno->Click();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 78"), "1");
    EXPECT_FALSE(TransacaoAberta());
}

TEST_F(RoteirizadorTest, AnEmptyListShowsNoRoutingAndMovesThePointer)
{
    // No route is registered, so the list comes back successful but empty. That counts as a
    // complete fetch, and the pointer moves.
    Janela().btnProcessaRetorno->Click();
    EXPECT_TRUE(Mostrou("Nenhuma Roteirização Disponível..."));
    EXPECT_NE(Ponteiro(), "10/03/2025 06:00:00");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO"), "0");
}

TEST_F(RoteirizadorTest, APlateWithoutVehicleKeepsItsInconsistencyAndNoManifest)
{
    fake.Rota("79", "ZZZ9Z99", 1000, Json::array({Json{{"numero", "701"}}}));
    Janela().btnProcessaRetorno->Click();
    EXPECT_TRUE(Mostrou("Atenção! Veículo não cadastrado, verifique no console de integração"));
    // The inconsistency must outlast the route: its row stays while the manifest and the return
    // record are both absent. Undoing everything in one rollback would lose the reason shown to
    // the user.
    EXPECT_EQ(Valor("SELECT DESCRICAO_INCONSISTENCIA || '|' || PLACA FROM TALVO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
              "Veículo não cadastrado.|ZZZ9Z99");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.RETORNO_ROTEIRIZADOR"), "0");
    EXPECT_FALSE(TransacaoAberta());
}

// Refused route lists and item lists take the failure path and keep nothing of the route.
TEST_F(RoteirizadorTest, ARefusedAnswerStoresNothing)
{
    fake.Rota("80", "ABC1D23", 1000, Json::array({Json{{"numero", "701"}}}));
    const struct {
        const char* caminho;
        ScriptedResponse resposta;
        const char* linha;
    } casos[] = {
        {FakeRavexRest::kRotas, {200, {}, R"({"success":false,"data":[]})", "application/json"},
         "Atenção! Falha na Atualização de Rotas"},
        {FakeRavexRest::kRotas, {200, {}, "<html>ok</html>", "text/html"}, "Atenção! Falha na Atualização de Rotas"},
        {FakeRavexRest::kRotas, {500, {}, "down", "text/plain"}, "Atenção! Falha na Atualização de Rotas"},
        {"/api/roteirizacao/rotas/80/itens", {200, {}, R"({"success":"true"})", "application/json"},
         "Atenção! Falha na Atualização de Ítens Rotas - {\"success\":\"true\"}, verifique no console de integração"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.resposta.body);
        fake.Responde("GET", caso.caminho, caso.resposta);
        // A new form starts with an empty memo. The first three cases expect the same line, so an
        // old memo would let a later case pass on the line of an earlier one.
        janela.reset();
        Janela().btnProcessaRetorno->Click();
        EXPECT_TRUE(Mostrou(caso.linha)) << Texto();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO"), "0");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.RETORNO_ROTEIRIZADOR"), "0");
        EXPECT_FALSE(TransacaoAberta());
        // The scripted answer is removed after each case; otherwise the refused route list would
        // still be in force when the last case needs a good list to reach the items.
        fake.Desfaz("GET", caso.caminho);
    }
    // Four failed fetches have left the pointer where it was, so route 80 would still be asked
    // for.
    EXPECT_EQ(Ponteiro(), "10/03/2025 06:00:00");
}

// The cancel's log entries name the vehicle of the cancelled return's manifest.
TEST_F(RoteirizadorTest, TheCancelAddressesTheLatestReturnAndChangesNothing)
{
    // Return 5 supplies the id in both cancel addresses, and manifest 9051 points back to it and
    // supplies vehicle 501 for the log.
    db.Insert("TALVO_VEN.RETORNO_ROTEIRIZADOR", {{"ID_RETORNO_ROTEIRIZADOR", 5}, {"CODIGO_EMPRESA", 3}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 9051}, {"CODIGO_EMPRESA", 3},
                                     {"ID_RETORNO_ROTEIRIZADOR", 5}, {"CODIGO_VEICULO", 501}});
    fake.Cancelavel("5");
    Janela().btnCancelaRota->Click();
    const auto pedidos = fake.Pedidos();
    // The login is followed by two calls, first the route and then its orders.
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[1].method, "PUT");
    EXPECT_EQ(pedidos[1].path, "/api/roteirizacao/5/cancelar");
    EXPECT_EQ(pedidos[2].path, "/api/roteirizacao/5/pedidos/cancelar");
    EXPECT_EQ(pedidos[2].body, "{}");
    EXPECT_TRUE(Mostrou("Roteirização Cancelada com sucesso..."));
    // Both cancel calls are logged under the same text and with key 501, the vehicle and not the
    // manifest, hence the count of two.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
                    "'Roteirização 5 cancelada INCLUSÃO' AND CHAVE = '501'"),
              "2");
    // A successful cancel leaves the return record in place, so the second click below finds
    // return 5 again.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.RETORNO_ROTEIRIZADOR"), "1");

    // Only the first of the two calls is refused. The memo is not cleared in between, but the
    // failure line differs from the earlier success line, so the check cannot be met by old text.
    fake.Responde("PUT", "/api/roteirizacao/5/cancelar", {409, {}, R"({"success":false})", "application/json"});
    Janela().btnCancelaRota->Click();
    EXPECT_TRUE(Mostrou(
        "Atenção! Falha no Cancelamento da Roteirização - {\"success\":false}, verifique no console de integração"));
}
