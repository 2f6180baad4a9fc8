/*
 * Hands out bearer tokens at the login and serves planner paths to calls that carry one. The
 * planner routes registered here all end in Planejado, which checks the token, prefers an answer
 * set with Responde and otherwise wraps the planned data. Rota and Cancelavel add such routes
 * while a test sets up, and the list of routes is read at each request. Planejado and Autorizado
 * lock mutex_ themselves, so callers must not hold it.
 */
#include "tests/integrations/FakeRavexRest.h"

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

}

FakeRavexRest::FakeRavexRest(std::string usuario, std::string senha)
    : usuario_(std::move(usuario)), senha_(std::move(senha))
{
    servidor_.Route("POST", kLogin, [this](const RecordedRequest& pedido) { return Login(pedido); });
    servidor_.Route("GET", kRotas, [this](const RecordedRequest& pedido) {
        // Copied under a lock that ends before Planejado, which takes the same mutex. Reading at
        // request time also shows routes added after construction.
        Json rotas;
        {
            std::lock_guard lock(mutex_);
            rotas = rotas_;
        }
        return Planejado(pedido, kRotas, rotas);
    });
}

namespace {

// Fills the first occurrence of the marker: kItens with "R7" for ":id_rota" gives
// "/api/roteirizacao/rotas/R7/itens". The marker must be in the template, otherwise replace
// throws.
std::string Caminho(std::string Molde, const std::string& Marcador, const std::string& Valor)
{
    Molde.replace(Molde.find(Marcador), Marcador.size(), Valor);
    return Molde;
}

}

ScriptedResponse FakeRavexRest::Planejado(const RecordedRequest& pedido, const std::string& caminho, const Json& dados)
{
    // The token comes first, so even an answer set with Responde is not given to a call without
    // one. Autorizado locks on its own and has to run before the lock below.
    if (!Autorizado(pedido))
        return Resposta(401, Json{{"message", "Authorization has been denied for this request."}});
    std::lock_guard lock(mutex_);
    // The key is method, space and filled path, as in "GET /api/roteirizacao/rotas". The answer
    // stays in the map and repeats until Desfaz removes it, unlike the login script, which is used
    // up.
    const auto propria = proprias_.find(pedido.method + " " + caminho);
    if (propria != proprias_.end())
        return propria->second;
    return Resposta(200, Json{{"success", true}, {"id", "rx-" + caminho}, {"data", dados}});
}

void FakeRavexRest::Rota(const std::string& id, const std::string& placa, double metros, const Json& pedidos)
{
    {
        std::lock_guard lock(mutex_);
        rotas_.push_back(Json{{"id", id}, {"distanciaAjustadaemMetros", metros}, {"veiculo", Json{{"Placa", placa}}}});
    }
    // The items are fixed at this point and captured by value; each order is wrapped in an object
    // under "pedido".
    Json itens = Json::array();
    for (const Json& p : pedidos)
        itens.push_back(Json{{"pedido", p}});
    const std::string caminho = Caminho(kItens, ":id_rota", id);
    servidor_.Route("GET", caminho, [this, caminho, itens](const RecordedRequest& pedido) {
        return Planejado(pedido, caminho, itens);
    });
}

// Registers no route: it takes effect only on a path that already goes through Planejado, given
// with its ids filled in. A second call for the same method and path replaces the first.
void FakeRavexRest::Responde(const std::string& metodo, const std::string& caminho, ScriptedResponse resposta)
{
    std::lock_guard lock(mutex_);
    proprias_[metodo + " " + caminho] = std::move(resposta);
}

void FakeRavexRest::Desfaz(const std::string& metodo, const std::string& caminho)
{
    std::lock_guard lock(mutex_);
    proprias_.erase(metodo + " " + caminho);
}

void FakeRavexRest::Cancelavel(const std::string& idRetorno)
{
    // One return can be cancelled as a route or by its orders, so both paths are registered with
    // the same answer.
    for (const char* molde : {kCancelaRota, kCancelaPedido}) {
        const std::string caminho = Caminho(molde, ":roteiro_integracao_ravex", idRetorno);
        servidor_.Route("PUT", caminho, [this, caminho, idRetorno](const RecordedRequest& pedido) {
            return Planejado(pedido, caminho, "Roteirização " + idRetorno + " cancelada");
        });
    }
}

void FakeRavexRest::Roteiro(std::vector<ScriptedResponse> respostas)
{
    std::lock_guard lock(mutex_);
    // Replaces the answers still queued; an empty list clears them.
    roteiro_.assign(respostas.begin(), respostas.end());
}

int FakeRavexRest::Logins() const
{
    std::lock_guard lock(mutex_);
    return logins_;
}

bool FakeRavexRest::Autorizado(const RecordedRequest& pedido) const
{
    const std::string bearer = "Bearer ";
    const std::string autorizacao = pedido.Header("Authorization").value_or("");
    std::lock_guard lock(mutex_);
    return autorizacao.rfind(bearer, 0) == 0 && tokens_.count(autorizacao.substr(bearer.size())) > 0;
}

ScriptedResponse FakeRavexRest::Login(const RecordedRequest& pedido)
{
    const std::string tipo = pedido.Header("Content-Type").value_or("");
    // Any failure here is a 400 with an OAuth error code, not a 401: first the content type, then
    // the grant and the account together.
    if (tipo.rfind("application/x-www-form-urlencoded", 0) != 0)
        return Resposta(400, Json{{"error", "unsupported_grant_type"}});
    if (pedido.FormField("grant_type").value_or("") != "password" ||
        pedido.FormField("username").value_or("") != usuario_ || pedido.FormField("password").value_or("") != senha_)
        return Resposta(400, Json{{"error", "invalid_grant"}});
    static std::atomic<int> emitidos{0};
    // The number is drawn before the script is looked at, so a scripted login leaves a gap. Its
    // token is never stored, and Logins does not count it.
    const std::string token = "rx-" + std::to_string(++emitidos) + "-" + std::to_string(servidor_.port());
    std::lock_guard lock(mutex_);
    // A scripted answer goes only to a login the platform takes.
    if (!roteiro_.empty()) {
        ScriptedResponse roteirizada = roteiro_.front();
        roteiro_.pop_front();
        return roteirizada;
    }
    ++logins_;
    tokens_.insert(token);
    // expires_in is only reported: Autorizado looks for the token in the set and does not consider
    // its age.
    return Resposta(200, Json{{"access_token", token}, {"token_type", "bearer"}, {"expires_in", 7199}});
}

}
