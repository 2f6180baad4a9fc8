/*
 * Serves the provider's paths through one wrapper, Responde, which checks the token and the
 * content type, then hands out a scripted answer if one is queued, and only then calls the path's
 * own handler. Login fills the token set that Autorizado consults for the other paths. The release
 * and reversal handlers share a counter per route, so what a query answers depends on the calls
 * before it. Handlers and accessors share this state under mutex_.
 */
#include "tests/integrations/FakePathFind.h"

#include "platform/net/Json.h"

#include <atomic>

namespace integrations::testing {

using platform::net::Json;
using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace {

ScriptedResponse Resposta(int status, const Json& corpo)
{
    return {status, {}, platform::net::ToJsonText(corpo), "application/json"};
}

ScriptedResponse Erro(int status, const std::string& mensagem)
{
    return Resposta(status, Json{{"error", mensagem}});
}

}

// The handlers capture this. servidor_ is the last member, so it is built after the state they use
// and destroyed before it; keep it last.
FakePathFind::FakePathFind(std::string operador, std::string usuario, std::string uuid)
    : operador_(std::move(operador)), usuario_(std::move(usuario)), uuid_(std::move(uuid))
{
    Responde(kLogin, [this](const RecordedRequest& p) { return Login(p); });
    Responde(kCarregamento, [this](const RecordedRequest& p) { return Carregamento(p); });
}

void FakePathFind::Responde(const std::string& caminho, std::function<ScriptedResponse(const RecordedRequest&)> resposta)
{
    // The order of the checks decides what uses up a script: a call refused with 401 or 415 leaves
    // the queue untouched. Path and handler are captured by value because they outlive this call.
    servidor_.Route("*", caminho, [this, caminho, resposta](const RecordedRequest& pedido) {
        // Past the login, the platform answers nothing, scripted or not, to a call without a token it issued.
        if (caminho != kLogin && !Autorizado(pedido))
            return Erro(401, "Unauthorized");
        // A body it reads is JSON, sent as application/json.
        if (pedido.method != "GET" && pedido.Header("Content-Type").value_or("").rfind("application/json", 0) != 0)
            return Erro(415, "Unsupported Media Type");
        {
            // The lock ends with this block, before the handler runs: the handlers lock the same
            // mutex, which is not recursive, and would deadlock.
            std::lock_guard lock(mutex_);
            if (auto& fila = roteiros_[caminho]; !fila.empty()) {
                // A scripted answer skips the handler with all its effects: a scripted login
                // issues no token and is not counted, a scripted release does not mark the route.
                ScriptedResponse roteirizada = fila.front();
                fila.pop_front();
                return roteirizada;
            }
        }
        return resposta(pedido);
    });
}

void FakePathFind::Rota(const std::string& idRoute)
{
    Responde("/routes/" + idRoute + "/release",
             [this, idRoute](const RecordedRequest& p) { return Liberacao(idRoute, p); });
    Responde("/routes/" + idRoute + "/revert",
             [this, idRoute](const RecordedRequest&) { return Reversao(idRoute); });
}

void FakePathFind::Roteiro(const std::string& caminho, std::vector<ScriptedResponse> respostas)
{
    std::lock_guard lock(mutex_);
    // Replaces whatever was still queued for the path, so an empty list clears its script.
    roteiros_[caminho].assign(respostas.begin(), respostas.end());
}

int FakePathFind::Logins() const
{
    std::lock_guard lock(mutex_);
    return logins_;
}

bool FakePathFind::Autorizado(const RecordedRequest& pedido) const
{
    const std::string bearer = "Bearer ";
    const std::string autorizacao = pedido.Header("Authorization").value_or("");
    std::lock_guard lock(mutex_);
    // A missing header has become an empty text and fails the prefix test, which also guards the
    // substr after it.
    return autorizacao.rfind(bearer, 0) == 0 && tokens_.count(autorizacao.substr(bearer.size())) > 0;
}

ScriptedResponse FakePathFind::Login(const RecordedRequest& pedido)
{
    Json conta;
    try {
        conta = platform::net::ParseJson(pedido.body);
    } catch (const std::exception&) {
        return Erro(400, "Invalid body");
    }
    // Readable JSON that is not an object, or holds other credentials, gets 401; a body that does
    // not parse has already got 400.
    if (!conta.is_object() || conta.value("operationCode", "") != operador_ || conta.value("userCode", "") != usuario_ ||
        conta.value("uuid", "") != uuid_)
        return Erro(401, "Invalid credentials");
    // Shared by all instances in the process, while tokens_ belongs to one: a token from one fake
    // is unknown to another. The third login of the process on port 50123 gets "pf-3-50123".
    static std::atomic<int> emitidos{0};
    const std::string token = "pf-" + std::to_string(++emitidos) + "-" + std::to_string(servidor_.port());
    std::lock_guard lock(mutex_);
    ++logins_;
    tokens_.insert(token);
    return Resposta(200, Json{{"token", token}});
}

ScriptedResponse FakePathFind::Carregamento(const RecordedRequest& pedido)
{
    Json rotas;
    try {
        rotas = platform::net::ParseJson(pedido.body);
    } catch (const std::exception&) {
        return Erro(400, "Invalid body");
    }
    if (!rotas.is_array() || rotas.empty())
        return Erro(400, "A list of routes is expected");
    // One bad route refuses the whole list. Each field is tested for presence before its type is
    // read; an empty pois array passes.
    for (const auto& rota : rotas)
        if (!rota.is_object() || !rota.contains("idRoute") || !rota["idRoute"].is_string() || !rota.contains("pois") ||
            !rota["pois"].is_array())
            return Erro(400, "Each route needs idRoute and pois");
    return Resposta(200, Json{{"message", "Loading confirmed"}});
}

// A GET only queries, any other method asks for the release. The request itself answers PENDING,
// and the next GET answers DONE; a GET before any request answers PENDING.
ScriptedResponse FakePathFind::Liberacao(const std::string& idRoute, const RecordedRequest& pedido)
{
    std::lock_guard lock(mutex_);
    if (pedido.method == "GET")
        return Resposta(200, Json{{"idRoute", idRoute}, {"status", liberacoes_[idRoute] > 0 ? "DONE" : "PENDING"}});
    ++liberacoes_[idRoute];
    return Resposta(202, Json{{"idRoute", idRoute}, {"status", "PENDING"}});
}

ScriptedResponse FakePathFind::Reversao(const std::string& idRoute)
{
    std::lock_guard lock(mutex_);
    if (liberacoes_[idRoute] == 0)
        return Resposta(409, Json{{"idRoute", idRoute}, {"status", "NOT_RELEASED"}});
    // Resets the count instead of lowering it, so one reversal undoes repeated releases. A second
    // reversal then gets 409, and a query reads PENDING again.
    liberacoes_[idRoute] = 0;
    return Resposta(200, Json{{"idRoute", idRoute}, {"status", "REVERTED"}});
}

}
