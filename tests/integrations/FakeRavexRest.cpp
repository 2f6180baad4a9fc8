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
    servidor_.Route("POST", kLogin, [this](const RecordedRequest& pedido) {
        {
            std::lock_guard lock(mutex_);
            if (!roteiro_.empty()) {
                ScriptedResponse roteirizada = roteiro_.front();
                roteiro_.pop_front();
                return roteirizada;
            }
        }
        return Login(pedido);
    });
}

void FakeRavexRest::Roteiro(std::vector<ScriptedResponse> respostas)
{
    std::lock_guard lock(mutex_);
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
    if (tipo.rfind("application/x-www-form-urlencoded", 0) != 0)
        return Resposta(400, Json{{"error", "unsupported_grant_type"}});
    if (pedido.FormField("grant_type").value_or("") != "password" ||
        pedido.FormField("username").value_or("") != usuario_ || pedido.FormField("password").value_or("") != senha_)
        return Resposta(400, Json{{"error", "invalid_grant"}});
    static std::atomic<int> emitidos{0};
    const std::string token = "rx-" + std::to_string(++emitidos) + "-" + std::to_string(servidor_.port());
    std::lock_guard lock(mutex_);
    ++logins_;
    tokens_.insert(token);
    return Resposta(200, Json{{"access_token", token}, {"token_type", "bearer"}, {"expires_in", 7199}});
}

}
