#include "integrations/CorvinelCheckout_API_Conn.h"

#include "integrations/Webhooks_API_Conn.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

using platform::db::Query;
using platform::net::Json;

namespace {

std::string NomeNovaConexao()
{
    static std::atomic<int> conexoes{0};
    return "CheckoutConn" + std::to_string(++conexoes);
}

struct DadosAPI {
    std::string URL, USUARIO, SENHA, TOKEN;
};

std::string SemBarraFinal(std::string url)
{
    if (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

const char* Verbo(const std::string& AOperacao)
{
    switch (AOperacao.empty() ? ' ' : AOperacao[0]) {
    case 'I':
        return "POST";
    case 'G':
        return "GET";
    case 'U':
        return "PUT";
    case 'D':
        return "DELETE";
    default:
        return "PATCH";
    }
}

platform::net::HttpOptions Opcoes()
{
    platform::net::HttpOptions opcoes;
    opcoes.followRedirects = true;
    opcoes.totalTimeout =
        platform::os::Settings::Current().Milliseconds("checkout", "tempo_limite_ms", std::chrono::milliseconds(30000));
    opcoes.connectTimeout = std::min(opcoes.connectTimeout, opcoes.totalTimeout);
    return opcoes;
}

// A failure of the request: its message becomes the error object of the result.
struct Falha : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}

TCorvinelCheckoutConn::TCorvinelCheckoutConn() : FDConnection(NomeNovaConexao())
{
    Webhooks_API_Conn::AbreConexaoIntegracao(FDConnection, true);
}

TCorvinelCheckoutConn::~TCorvinelCheckoutConn()
{
    FDConnection.Close();
}

namespace {

// The resource of the API with that id, by name without case; at most one. An enabled resource
// also needs its API's URL; the log finds the resource of an API without one as well.
void AbreRecurso(Query& Consulta, const std::string& AIdAPI, const std::string& ANomeRecurso, bool Habilitado)
{
    Consulta.SQL().Add("SELECT R.* ");
    Consulta.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API A, TALVO_MAT.INTEGRACAO_RECURSO R ");
    Consulta.SQL().Add(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API ");
    Consulta.SQL().Add("   AND A.ID_INTEGRACAO_API = :ID_INTEGRACAO_API ");
    if (Habilitado)
        Consulta.SQL().Add("   AND A.URL IS NOT NULL ");
    Consulta.SQL().Add("   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO) ");
    Consulta.ParamByName("ID_INTEGRACAO_API").SetAsFloat(std::stod(AIdAPI));
    Consulta.ParamByName("NOME_RECURSO").SetAsString(ANomeRecurso);
    Consulta.Open();
}

DadosAPI LeApi(const std::string& Conexao, const std::string& AIdAPI)
{
    Query consulta("TDadosAPI", Conexao);
    consulta.SQL().Add("SELECT ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN ");
    consulta.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API ");
    consulta.SQL().Add(" WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API ");
    consulta.ParamByName("ID_INTEGRACAO_API").SetAsFloat(std::stod(AIdAPI));
    consulta.Open();
    if (consulta.IsEmpty())
        return {};
    auto texto = [&consulta](const char* campo) { return platform::text::Trim(consulta.FieldByName(campo).AsString()); };
    return {SemBarraFinal(consulta.FieldByName("URL").AsString()), texto("USUARIO"), texto("SENHA"), texto("TOKEN")};
}

}

bool TCorvinelCheckoutConn::RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso)
{
    Query consulta("TIntegracaoRecurso", NomeConexao());
    AbreRecurso(consulta, AIdAPI, ANomeRecurso, true);
    return !consulta.IsEmpty();
}

std::string TCorvinelCheckoutConn::RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso)
{
    Query consulta("TIntegracaoRecurso", NomeConexao());
    AbreRecurso(consulta, AIdAPI, ANomeRecurso, true);
    const std::string servico = consulta.IsEmpty() ? "" : consulta.FieldByName("STORED_PROCEDURE").AsString();
    return servico.empty() ? ANomeRecurso : servico;
}

std::string TCorvinelCheckoutConn::RetornaOperacao(const std::string& AOperacao)
{
    return TConexao::RetornaOperacao(AOperacao);
}

Json TCorvinelCheckoutConn::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                            const std::string& Aid_integracao)
{
    return TConexao::RetornaHeadJson(ADocumento, AOperacao, Aid_integracao);
}

std::string TCorvinelCheckoutConn::RetornaJsonExpirado()
{
    const std::string agora = platform::text::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz", platform::text::Now()) + "Z";
    Json pagamento = Json::object();
    pagamento["$id"] = "3";
    pagamento["price"] = "0";
    pagamento["numberOfPayments"] = "1";
    pagamento["createdDate"] = agora;
    pagamento["status"] = "EXPIRED";
    Json pedido = Json::object();
    pedido["$id"] = "2";
    pedido["orderNumber"] = "";
    pedido["createdDate"] = agora;
    pedido["payment"] = pagamento;
    Json resposta = Json::object();
    resposta["$id"] = "1";
    resposta["productId"] = "";
    resposta["createdDate"] = agora;
    resposta["orders"] = Json::array({pedido});
    return platform::net::ToJsonText(resposta);
}

std::string TCorvinelCheckoutConn::RequestJson(const std::string& AIdAPI, const std::string& AOperacao,
                                               const std::string& AServico, const std::string& ARecurso,
                                               const std::string& Aid_integracao, const Json& AJson,
                                               const std::string& AParametro, int& AStatusCode,
                                               std::string& AJsonRetorno, const std::string& AMetodoLog,
                                               TAutenticacao AAutenticacao, bool AVerificaVigencia, bool ADataVigente)
{
    AJsonRetorno.clear();
    std::string envio;
    try {
        envio = platform::net::ToJsonText(AJson);
        const DadosAPI api = LeApi(NomeConexao(), AIdAPI);
        try {
            if (api.URL.empty()) {
                AStatusCode = 500;
                AJsonRetorno = TConexao::RetornaJsonErro("URL API não informado.");
                throw Falha("URL API não informado.");
            }
            platform::net::HttpRequest pedido;
            pedido.method = Verbo(AOperacao);
            pedido.url = api.URL + "/" + AServico + (AParametro.empty() ? "" : "/" + AParametro);
            pedido.body = envio;
            pedido.headers = {{"Content-Type", "application/json"}};
            pedido.auth = AAutenticacao == TAutenticacao::BASIC ? platform::net::HttpAuth::Basic(api.USUARIO, api.SENHA)
                                                                : platform::net::HttpAuth::Bearer(api.TOKEN);
            try {
                platform::net::HttpClient cliente(Opcoes());
                const auto resposta = cliente.Send(pedido);
                AJsonRetorno = resposta.body;
                AStatusCode = static_cast<int>(resposta.status);
                if (AStatusCode > 299) {
                    if (!(AVerificaVigencia && platform::text::Trim(AJsonRetorno).empty() && AStatusCode == 404 &&
                          !ADataVigente))
                        throw Falha(AJsonRetorno);
                    AJsonRetorno = RetornaJsonExpirado();
                }
            } catch (const std::exception& erro) {
                // A transport failure has no answer: its own cause is the one the clerk reads.
                throw Falha("Erro ao executar " + (AJsonRetorno.empty() ? std::string(erro.what()) : AJsonRetorno));
            }
        } catch (const Falha& falha) {
            const std::string erro = TConexao::RetornaJsonErro(falha.what());
            GravaLog(AIdAPI, ARecurso, AMetodoLog, Aid_integracao, AStatusCode, envio, erro);
            return erro;
        }
        GravaLog(AIdAPI, ARecurso, AMetodoLog, Aid_integracao, AStatusCode, envio, AJsonRetorno);
        return "OK";
    } catch (const std::exception& erro) {
        return TConexao::RetornaJsonErro(erro.what());
    }
}

// The log is a record of the call, not part of it: its own failures are left out of the answer.
void TCorvinelCheckoutConn::GravaLog(const std::string& AIdAPI, const std::string& ARecurso,
                                     const std::string& AMetodoLog, const std::string& AChave, int AStatusCode,
                                     const std::string& AEnvio, const std::string& ARetorno)
{
    if (ARecurso.empty())
        return;
    try {
        Query recurso("TIntegracaoRecurso", NomeConexao());
        AbreRecurso(recurso, AIdAPI, ARecurso, false);
        if (recurso.IsEmpty())
            return;
        const double idRecurso = recurso.FieldByName("ID_INTEGRACAO_RECURSO").AsFloat();
        const TDesfechoIntegracao desfecho = TConexao::DesfechoIntegracao(AStatusCode);

        Query sequencia("Q_Sequence", NomeConexao());
        sequencia.SQL().Add("SELECT TALVO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL");
        sequencia.Open();
        const double idLog = sequencia.Fields()[0].AsFloat();

        Query grava("TIntegracaoLog", NomeConexao());
        grava.SQL().Add("INSERT INTO TALVO_MAT.INTEGRACAO_LOG ");
        grava.SQL().Add("  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, ");
        grava.SQL().Add("   RESOLVE_INTEGRACAO) ");
        grava.SQL().Add("VALUES (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, SYSDATE, :IDENTIFICADOR, :CHAVE, :SITUACAO, ");
        grava.SQL().Add("        :RESOLVE_INTEGRACAO) ");
        grava.ParamByName("ID_INTEGRACAO_LOG").SetAsFloat(idLog);
        grava.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(idRecurso);
        grava.ParamByName("IDENTIFICADOR").SetAsString(TConexao::PalavraOperacao(AMetodoLog));
        grava.ParamByName("CHAVE").SetAsString(AChave);
        grava.ParamByName("SITUACAO").SetAsString(desfecho.SITUACAO);
        grava.ParamByName("RESOLVE_INTEGRACAO").SetAsInteger(desfecho.RESOLVE_INTEGRACAO);
        grava.ExecSQL();

        Query textos("TIntegracaoLog", NomeConexao());
        textos.SQL().Add("UPDATE TALVO_MAT.INTEGRACAO_LOG ");
        textos.SQL().Add("   SET JSON_ENVIO = :JSON_ENVIO, JSON_RETORNO = :JSON_RETORNO, MENSAGEM_RETORNO = :JSON_RETORNO ");
        textos.SQL().Add(" WHERE ID_INTEGRACAO_LOG = :ID_INTEGRACAO_LOG ");
        textos.ParamByName("JSON_ENVIO").SetAsString(AEnvio);
        textos.ParamByName("JSON_RETORNO").SetAsString(ARetorno);
        textos.ParamByName("ID_INTEGRACAO_LOG").SetAsFloat(idLog);
        textos.ExecSQL();

        Webhooks_API_Conn::CarimbaRecurso(NomeConexao(), idRecurso, desfecho.ultima_mensagem);
    } catch (const std::exception&) {
        return;
    }
}
