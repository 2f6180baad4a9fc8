#include "host/IntegracoesDemo.h"

#include "host/ManagerEDocDemo.h"
#include "host/SafeTraceDemo.h"
#include "platform/os/Settings.h"

#ifdef TALVO_WITH_FAKE_INTEGRATIONS
#include "tests/edoc/FakeManagerEDoc.h"
#include "tests/integrations/FakeCep.h"
#include "tests/integrations/FakeMultiCTe.h"
#include "tests/integrations/FakePathFind.h"
#include "tests/integrations/FakeRavex.h"
#include "tests/integrations/FakeRavexRest.h"
#include "tests/integrations/FakeSmp.h"
#include "tests/integrations/FakeSafeTrace.h"
#include "tests/integrations/FakeTrafegus.h"
#include "tests/integrations/FakeWebhooks.h"
#ifdef TALVO_WITH_FAKE_CHECKOUT
#include "tests/sales/FakeCheckoutLink.h"
#endif

#include <cstdlib>
#include <fstream>
#include <vector>
#endif

namespace talvo::host {

#ifdef TALVO_WITH_FAKE_INTEGRATIONS
namespace {

std::string SenhaAleatoria()
{
    std::ifstream aleatorio("/dev/urandom", std::ios::binary);
    const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string senha;
    for (int i = 0; i < 20; ++i)
        senha += letras[static_cast<unsigned char>(aleatorio.get()) % (sizeof letras - 1)];
    return senha;
}

// The registry's answers for the demo's company customers (hostdb/demo/integracoes.sql): one
// enabled, one not; the others' registry cannot be asked.
struct CadastroDemo {
    const char* cgc;
    const char* ie;
    const char* uf;
    const char* cSit;
    const char* nome;
    const char* fantasia;
};
const CadastroDemo kCadastros[] = {
    {"12.345.678/0001-95", "283746519", "MS", "1", "FRIGORIFICO BOA VISTA LTDA", "BOA VISTA"},
    {"98.765.432/0001-98", "283991024", "MS", "0", "ACOUGUE PANTANAL LTDA", "PANTANAL"},
};

class IntegracoesLocal : public IntegracoesDemo {
public:
    std::unique_ptr<integrations::testing::FakeWebhooks> webhooks;
    std::unique_ptr<integrations::testing::FakeCep> cep;
    std::unique_ptr<integrations::testing::FakeMultiCTe> multiCTe;
    std::vector<std::unique_ptr<integrations::testing::FakePathFind>> pathFind;
    std::vector<std::unique_ptr<integrations::testing::FakeTrafegus>> trafegus;
    std::vector<std::unique_ptr<integrations::testing::FakeSmp>> smp;
    std::unique_ptr<integrations::testing::FakeSafeTrace> safeTrace;
    std::vector<std::unique_ptr<integrations::testing::FakeRavex>> ravex;
    std::vector<std::unique_ptr<integrations::testing::FakeRavexRest>> roteirizador;
#ifdef TALVO_WITH_FAKE_CHECKOUT
    std::unique_ptr<sales::testing::FakeCheckoutLink> checkout;
#endif
};

// The postal-code service of the demo, when the deployment names none: its address and an
// authentication text only it knows become the settings [cep] servidor and hash_aut.
void IniciaCep(IntegracoesLocal& local)
{
    if (platform::os::Settings::Current().Find("cep", "servidor"))
        return;
    const std::string hash = SenhaAleatoria();
    local.cep = std::make_unique<integrations::testing::FakeCep>(hash);
    const integrations::testing::EnderecoCep enderecos[] = {
        {"5002704", "79002000", "RUA DAS PALMEIRAS", "MS", "CAMPO GRANDE", "CENTRO"},
        {"5002704", "79002010", "RUA DAS PALMEIRAS IMPERIAIS", "MS", "CAMPO GRANDE", "JARDIM DOS ESTADOS"},
        {"5003702", "79800000", "AVENIDA MARCELINO PIRES", "MS", "DOURADOS", "CENTRO"},
    };
    for (const auto& endereco : enderecos)
        local.cep->Endereco(endereco);
    setenv(platform::os::Settings::EnvironmentName("cep", "servidor").c_str(), local.cep->Servidor().c_str(), 1);
    setenv(platform::os::Settings::EnvironmentName("cep", "hash_aut").c_str(), hash.c_str(), 1);
    platform::os::Settings::SetCurrent(platform::os::Settings(platform::os::Settings::DefaultFiles()));
}

void IniciaWebhooks(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto api = session.Execute("SELECT ID_INTEGRACAO_API, USUARIO FROM TALVO_MAT.INTEGRACAO_API "
                                     "WHERE UPPER(NOME) = 'CORVINELWEBHOOKS'");
    if (api.rows.empty())
        return;
    const std::string senha = SenhaAleatoria();
    local.webhooks = std::make_unique<integrations::testing::FakeWebhooks>(api.rows[0][1].AsString(), senha);
    const auto recursos = session.Execute("SELECT STORED_PROCEDURE FROM TALVO_MAT.INTEGRACAO_RECURSO "
                                          "WHERE ID_INTEGRACAO_API = :1 AND STORED_PROCEDURE IS NOT NULL",
                                          {{"", api.rows[0][0]}});
    for (const auto& recurso : recursos.rows)
        local.webhooks->Recurso("/webhooks/" + recurso[0].AsString());
    session.Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL, SENHA = :SENHA WHERE ID_INTEGRACAO_API = :ID",
                    {{"URL", local.webhooks->Url() + "/webhooks/"}, {"SENHA", senha}, {"ID", api.rows[0][0]}});
}

// The freight platform of the demo: the Multi CT-e API row of each company points at it, with the
// token of the deployment setting [multicte] token (a random one when the deployment names none).
void IniciaMultiCTe(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto apis = session.Execute("SELECT DISTINCT ID_INTEGRACAO_API_MULTI_CTE FROM TALVO_VEN.PARAMETROS "
                                      "WHERE ID_INTEGRACAO_API_MULTI_CTE IS NOT NULL");
    if (apis.rows.empty())
        return;
    const std::string token = platform::os::Settings::Current().Get("multicte", "token", SenhaAleatoria());
    local.multiCTe = std::make_unique<integrations::testing::FakeMultiCTe>();
    local.multiCTe->RespostasDemo();
    for (const auto& api : apis.rows)
        session.Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL, TOKEN = :TOKEN WHERE ID_INTEGRACAO_API = :ID",
                        {{"URL", local.multiCTe->Url()}, {"TOKEN", token}, {"ID", api[0]}});
}

// The trip monitoring of the layout "P" branches: each PathFind API row points at a PathFind of our
// own that knows the routes of the branches' orders, with an account key only it knows.
void IniciaPathFind(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto apis = session.Execute("SELECT DISTINCT A.ID_INTEGRACAO_API, A.DOMINIO, A.USUARIO "
                                      "  FROM TALVO_VEN.PARAMETROS P "
                                      "  JOIN TALVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = P.ID_API_CARGA_PATHFIND "
                                      " WHERE P.LAYOUT_INTEGRACAO = 'P'");
    for (const auto& api : apis.rows) {
        const std::string chave = SenhaAleatoria();
        auto fake = std::make_unique<integrations::testing::FakePathFind>(api[1].AsString(), api[2].AsString(), chave);
        const auto rotas = session.Execute("SELECT DISTINCT PE.ROTA_MONITORAMENTO_ID FROM TALVO_VEN.PEDIDO PE "
                                           "  JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = PE.CODIGO_EMPRESA "
                                           " WHERE P.ID_API_CARGA_PATHFIND = :1 AND PE.ROTA_MONITORAMENTO_ID IS NOT NULL",
                                           {{"", api[0]}});
        for (const auto& rota : rotas.rows)
            fake->Rota(rota[0].AsString());
        session.Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL, SENHA = :SENHA, TOKEN = NULL, "
                        "       VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = :ID",
                        {{"URL", fake->Url()}, {"SENHA", chave}, {"ID", api[0]}});
        local.pathFind.push_back(std::move(fake));
    }
}

// The trip monitoring of the layout "T" branches: each Trafegus API row points at a Trafegus of our
// own with an account password only it knows, expecting the application code of the deployment setting
// [monitoramento] app_trafegus (none when the deployment names none). It knows the vehicles
// and people whose Trafegus codes are stored, and is asked about the others of the branches' manifests.
void IniciaTrafegus(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto apis = session.Execute("SELECT DISTINCT A.ID_INTEGRACAO_API, A.USUARIO "
                                      "  FROM TALVO_VEN.PARAMETROS P "
                                      "  JOIN TALVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = P.ID_API_CARGA_TRAFEGUS "
                                      " WHERE P.LAYOUT_INTEGRACAO = 'T'");
    const std::string aplicacao = platform::os::Settings::Current().Get("monitoramento", "app_trafegus", "");
    using integrations::testing::FakeTrafegus;
    for (const auto& api : apis.rows) {
        const std::string senha = SenhaAleatoria();
        auto fake = std::make_unique<FakeTrafegus>(api[1].AsString(), senha, aplicacao);
        const auto chaves = session.Execute(
            "SELECT E.NUMERO_PLACA, E.ID_INTEGRACAO_TRAFEGUS, EM.CPF_CNPJ, M.ID_MOTORISTA_TRAFEGUS, "
            "       EA.CPF_CNPJ, A.ID_MOTORISTA_TRAFEGUS, T.CGC "
            "  FROM TALVO_VEN.ROMANEIO R "
            "  JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
            "  LEFT JOIN TALVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
            "  LEFT JOIN TALVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
            "  LEFT JOIN TALVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = M.ID_ENTIDADE "
            "  LEFT JOIN TALVO_RH.FUNCIONARIO A ON A.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR "
            "  LEFT JOIN TALVO_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = A.ID_ENTIDADE "
            "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
            " WHERE P.ID_API_CARGA_TRAFEGUS = :1",
            {{"", api[0]}});
        for (const auto& c : chaves.rows) {
            const std::pair<const char*, int> registros[] = {
                {FakeTrafegus::kVeiculos, 0}, {FakeTrafegus::kMotoristas, 2}, {FakeTrafegus::kAjudantes, 4}};
            for (const auto& [registro, coluna] : registros)
                if (!c[coluna].IsNull())
                    fake->Chave(registro, c[coluna].AsString(), c[coluna + 1].IsNull() ? "" : c[coluna + 1].AsString());
            if (!c[6].IsNull())
                fake->Chave(FakeTrafegus::kTransportadores, c[6].AsString());
        }
        session.Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL, SENHA = :SENHA WHERE ID_INTEGRACAO_API = :ID",
                        {{"URL", fake->Url()}, {"SENHA", senha}, {"ID", api[0]}});
        local.trafegus.push_back(std::move(fake));
    }
}

// The risk management of the layout "A" branches: each ApisulLog API row is the address of an SMP
// service of our own, with an account password and a client token only it knows.
void IniciaSmp(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto apis = session.Execute("SELECT DISTINCT P.ID_API_APISUL FROM TALVO_VEN.PARAMETROS P "
                                      " WHERE P.LAYOUT_INTEGRACAO = 'A' AND P.ID_API_APISUL IS NOT NULL");
    for (const auto& api : apis.rows) {
        std::ifstream aleatorio("/dev/urandom", std::ios::binary);
        unsigned int token = 0;
        aleatorio.read(reinterpret_cast<char*>(&token), sizeof token);
        token = 100000 + token % 900000;
        auto fake = std::make_unique<integrations::testing::FakeSmp>(static_cast<int>(token));
        session.Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL, SENHA = :SENHA, TOKEN = :TOKEN "
                        " WHERE ID_INTEGRACAO_API = :ID",
                        {{"URL", fake->Url()}, {"SENHA", SenhaAleatoria()}, {"TOKEN", std::to_string(token)},
                         {"ID", api[0]}});
        local.smp.push_back(std::move(fake));
    }
}

// The Ravex trips of the layout "R" branches without a service address: each gets a service of our own
// with an account password only it knows; a deployment that names no namespace gets the demo's.
void IniciaRavex(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto empresas = session.Execute("SELECT CODIGO_EMPRESA, WEB_SERVICE_USUARIO FROM TALVO_VEN.PARAMETROS "
                                          " WHERE LAYOUT_INTEGRACAO = 'R' AND WEB_SERVICE_URL IS NULL");
    if (empresas.rows.empty())
        return;
    if (!platform::os::Settings::Current().Find("ravex", "namespace")) {
        setenv(platform::os::Settings::EnvironmentName("ravex", "namespace").c_str(),
               "http://127.0.0.1/sivirafull/Service.asmx", 1);
        platform::os::Settings::SetCurrent(platform::os::Settings(platform::os::Settings::DefaultFiles()));
    }
    const std::string ns = platform::os::Settings::Current().Require("ravex", "namespace");
    for (const auto& empresa : empresas.rows) {
        const std::string senha = SenhaAleatoria();
        auto fake = std::make_unique<integrations::testing::FakeRavex>(ns, empresa[1].AsString(), senha);
        session.Execute("UPDATE TALVO_VEN.PARAMETROS SET WEB_SERVICE_URL = :URL, WEB_SERVICE_SENHA = :SENHA "
                        " WHERE CODIGO_EMPRESA = :EMPRESA",
                        {{"URL", fake->Url()}, {"SENHA", senha}, {"EMPRESA", empresa[0]}});
        local.ravex.push_back(std::move(fake));
    }
}

// The route planner of the layout "X" branches: each Ravex API row points at a Ravex of our own with an
// account password only it knows. It plans one route of the branch's orders that are on no manifest,
// carried by the "Caminhão roteirizado Ravex", cancels the branch's planner returns, and takes the
// branch's manifests as invoiced trips.
void IniciaRoteirizador(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto apis = session.Execute("SELECT P.CODIGO_EMPRESA, A.ID_INTEGRACAO_API, A.USUARIO FROM TALVO_VEN.PARAMETROS P "
                                      "  JOIN TALVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = P.ID_API_RAVEX "
                                      " WHERE P.LAYOUT_INTEGRACAO = 'X'");
    const auto placa = session.Execute("SELECT MAX(NUMERO_PLACA) FROM TALVO_FRO.EQUIPAMENTO "
                                       " WHERE DESCRICAO = 'Caminhão roteirizado Ravex'");
    for (const auto& api : apis.rows) {
        const std::string senha = SenhaAleatoria();
        auto fake = std::make_unique<integrations::testing::FakeRavexRest>(api[2].AsString(), senha);
        const auto pedidos = session.Execute("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM TALVO_VEN.PEDIDO "
                                             " WHERE CODIGO_EMPRESA = :1 AND SEQUENCIAL_ROMANEIO IS NULL "
                                             " ORDER BY ORDEM_CARREGAMENTO",
                                             {{"", api[0]}});
        platform::net::Json itens = platform::net::Json::array();
        for (const auto& pedido : pedidos.rows)
            itens.push_back({{"numero", std::to_string(pedido[0].AsInteger())},
                             {"ordemCarregamento", pedido[1].AsInteger()}});
        fake->Rota(std::to_string(98900 + api[0].AsInteger()), placa.rows[0][0].AsString(), 152340, itens);
        // The branch's manifests as invoiced trips, delivered at the customers Ravex knows.
        const auto pontos = session.Execute("SELECT DISTINCT C.ID_INTEGRACAO_RAVEX FROM TALVO_VEN.PEDIDO PE "
                                            "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE "
                                            " WHERE PE.CODIGO_EMPRESA = :1 AND C.ID_INTEGRACAO_RAVEX IS NOT NULL",
                                            {{"", api[0]}});
        std::vector<std::string> referencias;
        for (const auto& ponto : pontos.rows)
            referencias.push_back(ponto[0].AsString());
        const auto romaneios = session.Execute("SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO WHERE CODIGO_EMPRESA = :1",
                                               {{"", api[0]}});
        for (const auto& romaneio : romaneios.rows)
            fake->ViagemFaturada(std::to_string(romaneio[0].AsInteger()), referencias);
        // The planner returns a demo session makes, numbered from the sequence's start.
        for (int retorno = 1; retorno <= 50; ++retorno)
            fake->Cancelavel(std::to_string(retorno));
        session.Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL, SENHA = :SENHA, TOKEN = NULL, "
                        "       VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = :ID",
                        {{"URL", fake->Url()}, {"SENHA", senha}, {"ID", api[1]}});
        local.roteirizador.push_back(std::move(fake));
    }
}

#ifdef TALVO_WITH_FAKE_CHECKOUT
// The card checkout of the sales orders: the checkout APIs of the card charge kinds answer at our
// own service, with a client secret only it knows.
void IniciaCheckout(platform::db::Session& session, IntegracoesLocal& local)
{
    const auto apis = session.Execute("SELECT DISTINCT ID_INTEGRACAO_API FROM TALVO_FIN.ESPECIE_COBRANCA "
                                      "WHERE TIPO_INTEGRACAO_API = 1 AND ID_INTEGRACAO_API IS NOT NULL");
    if (apis.rows.empty())
        return;
    const std::string cliente = "talvo-demo";
    const std::string segredo = SenhaAleatoria();
    local.checkout = std::make_unique<sales::testing::FakeCheckoutLink>(cliente, segredo);
    for (const auto& api : apis.rows)
        session.Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL, USUARIO = :USUARIO, SENHA = :SENHA, "
                        "       TOKEN = NULL, VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = :ID",
                        {{"URL", local.checkout->BaseUrl()}, {"USUARIO", cliente}, {"SENHA", segredo}, {"ID", api[0]}});
}
#endif

void RespostasCadastro(edoc::testing::FakeManagerEDoc& manager)
{
    for (const auto& c : kCadastros) {
        std::string cnpj;
        for (const char* p = c.cgc; *p; ++p)
            if (*p >= '0' && *p <= '9')
                cnpj += *p;
        manager.CadastroSefaz(c.cgc, c.uf,
                              {200, edoc::testing::RetornoConsCad(
                                        "111", "Consulta cadastro com uma ocorrência", c.uf,
                                        {edoc::testing::InfCad(cnpj, c.ie, c.uf, c.cSit, c.nome, c.fantasia)})});
    }
}

// The connectors' second connection enables the database role with the deployment's role
// password; a demo whose deployment names none gets a random one.
void SenhaRoleDemo()
{
    if (platform::os::Settings::Current().Find("database", "role_password"))
        return;
    setenv(platform::os::Settings::EnvironmentName("database", "role_password").c_str(), SenhaAleatoria().c_str(), 1);
    platform::os::Settings::SetCurrent(platform::os::Settings(platform::os::Settings::DefaultFiles()));
}

}

std::unique_ptr<IntegracoesDemo> IniciaIntegracoesDemo(platform::db::Session& session, ManagerEDocDemo* manager)
{
    if (platform::os::Settings::Current().Get("integrations", "fake_services", "1") != "1")
        return nullptr;
    SenhaRoleDemo();
    auto local = std::make_unique<IntegracoesLocal>();
    IniciaWebhooks(session, *local);
    IniciaCep(*local);
    IniciaMultiCTe(session, *local);
    IniciaPathFind(session, *local);
    IniciaTrafegus(session, *local);
    IniciaSmp(session, *local);
    local->safeTrace = IniciaSafeTrace(session, SenhaAleatoria());
    IniciaRavex(session, *local);
    IniciaRoteirizador(session, *local);
#ifdef TALVO_WITH_FAKE_CHECKOUT
    IniciaCheckout(session, *local);
#endif
    if (manager && manager->Manager())
        RespostasCadastro(*manager->Manager());
    return local;
}
#else
std::unique_ptr<IntegracoesDemo> IniciaIntegracoesDemo(platform::db::Session&, ManagerEDocDemo*)
{
    return nullptr;
}
#endif

}
