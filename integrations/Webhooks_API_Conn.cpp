/*
 * Sends JSON objects to the APIs registered in INTEGRACAO_API and logs the outcome. RequestJson
 * drives the path: DadosAPI finds the address and login, Envia picks the HTTP verb from the
 * operation's letter, the answer is checked for status and message, and GravaLogIntegracao settles
 * older pending rows, adds the new one and may stamp the resource. A TConexao opens its private
 * connection through AbreConexaoIntegracao, which needs the shared one to be connected already.
 */
#include "integrations/Webhooks_API_Conn.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Session.h"
#include "platform/net/Http.h"
#include "platform/os/Settings.h"
#include "platform/text/Strings.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>

using platform::db::Query;
using platform::net::Json;

namespace Webhooks_API_Conn {

const char* const kJsonForaDoPadrao = "Atenção Json fora do padrão esperado pelo Corvinel ERP! Campos esperados: "
                                      "status e message, por favor verifique!";

}

namespace {

// Queries find their connection by this name, so the member Conexao has to be built with the same
// text that DadosAPI and GravaLogIntegracao pass.
const char* const kConexao = "Conexao";
const char* const kCompartilhada = "Data_Base";
// Marks a refused connection in the log. It lies outside the HTTP range, so DesfechoIntegracao can
// tell it from a real status.
constexpr int kConexaoRecusada = 10061;

std::string Maiusculas(const std::string& texto)
{
    return platform::text::UpperCase(texto);
}

// Takes off one slash, because Envia puts its own between URL and service: "x/api/" becomes
// "x/api" and later "x/api/carga". The empty check is needed since back() on an empty string is
// undefined.
std::string SemBarraFinal(std::string url)
{
    if (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

bool Contem(const std::string& texto, const std::string& palavra)
{
    return texto.find(palavra) != std::string::npos;
}

}

// If the opening throws, the object was not built and ~TConexao does not run.
TConexao::TConexao() : Conexao(kConexao)
{
    Webhooks_API_Conn::AbreConexaoIntegracao(Conexao);
}

void Webhooks_API_Conn::AbreConexaoIntegracao(platform::db::Database& Conexao, bool AjustaNLS)
{
    Conexao.LoginPrompt = false;
    // Set before OpenBeside so that it is in place when that call connects; the role must be
    // enabled before statements that depend on it. AjustaNLS is captured by value because the
    // handler outlives this call. The role password is read when the handler runs, not when it is
    // set.
    Conexao.AfterConnect = [AjustaNLS](platform::db::Database& banco) {
        banco.Session().Execute(
            ComandoSetRole(platform::os::Settings::Current().Require("database", "role_password")));
        if (AjustaNLS)
            banco.Session().Execute("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
    };
    // Data_Base has to be registered and connected first. Otherwise this throws and Conexao is
    // left unopened.
    platform::db::Database* compartilhada = platform::db::Database::Find(kCompartilhada);
    if (!compartilhada || !compartilhada->Connected())
        throw std::runtime_error("Não foi possível conectar ao banco de dados.");
    Conexao.OpenBeside(*compartilhada);
}

// PONTEIRO_INTEGRACAO is text in day/month/year order. The trip monitoring window reads it back
// with TO_DATE and the same mask, so another format here would break that query. An id that
// matches no row updates nothing and raises no error.
void Webhooks_API_Conn::CarimbaRecurso(const std::string& Conexao, double IdRecurso, const std::string& UltimaMensagem)
{
    Query carimbo("TIntegracaoRecurso", Conexao);
    carimbo.SQL().Add("UPDATE TALVO_MAT.INTEGRACAO_RECURSO ");
    carimbo.SQL().Add("   SET PONTEIRO_INTEGRACAO = TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS'), ");
    carimbo.SQL().Add("       ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM ");
    carimbo.SQL().Add(" WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO ");
    carimbo.ParamByName("ULTIMA_MENSAGEM").SetAsString(UltimaMensagem);
    carimbo.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(IdRecurso);
    carimbo.ExecSQL();
}

TConexao::~TConexao()
{
    Conexao.Close();
}

// Matches the API by a part of its name and the resource by its full name, both without regard to
// case: "ravex" finds an API called "Ravex Cargas". An API without a URL counts as disabled.
bool TConexao::RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso)
{
    Query consulta("Q_RecursoHabilitado", kCompartilhada);
    consulta.SQL().Add("SELECT COUNT(*) QUANTIDADE ");
    consulta.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API A, TALVO_MAT.INTEGRACAO_RECURSO R ");
    consulta.SQL().Add(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API ");
    consulta.SQL().Add("   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0 ");
    consulta.SQL().Add("   AND A.URL IS NOT NULL ");
    consulta.SQL().Add("   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO) ");
    consulta.ParamByName("NOME_API").SetAsString(ANomeApi);
    consulta.ParamByName("NOME_RECURSO").SetAsString(ANomeRecurso);
    consulta.Open();
    // COUNT gives one row even when nothing matches, so the field can be read without an IsEmpty
    // check.
    return consulta.FieldByName("QUANTIDADE").AsInteger() > 0;
}

// Uses the same match as RecursoHabilitado. Without a match the resource's own name serves as the
// service name; with several, the first row returned wins, and the query sets no order.
std::string TConexao::RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso)
{
    Query consulta("Q_NomeServico", kCompartilhada);
    consulta.SQL().Add("SELECT R.STORED_PROCEDURE ");
    consulta.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API A, TALVO_MAT.INTEGRACAO_RECURSO R ");
    consulta.SQL().Add(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API ");
    consulta.SQL().Add("   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0 ");
    consulta.SQL().Add("   AND A.URL IS NOT NULL ");
    consulta.SQL().Add("   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO) ");
    consulta.ParamByName("NOME_API").SetAsString(ANomeApi);
    consulta.ParamByName("NOME_RECURSO").SetAsString(ANomeRecurso);
    consulta.Open();
    return consulta.IsEmpty() ? ANomeRecurso : consulta.FieldByName("STORED_PROCEDURE").AsString();
}

// Looks at the first letter, in upper case. Anything but D and I, an empty text included, gives
// "update".
std::string TConexao::RetornaOperacao(const std::string& AOperacao)
{
    const char letra = AOperacao.empty() ? ' ' : AOperacao[0];
    return letra == 'D' ? "delete" : letra == 'I' ? "insert" : "update";
}

// GravaLogIntegracao puts this word into IDENTIFICADOR and searches older pending rows by it, so a
// changed word would leave those rows unmatched. Empty and unknown letters fall to "PATCH".
std::string TConexao::PalavraOperacao(const std::string& AOperacao)
{
    switch (AOperacao.empty() ? ' ' : AOperacao[0]) {
    case 'I':
        return "INCLUSÃO";
    case 'U':
        return "ALTERAÇÃO";
    case 'G':
        return "CONSULTA";
    case 'D':
        return "EXCLUSÃO";
    default:
        return "PATCH";
    }
}

// The last value is the pending mark: 1 keeps the log row open until a later call with the same
// identifier and key settles it, 0 closes it. The ranges are inclusive and have gaps: 404 is
// pending at the client and 503 at the server, while 0 or 422 reach the unknown outcome, which is
// pending too.
TDesfechoIntegracao TConexao::DesfechoIntegracao(int AStatusCode)
{
    if (AStatusCode >= 200 && AStatusCode <= 299)
        return {"Integração Concluida", "Integração OK", 0};
    if (AStatusCode >= 300 && AStatusCode <= 414)
        return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
    if (AStatusCode >= 500 && AStatusCode <= 511)
        return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
    if (AStatusCode == kConexaoRecusada)
        return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
    return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

Json TConexao::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                               const std::string& Aid_integracao)
{
    Json cabecalho = Json::object();
    cabecalho["documento"] = ADocumento;
    cabecalho["operacao"] = AOperacao;
    // The id arrives as text and leaves as a JSON number, so "120" goes out as 120 without quotes.
    cabecalho["id_integracao"] = NumeroJson(U_TALVO::TextoParaNumero(Aid_integracao, 0));
    return cabecalho;
}

Json TConexao::NumeroJson(double AValor)
{
    // The bound keeps the cast well inside long long, as casting an oversized double is undefined.
    // It is also below 2^53, so the whole numbers that pass are exact. 5.0 becomes 5, 2.5 stays a
    // double, and a NaN fails the first test and stays a double as well.
    if (std::trunc(AValor) == AValor && std::fabs(AValor) < 1e15)
        return static_cast<long long>(AValor);
    return AValor;
}

// Gives a local failure the same status and message fields that a service's answer has, so a
// caller can read both alike. The errorCode is the text "404" whatever the cause.
std::string TConexao::RetornaJsonErro(const std::string& AMensagem)
{
    Json erro = Json::object();
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = AMensagem;
    return platform::net::ToJsonText(erro);
}

// Needs the full API name, unlike the resource lookups, which accept a part of it. A missing row
// gives an empty TDadosAPI, which RequestJson recognises by its empty URL.
TDadosAPI TConexao::DadosAPI(const std::string& ANomeApi)
{
    Query consulta("TDadosAPI", kConexao);
    consulta.SQL().Add("SELECT ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA ");
    consulta.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API ");
    consulta.SQL().Add(" WHERE UPPER(NOME) = :NOME ");
    consulta.ParamByName("NOME").SetAsString(Maiusculas(ANomeApi));
    consulta.Open();
    if (consulta.IsEmpty())
        return {};
    // Filled by position, so this order must follow the field order of TDadosAPI; two swapped text
    // fields would still compile.
    return {consulta.FieldByName("ID_INTEGRACAO_API").AsFloat(), consulta.FieldByName("NOME").AsString(),
            SemBarraFinal(consulta.FieldByName("URL").AsString()),
            platform::text::Trim(consulta.FieldByName("USUARIO").AsString()),
            platform::text::Trim(consulta.FieldByName("SENHA").AsString())};
}

namespace {

// The request by the operation's letter; no request for a letter without a verb.
std::optional<platform::net::HttpResponse> Envia(const TDadosAPI& Api, const std::string& AOperacao,
                                                 const std::string& AServico, const std::string& Corpo)
{
    const char letra = AOperacao.empty() ? ' ' : AOperacao[0];
    // PalavraOperacao knows the letter G, but it has no verb here, so like an empty operation it
    // sends nothing.
    const char* verbo = letra == 'I' ? "POST" : letra == 'U' ? "PUT" : letra == 'D' ? "DELETE" : nullptr;
    if (!verbo)
        return std::nullopt;
    platform::net::HttpOptions opcoes;
    opcoes.connectTimeout =
        platform::os::Settings::Current().Milliseconds("webhooks", "connect_timeout_ms", std::chrono::milliseconds(5000));
    opcoes.totalTimeout =
        platform::os::Settings::Current().Milliseconds("webhooks", "read_timeout_ms", std::chrono::milliseconds(15000));
    opcoes.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    platform::net::HttpClient cliente(opcoes);
    platform::net::HttpRequest pedido;
    pedido.method = verbo;
    pedido.url = Api.URL + "/" + AServico;
    pedido.body = Corpo;
    pedido.headers = {{"Content-Type", "application/json"},
                      {"Content-Encoding", "UTF-8"},
                      {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}};
    pedido.auth = platform::net::HttpAuth::Basic(Api.USUARIO, Api.SENHA);
    return cliente.Send(pedido);
}

void TrocaPrimeiraMensagem(std::string& Resposta)
{
    // Works on the raw text so that the later checks find "message": {"mensagem":"x"} becomes
    // {"message":"x"}. The quotes belong to the search, so a longer word such as "mensagens" is
    // left alone.
    const std::string chave = "\"mensagem\"";
    const auto posicao = Resposta.find(chave);
    if (posicao != std::string::npos)
        Resposta.replace(posicao, chave.size(), "\"message\"");
}

// The answer of the contract under "N": "OK", the answer itself without "status", else a failure.
std::string RespostaAceita(const std::string& Resposta)
{
    // RequestJson has seen both words in the text, but they may have matched inside a value, so
    // the answer is parsed and its top level checked again.
    Json objeto;
    try {
        objeto = platform::net::ParseJson(Resposta);
    } catch (const platform::net::JsonError&) {
        throw std::runtime_error(Webhooks_API_Conn::kJsonForaDoPadrao);
    }
    if (!objeto.is_object())
        throw std::runtime_error(Webhooks_API_Conn::kJsonForaDoPadrao);
    if (!objeto.contains("status") || objeto["status"].is_null())
        return Resposta;
    // An exact comparison: "ok" in lower case goes on to the failure below.
    if (platform::net::JsonScalarText(objeto["status"]) == "OK")
        return "OK";
    if (!objeto.contains("message"))
        throw std::runtime_error(Webhooks_API_Conn::kJsonForaDoPadrao);
    throw std::runtime_error(platform::net::JsonScalarText(objeto["message"]));
}

}

// Without a URL an error JSON comes back, with no log row and AStatusCode untouched. An HTTP
// failure is logged and its body returned without throwing, so a caller has to look at AStatusCode
// as well as catch. An answer with status and message is logged and then returned or, under "N",
// judged by RespostaAceita. Anything else is logged and thrown.
std::string TConexao::RequestJson(const std::string& ANomeApi, const std::string& AOperacao,
                                  const std::string& AServico, const std::string& Aid_integracao, const Json& AJson,
                                  int& AStatusCode, const std::string& AMetodoLog, const std::string& AJsonRetorno)
{
    const std::string envio = platform::net::ToJsonText(AJson);
    // Holds an answer that arrived but broke the contract, so the catch can log the real body.
    // While it is unset, the catch logs a built error instead.
    std::optional<std::string> retida;
    try {
        const TDadosAPI api = DadosAPI(ANomeApi);
        if (api.URL.empty())
            return RetornaJsonErro("URL API não informado.");
        const auto resposta = Envia(api, AOperacao, AServico, envio);
        // Set before the branches, so the caller has the status even when a failure body is
        // returned. When no request was sent it is 0, and the empty text then fails the contract
        // check.
        AStatusCode = resposta ? static_cast<int>(resposta->status) : 0;
        std::string texto = resposta ? resposta->body : std::string();
        if (resposta && !resposta->Ok()) {
            // A 403 with a blank body would leave nothing to show, so a JSON with a message takes
            // its place.
            const std::string resultado = AStatusCode == 403 && platform::text::Trim(texto).empty()
                                              ? RetornaJsonErro("403 : Permissão negada")
                                              : texto;
            GravaLogIntegracao(AServico, AMetodoLog, "", ANomeApi, "", resultado, envio, Aid_integracao, AStatusCode);
            return resultado;
        }
        TrocaPrimeiraMensagem(texto);
        if (Contem(texto, "status") && Contem(texto, "message")) {
            GravaLogIntegracao(AServico, AMetodoLog, "", ANomeApi, "", texto, envio, Aid_integracao, AStatusCode);
            return AJsonRetorno != "N" ? texto : RespostaAceita(texto);
        }
        retida = texto;
        throw std::runtime_error(Webhooks_API_Conn::kJsonForaDoPadrao);
    } catch (const std::exception& erro) {
        // A refused connection is told by the HTTP layer's cause, not by the message's text.
        const auto* http = dynamic_cast<const platform::net::HttpError*>(&erro);
        // 404 here covers failures other than a refused connection and need not be what the
        // service answered. DesfechoIntegracao turns it into a pending entry at the client.
        const int codigo =
            http && http->cause() == platform::net::HttpError::Cause::ConnectionRefused ? kConexaoRecusada : 404;
        const std::string resultado = retida ? *retida : RetornaJsonErro(erro.what());
        // With a kept answer, the error text is the message and the body is the return. Otherwise
        // the message is passed empty and GravaLogIntegracao copies the built JSON into it.
        GravaLogIntegracao(AServico, AMetodoLog, "", ANomeApi, retida ? erro.what() : "", resultado, envio,
                           Aid_integracao, codigo);
        // Thrown afresh as runtime_error, so callers handle one type and no longer see the HTTP
        // cause.
        throw std::runtime_error(erro.what());
    }
}

void TConexao::GravaLogIntegracao(const std::string& AServico, const std::string& AOperacao,
                                  const std::string& AIdentificador, const std::string& ANomeApi,
                                  const std::string& AMensagem, const std::string& ARetorno,
                                  const std::string& AEnvio, const std::string& AChave, int AStatusCode)
{
    const std::string palavra = PalavraOperacao(AOperacao);
    const std::string identificador = AIdentificador.empty() ? palavra : AIdentificador + " " + palavra;
    const TDesfechoIntegracao desfecho = DesfechoIntegracao(AStatusCode);
    const std::string mensagem = AMensagem.empty() ? ARetorno : AMensagem;

    // The log row needs the resource's id, found in two steps: the service gives the resource name
    // here, then name and service together give the row below. If this step finds nothing, the
    // service is tried as the name.
    Query nome("Q_NomeRecurso", kCompartilhada);
    nome.SQL().Add("SELECT R.NOME_RECURSO ");
    nome.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API A, TALVO_MAT.INTEGRACAO_RECURSO R ");
    nome.SQL().Add(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API ");
    nome.SQL().Add("   AND UPPER(R.STORED_PROCEDURE) = UPPER(:SERVICO) ");
    nome.SQL().Add("   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0 ");
    nome.SQL().Add("   AND A.URL IS NOT NULL ");
    nome.ParamByName("SERVICO").SetAsString(AServico);
    nome.ParamByName("NOME_API").SetAsString(ANomeApi);
    nome.Open();
    const std::string nomeRecurso = nome.IsEmpty() ? AServico : nome.FieldByName("NOME_RECURSO").AsString();

    Query recurso("TIntegracaoRecurso", kConexao);
    recurso.SQL().Add("SELECT * ");
    recurso.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_RECURSO ");
    recurso.SQL().Add(" WHERE UPPER(NOME_RECURSO) = UPPER(:NOME_RECURSO) ");
    recurso.SQL().Add("   AND INSTR(UPPER(STORED_PROCEDURE), UPPER(:SERVICO)) > 0 ");
    recurso.ParamByName("NOME_RECURSO").SetAsString(nomeRecurso);
    recurso.ParamByName("SERVICO").SetAsString(AServico);
    recurso.Open();
    // Without a registered resource there is no id to log under, so the call ends with no row and
    // no error.
    if (recurso.IsEmpty())
        return;
    const double idRecurso = recurso.FieldByName("ID_INTEGRACAO_RECURSO").AsFloat();
    // Drawn before the insert because the older rows are pointed at this id first.
    const double idLog = U_TALVO::ProximaSequencia("TALVO_MAT.SQ_INTEGRACAO_LOG");

    // The new call answers for earlier ones with the same resource, identifier and key. If row 10
    // is pending and the new id is 15, row 10 gets ID_RESOLVE_INTEGRACAO 15 and is closed, whether
    // or not call 15 succeeded; a failed row 15 then carries the pending mark itself.
    Query resolve("TIntegracaoLog", kConexao);
    resolve.SQL().Add("UPDATE TALVO_MAT.INTEGRACAO_LOG ");
    resolve.SQL().Add("   SET ID_RESOLVE_INTEGRACAO = :ID_NOVO, RESOLVE_INTEGRACAO = 0 ");
    resolve.SQL().Add(" WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO ");
    resolve.SQL().Add("   AND IDENTIFICADOR = :IDENTIFICADOR ");
    resolve.SQL().Add("   AND CHAVE = :CHAVE ");
    resolve.SQL().Add("   AND RESOLVE_INTEGRACAO = 1 ");
    resolve.SQL().Add("   AND ID_INTEGRACAO_LOG < :ID_NOVO ");
    resolve.ParamByName("ID_NOVO").SetAsFloat(idLog);
    resolve.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(idRecurso);
    resolve.ParamByName("IDENTIFICADOR").SetAsString(identificador);
    resolve.ParamByName("CHAVE").SetAsString(AChave);
    resolve.ExecSQL();
    const auto resolvidas = resolve.RowsAffected();

    Query grava("TIntegracaoLog", kConexao);
    grava.SQL().Add("INSERT INTO TALVO_MAT.INTEGRACAO_LOG ");
    grava.SQL().Add("  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, ");
    grava.SQL().Add("   JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) ");
    grava.SQL().Add("VALUES ");
    grava.SQL().Add("  (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, SYSDATE, :IDENTIFICADOR, :CHAVE, :SITUACAO, ");
    grava.SQL().Add("   :JSON_ENVIO, :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO) ");
    grava.ParamByName("ID_INTEGRACAO_LOG").SetAsFloat(idLog);
    grava.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(idRecurso);
    grava.ParamByName("IDENTIFICADOR").SetAsString(identificador);
    grava.ParamByName("CHAVE").SetAsString(AChave);
    grava.ParamByName("SITUACAO").SetAsString(desfecho.SITUACAO);
    grava.ParamByName("JSON_ENVIO").SetAsString(AEnvio);
    grava.ParamByName("JSON_RETORNO").SetAsString(ARetorno);
    grava.ParamByName("MENSAGEM_RETORNO").SetAsString(mensagem);
    grava.ParamByName("RESOLVE_INTEGRACAO").SetAsInteger(desfecho.RESOLVE_INTEGRACAO);
    grava.ExecSQL();

    // A call that settled older rows leaves the resource's time and last message as they were; one
    // that settled none stamps them.
    if (resolvidas > 0)
        return;
    Webhooks_API_Conn::CarimbaRecurso(kConexao, idRecurso, desfecho.ultima_mensagem);
}
