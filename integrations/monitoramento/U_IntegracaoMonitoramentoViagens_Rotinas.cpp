// The log writer, the shared routines and the REST mechanics of the trip-monitoring form.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"

#include "platform/net/Url.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/LocalTime.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <chrono>
#include <stdexcept>

using platform::db::Query;
using platform::net::Json;
using namespace platform::ui;

namespace U_IntegracaoMonitoramentoViagens {

namespace {

// Indexed directly by Kind, so the words must follow the order of the operation constants, from
// INCLUSAO as index 0 to PATCH. The leading space joins the word to an identifier.
const char* const kPalavrasOperacao[] = {" INCLUSÃO", " ALTERAÇÃO", " CONSULTA", " EXCLUSÃO", " PATCH"};

}

// The second value goes to RESOLVE_INTEGRACAO: 0 for a 2xx status and 1 otherwise. 200 gives the
// concluded text, 404 the client one, 503 the server one, and 999 is the program's own code for a
// failure. A status outside the ranges, such as the 0 of a request without an answer, gives "ERRO
// DESCONHECIDO".
SituacaoLog SituacaoPorStatus(int StatusCode)
{
    if (StatusCode >= 200 && StatusCode <= 299)
        return {"Integração Concluida", 0};
    if (StatusCode >= 300 && StatusCode <= 414)
        return {"Integração Pendente (Cliente)", 1};
    if (StatusCode >= 500 && StatusCode <= 511)
        return {"Integração Pendente (Servidor)", 1};
    if (StatusCode == 999)
        return {"Integração Pendente (Falha)", 1};
    return {"ERRO DESCONHECIDO", 1};
}

// "Atualização Token" with INCLUSAO gives "Atualização Token INCLUSÃO"; an empty identifier gives
// "INCLUSÃO", without the leading space. A Kind outside the table returns the identifier
// unchanged, which also guards the array access.
std::string IdentificadorLog(const std::string& Identificador, int Kind)
{
    if (Kind < INCLUSAO || Kind > PATCH)
        return Identificador;
    const std::string palavra = kPalavrasOperacao[Kind];
    return Identificador.empty() ? palavra.substr(1) : Identificador + palavra;
}

// The specific codes are tested before the general range from 400 to 499, which would otherwise
// take them. Status 500 and above passes without an exception here; Executa throws for those
// itself.
void VerificaStatusHTTP(int StatusCode)
{
    if (StatusCode == 404 || StatusCode == 400)
        throw std::runtime_error("Falha de Comunicação, verifique a URL no Cadastro de API");
    if (StatusCode == 403)
        throw std::runtime_error("Falha de Comunicação, verifique as regras de Acesso a Internet");
    if (StatusCode == 401)
        throw std::runtime_error("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    if (StatusCode >= 400 && StatusCode <= 499)
        throw std::runtime_error("Falha de Comunicação");
}

// The name is put into the SQL text because a sequence name cannot be a bind parameter, so callers
// must pass fixed names. Each successful call uses up a number, even when the surrounding
// transaction is not committed.
double Sequence(const std::string& ANome_Sequence)
{
    const std::string nome = platform::text::Trim(ANome_Sequence);
    try {
        Query sequencia("Q_Sequence", "Data_Base");
        sequencia.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
        sequencia.Open();
        return sequencia.FieldByName("SEQUENCIAL").AsFloat();
    } catch (const std::exception&) {
        throw std::runtime_error("Sequence " + nome + " não existe!");
    }
}

// Replaces each ":marker" with the URL-encoded value: "/x/:id_rota/y" with "57" gives "/x/57/y".
// The search resumes behind the inserted text, so a value is not searched again. A marker that
// begins another marker's name would match that one too, so no name may be the prefix of another.
std::string TrocaMarcador(std::string Url, const std::string& Marcador, const std::string& Valor)
{
    const std::string marcador = ":" + Marcador;
    const std::string codificado = platform::net::UrlEncode(Valor);
    for (auto pos = Url.find(marcador); pos != std::string::npos; pos = Url.find(marcador, pos + codificado.size()))
        Url.replace(pos, marcador.size(), codificado);
    return Url;
}

// Flagged: the local time carries the "Z" of UTC without any conversion, as the providers are sent it.
std::string DataHoraIso(platform::text::DateTime Momento)
{
    return platform::text::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz", Momento) + "Z";
}

std::string DataHoraIsoComFuso(platform::text::DateTime Momento)
{
    // The offset is taken for Momento itself, not for the present, so a moment on the other side
    // of a clock change keeps its own offset.
    const long minutos = platform::text::UtcOffsetMinutes(platform::text::LocalInstant(Momento));
    const std::string texto = platform::text::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz", Momento);
    return texto + (minutos == 0 ? "Z" : platform::text::UtcOffsetText(minutos));
}

// Makes the text fit for the log by starring out the listed top-level members. MontaLogin sends
// the password as "uuid", and the other two are the members in which tokens arrive. Text that is
// not a JSON object comes back as it was.
std::string MascaraSegredos(const std::string& Texto)
{
    try {
        Json objeto = platform::net::ParseJson(Texto);
        if (!objeto.is_object())
            return Texto;
        for (const char* segredo : {"uuid", "token", "access_token"})
            if (objeto.contains(segredo))
                objeto[segredo] = "********";
        return platform::net::ToJsonText(objeto);
    } catch (const std::exception&) {
        return Texto;
    }
}

}

using namespace U_IntegracaoMonitoramentoViagens;

// The letter steers the login: "T" uses Basic, "A" only checks its setup, "X" posts a form, and
// other values take the JSON login. While Q_Parametros is closed the text is empty and matches
// none of the letters.
std::string TF_IntegracaoMonitoramentoViagens::Layout()
{
    return Q_Parametros.Active() ? Q_Parametros.FieldByName("LAYOUT_INTEGRACAO").AsString() : std::string();
}

std::string TF_IntegracaoMonitoramentoViagens::Manifesto() const
{
    return std::to_string(static_cast<long long>(vSequencialRomaneio));
}

void TF_IntegracaoMonitoramentoViagens::exibirLog(const std::string& texto, TColor cor)
{
    // A callback that returns true has taken the line, and the form's own memo is left alone.
    if (LogConsoleFiscal && LogConsoleFiscal(texto, cor))
        return;
    memoRetorno->AddLine(texto, cor, cor != clBlack);
    App().ProcessMessages();
}

// Moves the query to the row of one resource of one API. On the shared Q_ParametrosIntegracao this
// replaces the row other methods were reading, so fields needed later must be copied first.
void TF_IntegracaoMonitoramentoViagens::AbreRecurso(Query& Consulta, double AIdAPI, const std::string& ARecurso)
{
    Consulta.Close();
    Consulta.ParamByName("nome_recurso").SetAsString(ARecurso);
    Consulta.ParamByName("id_integracao_api").SetAsFloat(AIdAPI);
    Consulta.Open();
}

// Writes one log row and, except for "obterRotas", moves the resource's pointer, after failures as
// well as successes. As a side effect Q_ParametrosIntegracao is left open on ResourceName. If that
// resource has no row, nothing is logged.
void TF_IntegracaoMonitoramentoViagens::GravaLogMonitoramento(const std::string& ResourceName, int Kind, double IdApi,
                                                              int StatusCode, const std::string& Chave,
                                                              const std::string& JsonEnvio,
                                                              const std::string& JsonRetorno,
                                                              const std::string& Identificador)
{
    const SituacaoLog situacao = SituacaoPorStatus(StatusCode);
    AbreRecurso(Q_ParametrosIntegracao, IdApi, ResourceName);
    if (Q_ParametrosIntegracao.IsEmpty())
        return;
    const double idRecurso = Q_ParametrosIntegracao.FieldByName("ID_INTEGRACAO_RECURSO").AsFloat();
    const std::string retorno = platform::text::Copy(JsonRetorno, 1, 2000);
    // One reading of the clock serves both the log row and the pointer, so the two agree.
    const auto agora = platform::text::Now();
    Query grava("Q_GravaLog", "Data_Base");
    grava.SQL().SetStrings({
        "INSERT INTO TALVO_MAT.INTEGRACAO_LOG ",
        "  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, ",
        "   JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) ",
        "VALUES (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO, ",
        "        :JSON_ENVIO, :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO) ",
    });
    grava.ParamByName("ID_INTEGRACAO_LOG").SetAsFloat(Sequence("talvo_mat.sq_integracao_log"));
    grava.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(idRecurso);
    grava.ParamByName("TIMESTAMP_LOG").SetAsDateTime(agora);
    grava.ParamByName("IDENTIFICADOR").SetAsString(IdentificadorLog(Identificador, Kind));
    grava.ParamByName("CHAVE").SetAsString(Chave);
    grava.ParamByName("SITUACAO").SetAsString(situacao.situacao);
    grava.ParamByName("JSON_ENVIO").SetAsString(JsonEnvio);
    grava.ParamByName("JSON_RETORNO").SetAsString(retorno);
    grava.ParamByName("MENSAGEM_RETORNO").SetAsString(Layout() == "T" ? vMsgRetorno : retorno);
    grava.ParamByName("RESOLVE_INTEGRACAO").SetAsInteger(situacao.resolve_integracao);
    grava.ExecSQL();
    // Resource names compare upper-cased: the catch point logs the resource row's own name.
    if (platform::text::AnsiSameText(ResourceName, "obterRotas"))
        return;
    // The method obterRotas moves its own pointer after its whole list is imported; moving it here
    // would also advance it when a refused list is logged.
    Query ponteiro("Q_Ponteiro", "Data_Base");
    ponteiro.SQL().SetStrings({
        "UPDATE TALVO_MAT.INTEGRACAO_RECURSO ",
        "   SET PONTEIRO_INTEGRACAO = :PONTEIRO_INTEGRACAO ",
        " WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO ",
    });
    ponteiro.ParamByName("PONTEIRO_INTEGRACAO").SetAsString(platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora));
    ponteiro.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(idRecurso);
    ponteiro.ExecSQL();
}

// Stores the details without writing them: they stay in the members for the code that logs the
// failure, and a second call replaces the first.
void TF_IntegracaoMonitoramentoViagens::RegistroFalha(int StatusCode, const std::string& Recurso,
                                                      const std::string& JsonEnvio, const std::string& Identificador)
{
    vStatusCode = StatusCode;
    vRecurso = Recurso;
    vJsonEnvio = JsonEnvio;
    vIdentificador = Identificador;
}

// The answer's status, 0 without an answer; a refused answer that came with a success status is logged as 999.
int TF_IntegracaoMonitoramentoViagens::StatusFalha() const
{
    const auto status = static_cast<int>(restResponse.status);
    return status >= 200 && status <= 299 ? 999 : status;
}

// Opens the row, runs AposAbrir on it, then checks the account and the resource name in that
// order. False means the failure is already stored and shown. With RecursoLevanta a missing
// resource throws instead, while a missing account still gives false.
bool TF_IntegracaoMonitoramentoViagens::RecursoParametrizado(const std::string& ARecurso, double AIdAPI,
                                                             const std::string& NomeRegistro, bool RecursoLevanta,
                                                             const std::function<void()>& AposAbrir)
{
    AbreRecurso(Q_ParametrosIntegracao, AIdAPI, ARecurso);
    if (AposAbrir)
        AposAbrir();
    return LoginParametrizado(NomeRegistro) && RecursoNomeado(ARecurso, AIdAPI, NomeRegistro, RecursoLevanta);
}

bool TF_IntegracaoMonitoramentoViagens::LoginParametrizado(const std::string& NomeRegistro)
{
    if (!Q_ParametrosIntegracao.FieldByName("USUARIO").AsString().empty() &&
        !Q_ParametrosIntegracao.FieldByName("SENHA").AsString().empty())
        return true;
    RegistroFalha(999, NomeRegistro, "", "Autenticação Pendente");
    exibirLog("Atenção, recurso login não parametrizado no Console de Integração", clRed);
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::RecursoNomeado(const std::string& ARecurso, double AIdAPI,
                                                       const std::string& NomeRegistro, bool RecursoLevanta)
{
    // The row's name has to be stored in upper case: "obterRotas" is compared as "OBTERROTAS".
    if (Q_ParametrosIntegracao.FieldByName("NOME_RECURSO").AsString() == platform::text::UpperCase(ARecurso))
        return true;
    RegistroFalha(999, NomeRegistro, "", "Recurso Pendente");
    const std::string mensagem = "Atenção, recurso " + ARecurso + " não parametrizado na API " +
                                 std::to_string(static_cast<long long>(AIdAPI)) +
                                 ", verifique no console de Integração.";
    if (RecursoLevanta)
        throw std::runtime_error(mensagem);
    exibirLog(mensagem, clRed);
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::Autenticacao(const std::string& ARecurso, double AIdAPI)
{
    exibirLog("Executando Autenticação", clBlack);
    AbreRecurso(Q_ParametrosIntegracao, AIdAPI, ARecurso);
    // The login step makes both checks.
    const bool login = LoginParametrizado("Authenticate");
    // RecursoNomeado stands first, so it runs even when the login check failed and both messages
    // reach the console. When both fail, its "Recurso Pendente" replaces the stored "Autenticação
    // Pendente".
    if (!RecursoNomeado(ARecurso, AIdAPI, "Authenticate", false) || !login)
        vErro = true;
    // Also stops when an earlier step left vErro set.
    if (vErro)
        platform::db::Abort();
    // The risk-management layout only checks its resource row and account.
    if (Layout() == "A")
        return true;
    if (Layout() == "T") {
        autenticador_ = platform::net::HttpAuth::Basic(Q_ParametrosIntegracao.FieldByName("USUARIO").AsString(),
                                                       Q_ParametrosIntegracao.FieldByName("SENHA").AsString());
        return true;
    }
    bool resultado = true;
    if (!TokenVigente(ARecurso, AIdAPI)) {
        try {
            RenovaToken(ARecurso, AIdAPI);
        } catch (const std::exception& e) {
            resultado = false;
            vErro = true;
            const std::string retorno = restResponse.status ? restResponse.body : e.what();
            RegistroFalha(StatusFalha(), "Authenticate", vJsonEnvio, "Validação Token Pendente");
            exibirLog("Erro ao executar " + retorno, clRed);
            GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, 999, Manifesto(), vJsonEnvio, MascaraSegredos(retorno),
                                  "Atualização Token Falha");
        }
    }
    // TokenVigente or RenovaToken has put the token in accessToken. After a failed renewal the
    // false result is what keeps the route operations from sending their requests.
    autenticador_ = platform::net::HttpAuth::Bearer(accessToken);
    return resultado;
}

// The token of the API row while its validity, set by the last token written, lasts.
bool TF_IntegracaoMonitoramentoViagens::TokenVigente(const std::string& ARecurso, double AIdAPI)
{
    // Uses a query of its own, so Q_ParametrosIntegracao stays on the login row that RenovaToken
    // reads next.
    AbreRecurso(Q_ValidaToken, AIdAPI, ARecurso);
    const std::string vigente = Q_ValidaToken.FieldByName("TOKEN").AsString();
    const auto& validade = Q_ValidaToken.FieldByName("VALIDADE_TOKEN");
    // A token without a validity counts as expired, and the null test comes before the date is
    // read.
    if (vigente.empty() || validade.IsNull() || platform::text::Now() > validade.AsDateTime())
        return false;
    accessToken = vigente;
    return true;
}

// The login request of the layout: the "X" form, logged as "{}", or the JSON account of "P".
TF_IntegracaoMonitoramentoViagens::PedidoLogin TF_IntegracaoMonitoramentoViagens::MontaLogin()
{
    const std::string usuario = Q_ParametrosIntegracao.FieldByName("USUARIO").AsString();
    const std::string senha = Q_ParametrosIntegracao.FieldByName("SENHA").AsString();
    if (Layout() == "X")
        return {"password=" + platform::net::UrlEncode(senha) + "&username=" + platform::net::UrlEncode(usuario) +
                    "&grant_type=password",
                "application/x-www-form-urlencoded", "{}", "access_token"};
    Json login = Json::object();
    login["operationCode"] = Q_ParametrosIntegracao.FieldByName("OPERADOR").AsString();
    login["userCode"] = usuario;
    login["uuid"] = senha;
    const std::string envio = platform::net::ToJsonText(login);
    // The first value is the real body and the third its masked copy, the one meant for the log.
    return {envio, "application/json", MascaraSegredos(envio), "token"};
}

void TF_IntegracaoMonitoramentoViagens::RenovaToken(const std::string& ARecurso, double AIdAPI)
{
    const PedidoLogin login = MontaLogin();
    const double idApi = Q_ParametrosIntegracao.FieldByName("ID_INTEGRACAO_API").AsFloat();
    // Set before the request, so that a failure logged by Autenticacao carries this masked form
    // and not an older request.
    vJsonEnvio = login.registro;
    restResponse = {};
    // The login goes out without the credentials left by an earlier authentication.
    autenticador_ = {};
    const auto resposta =
        Executa("POST", Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(), login.corpo, login.contentType);
    const Json objeto = Objeto(resposta);
    const char* const membro = login.membroToken;
    // Executa lets answers below 500 through, so a refused login can arrive here as an ordinary
    // object. Without a non-empty text token it throws before anything is saved.
    if (!objeto.contains(membro) || !objeto[membro].is_string() || objeto[membro].get<std::string>().empty())
        throw std::runtime_error(resposta.body);
    const std::string recebido = objeto[membro].get<std::string>();
    Query grava("Q_GravaToken", "Data_Base");
    grava.SQL().SetStrings({
        "UPDATE TALVO_MAT.INTEGRACAO_API ",
        "   SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE_TOKEN ",
        " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API ",
    });
    grava.ParamByName("TOKEN").SetAsString(recebido);
    // DateTime counts in days, so 120 of a day's 1440 minutes means two hours from now. The
    // validity is set here and not taken from the answer.
    grava.ParamByName("VALIDADE_TOKEN").SetAsDateTime(platform::text::Now() + 120.0 / 1440.0);
    grava.ParamByName("ID_INTEGRACAO_API").SetAsFloat(idApi);
    grava.ExecSQL();
    accessToken = recebido;
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, static_cast<int>(resposta.status), Manifesto(), vJsonEnvio,
                          MascaraSegredos(resposta.body), "Atualização Token");
}

// Sends the request and keeps the answer in restResponse; the returned copy survives the next
// call. Status 500 and above throws, while other refusals, 4xx included, are returned for the
// caller to judge.
platform::net::HttpResponse TF_IntegracaoMonitoramentoViagens::Executa(const std::string& Metodo,
                                                                       const std::string& Url,
                                                                       const std::string& Corpo,
                                                                       const std::string& ContentType)
{
    // Emptied first, so that when sending fails the handlers see status 0 and not the previous
    // answer.
    restResponse = {};
    platform::net::HttpOptions opcoes;
    opcoes.followRedirects = true;
    opcoes.totalTimeout = std::chrono::seconds(30);
    opcoes.connectTimeout = std::chrono::seconds(30);
    platform::net::HttpRequest pedido;
    pedido.method = Metodo;
    pedido.url = Url;
    pedido.body = Corpo;
    pedido.auth = autenticador_;
    pedido.headers = {{"Content-Type", ContentType},
                      {"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
                      {"Accept-Charset", "UTF-8, *;q=0.8"}};
    if (Layout() == "T")
        pedido.headers.push_back({"X-App-Trafegus", platform::os::Settings::Current().Get("monitoramento", "app_trafegus", "")});
    platform::net::HttpClient cliente(opcoes);
    // Assigned before the status test, so a handler of the exception below still finds the status
    // and body here.
    restResponse = cliente.Send(pedido);
    if (restResponse.status >= 500)
        throw std::runtime_error(restResponse.body.empty() ? "HTTP " + std::to_string(restResponse.status)
                                                           : restResponse.body);
    return restResponse;
}

// Gives callers an object in which members can be looked up; other JSON, such as a list, throws
// with the raw body as the message.
Json TF_IntegracaoMonitoramentoViagens::Objeto(const platform::net::HttpResponse& Resposta) const
{
    Json objeto = platform::net::ParseJson(Resposta.body);
    if (!objeto.is_object())
        throw std::runtime_error(Resposta.body);
    return objeto;
}
