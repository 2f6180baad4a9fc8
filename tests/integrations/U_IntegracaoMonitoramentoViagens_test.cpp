/*
 * Drives the trip monitoring form against an in-process route planner and a test database, and
 * checks what the user, the remote service and the tables each end up with. The fixture seeds one
 * manifest, opens the form lazily and turns its memo, its log table and the received requests into
 * plain values that compare exactly. The status column of the manifest is the state the scenarios
 * share: blank or 0 is not sent, 1 loading confirmed, 2 release requested, 3 released, and a
 * reversal returns it to 0. Tests change rows first and click afterwards, because the form reads
 * the status at the click. The last tests cover the free routines, the hook of the fiscal console
 * and the batch send.
 */
#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakePathFind.h"

#include "core/U_Erro.h"
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using integrations::testing::FakePathFind;
using platform::net::testing::ScriptedResponse;
using platform::text::Variant;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

namespace {

// One memo line with its colour. The defaulted equality compares both, so a right text in the
// wrong colour fails an assertion.
struct Linha {
    std::string texto;
    TColor cor;
    bool operator==(const Linha&) const = default;
};

// Lets GoogleTest print a mismatched line readably. It has to stay in the namespace of Linha,
// where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Linha& l)
{
    return os << "\"" << l.texto << "\" " << l.cor;
}

// Company 1 of layout "P" on API 12, pointed at the fake; manifest 20 carries orders 201 and 202
// on route 77 with the points P1 and P2.
class PathFindTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, before the inserts below use the database.
        CoreTest::SetUp();
        fake.Rota("77");
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"LAYOUT_INTEGRACAO", "P"}, {"ID_API_CARGA_PATHFIND", 12}});
        // The user is stored with blanks around it while the fake expects "talvo", so a login
        // succeeds only if the form trims the value before sending it.
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 12}, {"NOME", "PathFind"}, {"URL", fake.Url()},
                                               {"USUARIO", " talvo "}, {"SENHA", "uuid-1"}, {"DOMINIO", "OP1"}});
        // The three release resources share one path. The log rows expected below show which is
        // used: consultarliberacaoViagem for the POST that asks for the release, and
        // consultaliberacaoViagem, one letter shorter, for the GET that reads its state. Renaming
        // either breaks the lookup by name.
        const std::pair<const char*, const char*> recursos[] = {
            {"AUTHENTICATE", FakePathFind::kLogin},
            {"confirmarCarregamento", FakePathFind::kCarregamento},
            {"consultarliberacaoViagem", "/routes/:idRoute/release"},
            {"liberarViagem", "/routes/:idRoute/release"},
            {"consultaliberacaoViagem", "/routes/:idRoute/release"},
            {"reverterliberacaoViagem", "/routes/:idRoute/revert"},
            {"obterRotas", "/rotas"},
        };
        int id = 120;
        // The counter is raised before use, so the resources get the ids 121 to 127 in the order
        // of the list.
        for (const auto& [nome, caminho] : recursos)
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", ++id}, {"ID_INTEGRACAO_API", 12},
                                                       {"NOME_RECURSO", nome}, {"STORED_PROCEDURE", caminho}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 90}, {"NOME", "Pedro"}, {"CPF_CNPJ", "529.982.247-25"}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 9}, {"ID_ENTIDADE", 90}, {"NOME", "Pedro Caminhoneiro"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 5}, {"NUMERO_PLACA", "ABC-1D23"}, {"TIPO_RODADO", "03"}});
        // The manifest gets no monitoring status here, which Status() reads as an empty string.
        // The form accepts a send from that state just as it does from 0.
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 20}, {"CODIGO_EMPRESA", 1}, {"CODIGO_VEICULO", 5},
                                         {"CODIGO_MOTORISTA", 9}, {"PLACA_VEICULO", "ABC 1D23"}});
        for (const auto& [pedido, poi] : std::vector<std::pair<int, const char*>>{{201, "P1"}, {202, "P2"}})
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", 20},
                                           {"CODIGO_EMPRESA", 1}, {"ROTA_MONITORAMENTO_ID", "77"},
                                           {"ROTA_MONITORAMENTO_POI", poi}});
    }

    // Creates the form on first use and then returns the same one. A test that needs other
    // parameters must change them before its first call here, or reset janela to have FormShow run
    // again on a new form.
    TF_IntegracaoMonitoramentoViagens& Janela()
    {
        if (!janela) {
            // The pointer is set before FormShow runs, so a log hook that calls Janela() during
            // the opening gets this form and does not build a second one.
            janela.reset(Create<TF_IntegracaoMonitoramentoViagens>(&App()));
            janela->vCodigoEmpresa = 1;
            janela->vSequencialRomaneio = 20;
            // With this environment variable set, up to five error dialogs print their technical
            // message to stderr and close themselves, which helps to find the cause of a failing
            // scenario.
            if (std::getenv("MONITORAMENTO_DEPURA"))
                for (int i = 0; i < 5; ++i)
                    driver.OnModal("F_Erro", [](Form& e) {
                        std::cerr << "ERRO: " << dynamic_cast<TF_Erro&>(e).sMensagemTecnica << "\n";
                        e.Close();
                    });
            janela->FormShow(janela.get());
        }
        return *janela;
    }
    // Joins text and colour by index, so it relies on the memo holding one attribute entry per
    // line. Calling it opens the form if no test step has done so yet.
    std::vector<Linha> Linhas()
    {
        std::vector<Linha> linhas;
        const auto textos = Janela().memoRetorno->Lines();
        for (std::size_t i = 0; i < textos.size(); ++i)
            linhas.push_back({textos[i], Janela().memoRetorno->Attributes().at(i).Color});
        return linhas;
    }
    bool TemLinha(const Linha& linha)
    {
        const auto linhas = Linhas();
        return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
    }
    void Cancela()
    {
        // The answer has to be queued before the click, because the click itself raises the
        // confirmation. driver.Verify() at the end of a test then checks that the question was
        // really asked.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Atenção! Confirma o cancelamento?!", mrYes);
        Janela().btnCancelaClick(nullptr);
    }
    std::string Status()
    {
        return Valor("SELECT STATUS_MONITORAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 20");
    }
    std::string Valor(const std::string& sql)
    {
        const auto r = db->Execute(sql);
        return r.rows.empty() ? "<none>" : r.rows[0][0].IsNull() ? "" : r.rows[0][0].AsString();
    }
    // Identifier, situation and request of each log row, in order.
    std::vector<std::string> Log()
    {
        std::vector<std::string> log;
        // The inner join leaves out a log row whose resource does not exist, so an entry missing
        // from this list means it was not written under a known resource. Ordering by id gives the
        // order of writing.
        for (const auto& r : db->Execute("SELECT R.NOME_RECURSO || ' | ' || L.IDENTIFICADOR || ' | ' || L.SITUACAO || ' | ' || "
                                         "L.CHAVE FROM TALVO_MAT.INTEGRACAO_LOG L JOIN TALVO_MAT.INTEGRACAO_RECURSO R "
                                         "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO ORDER BY L.ID_INTEGRACAO_LOG")
                                 .rows)
            log.push_back(r[0].AsString());
        return log;
    }
    std::vector<std::string> Caminhos()
    {
        std::vector<std::string> caminhos;
        for (const auto& p : fake.Pedidos())
            caminhos.push_back(p.method + " " + p.path);
        return caminhos;
    }

    FakePathFind fake{"OP1", "talvo", "uuid-1"};
    ScriptedDriver driver;
    // The clock stands still until a test advances it, which makes token age and stamped times
    // exact. The value counts days, with the time as a fraction: 46000.25 is 09/12/2025 at 06:00,
    // the stamp the log writer test expects.
    platform::text::SettableClock relogio{platform::text::DateTime(46000.25)};
    platform::text::ScopedClock usaRelogio{relogio};
    // Declared last and therefore destroyed first, while the clock, the dialog driver and the fake
    // server it works with still exist. Keep new members that the form depends on above it.
    Owned<TF_IntegracaoMonitoramentoViagens> janela;
};

}

TEST_F(PathFindTest, TheTripGoesFromLoadingToReleaseDoneAndBackByTheReversal)
{
    EXPECT_EQ(Janela().Caption, "Integração Monioramento de Viagem - PathFind");
    EXPECT_EQ(Janela().vIdApi, 12);
    EXPECT_EQ(Janela().dbTransportador->DataLink.Field()->AsString(), "Pedro Caminhoneiro");
    EXPECT_EQ(Janela().dbCodTransportador->DataLink.Field()->AsString(), "9");

    Janela().btn_EnviaClick(nullptr);
    // Request 0 is the login, so the loading is request 1. Its body groups the orders by route:
    // 201 and 202 share route 77 and become one element with two points.
    const auto carregamento = fake.Pedidos().at(1);
    EXPECT_EQ(carregamento.body, R"([{"idRoute":"77","pois":["P1","P2"]}])");
    // The bearer token sent must be the one stored in the API row, which ties the login answer,
    // the saved token and the later requests together.
    EXPECT_EQ(carregamento.Header("Authorization").value_or(""), "Bearer " + Valor("SELECT TOKEN FROM TALVO_MAT.INTEGRACAO_API"));
    // One click on send performs login, loading and release request, so the status passes 1 and
    // ends at 2. It takes the separate Resolve click to query the planner and reach 3.
    EXPECT_EQ(Status(), "2");
    EXPECT_TRUE(TemLinha({"Carregamento de Pedidos confirmado", clGreen}));
    EXPECT_TRUE(TemLinha({"Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada "
                          "pelo sistema de monitoramento",
                          clHighlight}));

    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(Status(), "3");
    EXPECT_EQ(Linhas().back(), (Linha{"Processo de Liberação de Viagem Concluído", clGreen}));

    Cancela();
    EXPECT_EQ(Status(), "0");
    EXPECT_EQ(Linhas().back(), (Linha{"Liberação de Viagem Cancelada", clGreen}));
    driver.Verify();

    EXPECT_EQ(Caminhos(), (std::vector<std::string>{"POST /auth/login", "POST /routes/loading", "POST /routes/77/release",
                                                    "GET /routes/77/release", "POST /routes/77/revert"}));
    // Request 3 is the GET for the release state, and it too carries a body, two bytes long.
    EXPECT_EQ(fake.Pedidos().at(3).Header("Content-Length").value_or(""), "2");
    // Five requests leave five log rows, in the same order and under the manifest number 20 as
    // key.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "AUTHENTICATE | Atualização Token INCLUSÃO | Integração Concluida | 20",
                         "confirmarCarregamento | Confirmação de Careregamento Concluído INCLUSÃO | Integração Concluida | 20",
                         "consultarliberacaoViagem | Liberação de Viagem Concluído INCLUSÃO | Integração Concluida | 20",
                         "consultaliberacaoViagem | Processo de Liberação de Viagem Concluído INCLUSÃO | Integração Concluida | 20",
                         "reverterliberacaoViagem | Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO | "
                         "Integração Concluida | 20",
                     }));
    // For the reversal the log keeps the full address with the route number filled in as what was
    // sent.
    EXPECT_EQ(Valor("SELECT JSON_ENVIO FROM TALVO_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = (SELECT MAX(ID_INTEGRACAO_LOG) "
                    "FROM TALVO_MAT.INTEGRACAO_LOG)"),
              fake.Url() + "/routes/77/revert");
}

// A release answered 200 is no release: the loading stays confirmed and Resolve asks again.
TEST_F(PathFindTest, AReleaseAnswered200FailsAndResolveReleasesFromTheConfirmedLoading)
{
    // A scripted answer serves one request, after which the fake answers normally again. That is
    // why the Resolve click further down succeeds without more setup.
    fake.Roteiro("/routes/77/release", {{200, {}, R"({"status":"PENDING"})", "application/json"}});
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(Status(), "1");
    const auto linhas = Linhas();
    ASSERT_GE(linhas.size(), 2u);
    // The failure text quotes the body of the answer, and an empty red line follows it, so the
    // message is the last line but one.
    EXPECT_EQ(linhas[linhas.size() - 2], (Linha{"Atenção! Falha na Liberação da Viagem - {\"status\":\"PENDING\"}", clRed}));
    EXPECT_EQ(linhas.back(), (Linha{"", clRed}));
    EXPECT_EQ(Log().back(), "confirmarCarregamento | Liberação de Viagem Pendente INCLUSÃO | Integração Pendente (Falha) | 20");

    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(Status(), "2");
    // From status 1 Resolve posts the release again and does not repeat the loading. From status 2
    // the same button would send a GET.
    EXPECT_EQ(Caminhos().back(), "POST /routes/77/release");
}

TEST_F(PathFindTest, TheTokenIsReusedFor120MinutesAndAFailedRenewalDoesNotExtendIt)
{
    auto envia = [this] {
        // Puts the manifest back to not sent, since the validation refuses a second send from
        // status 2 and the login would not be reached.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '0'");
        Janela().btn_EnviaClick(nullptr);
    };
    envia();
    EXPECT_EQ(fake.Logins(), 1);
    // The clock counts in days and a day has 1440 minutes, so this moves it 119 minutes, just
    // inside the token's life.
    relogio.Advance(119.0 / 1440);
    envia();
    EXPECT_EQ(fake.Logins(), 1);
    EXPECT_EQ(Status(), "2");

    // The token is now 121 minutes old. If its use two minutes ago had extended it, no login would
    // happen here and the scripted 503 would stay unused.
    relogio.Advance(2.0 / 1440);
    fake.Roteiro(FakePathFind::kLogin, {{503, {}, "Servico indisponivel", "text/plain"}});
    envia();
    // The send stops at the failed login, before the loading, so the status set by the helper
    // remains.
    EXPECT_EQ(Status(), "0");
    EXPECT_EQ(Linhas().back(), (Linha{"Erro ao executar Servico indisponivel", clRed}));
    EXPECT_EQ(Log().back(), "AUTHENTICATE | Atualização Token Falha INCLUSÃO | Integração Pendente (Falha) | 20");

    envia();
    // Time has not moved since the failed renewal, so a second counted login proves that the
    // failure did not stamp a new validity. The scripted 503 is not part of this count.
    EXPECT_EQ(fake.Logins(), 2);
    EXPECT_EQ(Status(), "2");
    // The pattern matches the successful logins and not the row of the failed one, whose
    // identifier goes on with "Falha". The secret and the token must be masked before they reach
    // the log, while codes and user stay readable, the user already trimmed.
    const std::string envio = Valor("SELECT MAX(JSON_ENVIO) FROM TALVO_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE 'Atualização Token INC%'");
    const std::string retorno = Valor("SELECT MAX(JSON_RETORNO) FROM TALVO_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE 'Atualização Token INC%'");
    EXPECT_EQ(envio, R"({"operationCode":"OP1","userCode":"talvo","uuid":"********"})");
    EXPECT_EQ(retorno, R"({"token":"********"})");
}

TEST_F(PathFindTest, AnUnauthorizedLoadingShowsTheCredentialsMessageAndLogs401)
{
    fake.Roteiro(FakePathFind::kCarregamento, {{401, {}, R"({"error":"expired"})", "application/json"}});
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(Linhas().back(), (Linha{"Acesso não Autorizado, verifique as Credenciais no Cadastro de API", clRed}));
    EXPECT_EQ(Janela().vStatusCode, 401);
    // A 401 is filed as a client-side problem, unlike the failed login above, which is filed as a
    // general failure.
    EXPECT_EQ(Log().back(), "confirmarCarregamento | Confirmação de Careregamento Pendente INCLUSÃO | "
                            "Integração Pendente (Cliente) | 20");
    EXPECT_EQ(Status(), "");
}

TEST_F(PathFindTest, WithoutAnAccountTheSendStopsAtTheLoginWithoutARequest)
{
    // Without the password the form gives up before contacting the service, yet it still writes
    // one pending row, so the attempt can be seen in the log.
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET SENHA = NULL");
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(Linhas(), (std::vector<Linha>{{"Executando Autenticação", clBlack},
                                            {"Atenção, recurso login não parametrizado no Console de Integração", clRed},
                                            {"", clRed}}));
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "AUTHENTICATE | Autenticação Pendente INCLUSÃO | Integração Pendente (Falha) | 20"}));
    EXPECT_TRUE(fake.Pedidos().empty());

    // The form stays open, so this also shows that the resource is looked up at the click and not
    // kept from the opening.
    db->Execute("DELETE FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE UPPER(NOME_RECURSO) = 'AUTHENTICATE'");
    Janela().memoRetorno->Clear();
    Janela().btn_EnviaClick(nullptr);
    EXPECT_TRUE(TemLinha({"Atenção, recurso Authenticate não parametrizado na API 12, verifique no console de Integração.",
                          clRed}));
    EXPECT_EQ(Janela().vIdentificador, "Recurso Pendente");
    EXPECT_TRUE(fake.Pedidos().empty());
}

// Each refused answer takes its step's failure path: the status stays and nothing is stored from it.
TEST_F(PathFindTest, AnswersThatAreNotAcceptedLeaveTheStatus)
{
    // A row gives the path to script, its one answer, the status before, the button to press, and
    // the status and line expected after.
    struct Caso {
        const char* caminho;
        ScriptedResponse resposta;
        const char* inicial;
        const char* botao;
        const char* status;
        Linha linha;
    };
    // The starting status decides which request meets the script, as POST and GET share the
    // release path: from 1 Resolve posts, from 2 it reads. A 202 with an HTML body is still
    // refused, and a 200 without a status field is a failure, whereas the status PENDING is a
    // normal wait shown in the highlight colour. The refused reversal keeps 3, so the trip still
    // counts as released.
    const Caso casos[] = {
        {FakePathFind::kCarregamento, {500, {}, "erro interno", "text/plain"}, "0", "Envia", "0",
         {"Atenção! Falha na Confirmação do Carregamento de Pedidos - erro interno, verique no console de integração", clRed}},
        {"/routes/77/release", {202, {}, "<html>ok</html>", "text/html"}, "1", "Resolve", "1",
         {"Atenção! Falha na Liberação da Viagem - <html>ok</html>", clRed}},
        {"/routes/77/release", {200, {}, R"({"idRoute":"77"})", "application/json"}, "2", "Resolve", "2",
         {"Atenção! Falha na Liberação da Viagem - {\"idRoute\":\"77\"}", clRed}},
        {"/routes/77/release", {200, {}, R"({"status":"PENDING"})", "application/json"}, "2", "Resolve", "2",
         {"Processo de Liberação Viagem pendente no Pathfind", clHighlight}},
        {"/routes/77/revert", {409, {}, R"({"status":"RELEASED"})", "application/json"}, "3", "Cancela", "3",
         {"statuscode: 409 error: {\"status\":\"RELEASED\"}", clRed}},
    };
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '" + std::string(c.inicial) + "'");
        fake.Roteiro(c.caminho, {c.resposta});
        Janela().memoRetorno->Clear();
        // Wrapped in std::string because comparing two const char pointers would compare addresses
        // and not text.
        if (std::string(c.botao) == "Envia")
            Janela().btn_EnviaClick(nullptr);
        else if (std::string(c.botao) == "Resolve")
            Janela().btnCorrigeClick(nullptr);
        else
            Cancela();
        EXPECT_EQ(Status(), c.status) << c.linha;
        EXPECT_TRUE(TemLinha(c.linha)) << c.linha;
    }
    driver.Verify();
}

TEST_F(PathFindTest, TheValidationShowsEveryFailingCheckAndSendsNothing)
{
    struct Caso {
        const char* status;
        const char* botao;
        std::vector<std::string> mensagens;
    };
    // These statuses are refused for the button beside them, and the exact list comparison below
    // also proves that no login line was shown.
    const Caso casos[] = {
        {"2", "Cancela", {"Atenção viagem não liberada!"}},
        {"0", "Resolve", {"Atenção, viagem não enviada, utilize o botão Envia"}},
        {"3", "Envia", {"Viagem Liberada"}},
        {"2", "Envia", {"Viagem em Liberação, utilize a opção Resolve"}},
    };
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '" + std::string(c.status) + "'");
        Janela().memoRetorno->Clear();
        if (std::string(c.botao) == "Envia")
            Janela().btn_EnviaClick(nullptr);
        else if (std::string(c.botao) == "Resolve")
            Janela().btnCorrigeClick(nullptr);
        else
            Cancela();
        std::vector<Linha> esperadas;
        for (const auto& m : c.mensagens)
            esperadas.push_back({m, clRed});
        EXPECT_EQ(Linhas(), esperadas) << c.botao << " " << c.status;
    }
    // Two checks fail together here, the status and the missing route of order 202. Both lines
    // must appear, status first, so the validation collects its messages and does not stop at the
    // first.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '2'");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL WHERE SEQUENCIAL_PEDIDO = 202");
    Janela().memoRetorno->Clear();
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(Linhas(), (std::vector<Linha>{{"Viagem em Liberação, utilize a opção Resolve", clRed},
                                            {"Atenção, pedido 202 não possui id de monitoramento informado ", clRed}}));
    // Without a WHERE clause both orders get their route back and lose their point, yet one line
    // is expected for the two.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = '77', ROTA_MONITORAMENTO_POI = NULL");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '0'");
    Janela().memoRetorno->Clear();
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(Linhas(), (std::vector<Linha>{{"Atenção, pedido  não possui poi de monitoramento informado ", clRed}}));
    driver.Verify();
    // Validation runs before the login: a refused operation leaves neither a request nor a log row
    // behind.
    EXPECT_TRUE(fake.Pedidos().empty());
    EXPECT_TRUE(Log().empty());
}

// A layout of no provider of this form is still validated and logs in; nothing is sent after.
TEST_F(PathFindTest, AnotherLayoutIsValidatedAndLogsInWithoutSending)
{
    // Has to precede the first call of Janela(), since the form takes its layout from the
    // parameters when it opens.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'R'");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '0'");
    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(Linhas(), (std::vector<Linha>{{"Atenção, viagem não enviada, utilize o botão Envia", clRed}}));
    // The send ends its silent abort in an empty red line, the cancel in the abort's text in black.
    const struct {
        const char* status;
        bool envia;
        Linha fim;
    } casos[] = {{"3", true, {"", clRed}}, {"1", false, {"Operação cancelada", clBlack}}};
    // Status 3 with the send button is refused under layout P but gets as far as the login here.
    // The message then names API 0 and not 12, as this layout gives the form no API of its own.
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '" + std::string(c.status) + "'");
        janela.reset();  // a failed login of the same form makes the cancel skip its own
        if (c.envia)
            Janela().btn_EnviaClick(nullptr);
        else
            Cancela();
        EXPECT_EQ(Linhas(),
                  (std::vector<Linha>{{"Executando Autenticação", clBlack},
                                      {"Atenção, recurso login não parametrizado no Console de Integração", clRed},
                                      {"Atenção, recurso Authenticate não parametrizado na API 0, verifique no console "
                                       "de Integração.",
                                       clRed},
                                      c.fim}))
            << c.status;
    }
    // The status the last case started from, untouched by the aborted cancel.
    EXPECT_EQ(Status(), "1");
    EXPECT_TRUE(fake.Pedidos().empty());
    driver.Verify();
}

TEST_F(PathFindTest, ACompanyWithoutParametersKeepsThePlainCaptionAndStillLoadsTheManifest)
{
    db->Execute("DELETE FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(Janela().Caption, "Integração Monioramento de Viagem");
    EXPECT_EQ(Janela().vIdApi, 0);
    // The query yields one record per order, so two orders of a single manifest make two records.
    EXPECT_EQ(Janela().Q_Romaneio.RecordCount(), 2);
    // The plate loses its separator, the wheel type 03 arrives as 2, and the order number is
    // padded with zeros to 15 digits. These are conversions made while loading and hold even
    // without company parameters.
    EXPECT_EQ(Janela().Q_Romaneio.FieldByName("PLACA_VEICULO").AsString(), "ABC1D23");
    EXPECT_EQ(Janela().Q_Romaneio.FieldByName("TIPO_RODADO").AsString(), "2");
    EXPECT_EQ(Janela().Q_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsString(), "000000000000201");
}

TEST_F(PathFindTest, TheLogWriterCutsTheAnswerAndLeavesTheRoutePlannerPointer)
{
    const std::string longa(5000, 'x');
    // An empty identifier is replaced by the name of the operation. In the next call the operation
    // 7 is unknown, so the given text stays without a suffix, and the third names a resource that
    // does not exist and shows up in no row.
    Janela().GravaLogMonitoramento("obterRotas", CONSULTA, 12, 201, "20", longa, longa, "");
    Janela().GravaLogMonitoramento("confirmarCarregamento", 7, 12, 404, "20", "{}", "{}", "Teste");
    Janela().GravaLogMonitoramento("semRecurso", INCLUSAO, 12, 200, "20", "{}", "{}", "Teste");
    EXPECT_EQ(Log(), (std::vector<std::string>{"obterRotas | CONSULTA | Integração Concluida | 20",
                                               "confirmarCarregamento | Teste | Integração Pendente (Cliente) | 20"}));
    // The request is kept at its full 5000 characters, while the answer and the return message are
    // both cut to 2000.
    EXPECT_EQ(Valor("SELECT LENGTH(JSON_ENVIO) || '/' || LENGTH(JSON_RETORNO) || '/' || LENGTH(MENSAGEM_RETORNO) "
                    "FROM TALVO_MAT.INTEGRACAO_LOG WHERE CHAVE = '20' AND IDENTIFICADOR = 'CONSULTA'"),
              "5000/2000/2000");
    // A missing sequence must raise an error naming it in full. ADD_FAILURE catches the case where
    // nothing is thrown, which would otherwise pass unnoticed.
    try {
        Sequence("talvo_mat.sq_que_nao_ha");
        ADD_FAILURE() << "a sequence that is not there";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Sequence talvo_mat.sq_que_nao_ha não existe!");
    }
    EXPECT_EQ(Valor("SELECT NVL(PONTEIRO_INTEGRACAO, '-') FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'obterRotas'"), "-");
    // Writing a log row stamps its resource with the current time, here the fixture's fixed clock,
    // and does so even for a 404. The resource obterRotas is left out of this.
    EXPECT_EQ(Valor("SELECT PONTEIRO_INTEGRACAO FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'confirmarCarregamento'"),
              "09/12/2025 06:00:00");
}

TEST(MonitoramentoRotinas, SituationsIdentifiersAndStatusChecks)
{
    // The classes are not plain hundreds: 404 is a client problem, but 415 is unknown, as is 150,
    // and 999 counts as a general failure. The flag is 0 for the success and 1 for the other codes
    // listed, which marks them as still to be resolved.
    const std::pair<int, SituacaoLog> situacoes[] = {
        {201, {"Integração Concluida", 0}}, {404, {"Integração Pendente (Cliente)", 1}}, {415, {"ERRO DESCONHECIDO", 1}},
        {503, {"Integração Pendente (Servidor)", 1}}, {999, {"Integração Pendente (Falha)", 1}}, {150, {"ERRO DESCONHECIDO", 1}},
    };
    for (const auto& [status, esperada] : situacoes) {
        EXPECT_EQ(SituacaoPorStatus(status).situacao, esperada.situacao) << status;
        EXPECT_EQ(SituacaoPorStatus(status).resolve_integracao, esperada.resolve_integracao) << status;
    }
    EXPECT_EQ(IdentificadorLog("", CONSULTA), "CONSULTA");
    EXPECT_EQ(IdentificadorLog("Busca", CONSULTA), "Busca CONSULTA");
    EXPECT_EQ(IdentificadorLog("Busca", 9), "Busca");

    // The codes 400 and 404 share the hint about the URL, 401 and 403 have their own, and 422
    // falls back to the general text.
    const std::pair<int, const char*> erros[] = {
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {422, "Falha de Comunicação"},
    };
    for (const auto& [status, mensagem] : erros) {
        try {
            VerificaStatusHTTP(status);
            ADD_FAILURE() << status;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), mensagem);
        }
    }
    // A 500 does not throw, so callers have to judge server errors from the answer itself, as the
    // loading step does with its own failure message.
    for (int status : {200, 302, 500})
        EXPECT_NO_THROW(VerificaStatusHTTP(status));
    // Both occurrences are replaced and the value is percent-encoded: the blank becomes %20 and
    // the slash %2F, so a route number cannot add a segment to the path.
    EXPECT_EQ(TrocaMarcador("/r/:idRoute/x/:idRoute", "idRoute", "7 7/8"), "/r/7%207%2F8/x/7%207%2F8");
}

TEST(MonitoramentoRotinas, TheJsonLookupGoesDepthFirstThroughTheFirstArrayElement)
{
    // Names match without regard to case or surrounding blanks. In the first row the nested 7 wins
    // over the outer 9 because the search descends before it moves on. An empty array ends the
    // search, so the 3 after it is not found. An empty value is passed over, giving 5, unless the
    // flag asks to stop there. Characters outside ASCII come back as a question mark, and text
    // that is not JSON gives an empty string.
    const std::tuple<const char*, const char*, bool, const char*> casos[] = {
        {R"({"a":{"codigo":7},"codigo":9})", "CODIGO", false, "7"},
        {R"({"lista":[{"codigo":1},{"codigo":2}]})", "codigo", false, "1"},
        {R"({"lista":[]})", "codigo", false, ""},
        {R"({"lista":[],"codigo":3})", "codigo", false, ""},
        {R"({"a":{"codigo":""},"codigo":"5"})", "codigo", false, "5"},
        {R"({"a":{"codigo":""},"codigo":"5"})", "codigo", true, ""},
        {R"({"nome":"Açougue"})", "nome", false, "A?ougue"},
        {R"({" success ":true})", "success", false, "true"},
        {"<html>erro</html>", "codigo", false, ""},
        {"[1]", "codigo", false, ""},
    };
    for (const auto& [json, nome, paraNoVazio, valor] : casos)
        EXPECT_EQ(getCamposJsonString(json, nome, paraNoVazio), valor) << json;
}

// While the fiscal console shows, it takes the lines; the buttons stay disabled while an operation runs.
TEST_F(PathFindTest, TheFiscalConsoleTakesTheLinesAndTheButtonsWaitForTheOperation)
{
    std::vector<Linha> console;
    std::vector<bool> habilitados;
    // This is a reference to the installed hook itself, so assigning to it replaces the hook for
    // the whole program. The copy on the next line is what makes restoring it possible.
    auto& log = LogConsoleFiscal.Installed();
    const auto anterior = log;
    log = [&](const std::string& texto, TColor cor) {
        console.push_back({texto, cor});
        for (Button* b : {Janela().btn_Envia, Janela().btnCorrige, Janela().btnCancela})
            habilitados.push_back(b->Enabled);
        // Returning true means the console has taken the line, so the form does not add it to its
        // own memo, which is found empty below.
        return true;
    };
    Janela().btn_EnviaClick(nullptr);
    // Restored before the checks, because the lambda refers to locals of this test and must not be
    // called once they are gone.
    log = anterior;
    EXPECT_TRUE(Linhas().empty());
    EXPECT_NE(std::find(console.begin(), console.end(), Linha{"Carregamento de Pedidos confirmado", clGreen}), console.end());
    // Without this check the count below would also be zero if the hook had not been called.
    ASSERT_FALSE(habilitados.empty());
    EXPECT_EQ(std::count(habilitados.begin(), habilitados.end(), true), 0);
    EXPECT_TRUE(Janela().btn_Envia->Enabled && Janela().btnCorrige->Enabled && Janela().btnCancela->Enabled);
}

// The fiscal console's send: the window is the unit's global form while it works, answers its log and
// is freed once it has answered.
TEST_F(PathFindTest, TheBatchSendAnswersItsLogAndFreesItsWindow)
{
    std::string global;
    auto& log = LogConsoleFiscal.Installed();
    const auto anterior = log;
    log = [&](const std::string&, TColor) {
        if (F_IntegracaoMonitoramentoViagens)
            global = F_IntegracaoMonitoramentoViagens->Name();
        // Returning false declines the line, so it stays with the form and can come back in the
        // answer's text.
        return false;
    };
    // Janela() is not used in this test, so the global form seen by the hook can only be the one
    // this call creates, under the name passed to it.
    const auto envio = U_MonitoramentoViagem::EnviaViagem(&App(), "F_Lote7", 1, 20);
    log = anterior;
    EXPECT_EQ(global, "F_Lote7");
    EXPECT_NE(envio.retorno.find("Carregamento de Pedidos confirmado"), std::string::npos) << envio.retorno;
    EXPECT_FALSE(envio.faturada);
    // Looks for the window through its owner as well as through the global pointer: neither may
    // still reach it after the call returns.
    EXPECT_EQ(App().FindComponent("F_Lote7"), nullptr);
    EXPECT_FALSE(F_IntegracaoMonitoramentoViagens);
}
