/*
 * Answers webhook posts over a loopback HTTP or HTTPS server and keeps a record of every call it
 * answers. Recurso and Roteiro route a path to Responde, which records the call, checks the
 * account, then the content type, and only then takes the path's next scripted answer or falls
 * back to acceptance. Scripts and recorded calls are shared between the test and the request
 * handler, so both are touched under mutex_. PortaFechada stands apart and gives tests an address
 * where connecting fails.
 */
#include "tests/integrations/FakeWebhooks.h"

#include "platform/net/Base64.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace integrations::testing {

using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

FakeWebhooks::FakeWebhooks(std::string usuario, std::string senha)
    : usuario_(std::move(usuario)), senha_(std::move(senha)),
      servidor_(std::make_unique<platform::net::testing::LoopbackHttpServer>())
{
}

FakeWebhooks::FakeWebhooks(std::string usuario, std::string senha, const platform::net::testing::TlsFiles& tls)
    : usuario_(std::move(usuario)), senha_(std::move(senha)),
      servidor_(std::make_unique<platform::net::testing::LoopbackHttpServer>(tls))
{
}

void FakeWebhooks::Recurso(const std::string& caminho)
{
    // The handler captures this, so the object must stay where it is while the server runs.
    // servidor_ is the last member declared and so the first destroyed, before the queues and
    // mutex the handler uses.
    servidor_->Route("*", caminho, [this](const RecordedRequest& pedido) { return Responde(pedido); });
}

void FakeWebhooks::Roteiro(const std::string& caminho, std::vector<ScriptedResponse> respostas)
{
    // Routing comes before the lock, so mutex_ is not held during the call into the server.
    Recurso(caminho);
    std::lock_guard lock(mutex_);
    auto& fila = roteiros_[caminho];
    // assign replaces the queue: answers left over from an earlier script for this path are
    // dropped.
    fila.assign(respostas.begin(), respostas.end());
}

std::vector<ChamadaWebhook> FakeWebhooks::Chamadas() const
{
    std::lock_guard lock(mutex_);
    return chamadas_;
}

ScriptedResponse FakeWebhooks::Responde(const RecordedRequest& pedido)
{
    ChamadaWebhook chamada{pedido.method, pedido.path, pedido.body, {}, false};
    const std::string basic = "Basic ";
    const std::string autorizacao = pedido.Header("Authorization").value_or("");
    if (autorizacao.rfind(basic, 0) == 0) {
        const std::string conta = platform::net::Base64Decode(autorizacao.substr(basic.size()));
        const auto separador = conta.find(':');
        chamada.usuario = conta.substr(0, separador);
        // The split is at the first colon, so a password may contain colons: "ana:a:b" gives user
        // "ana" and password "a:b". Without a colon the whole text becomes the user and the
        // account is invalid.
        chamada.contaValida = separador != std::string::npos && chamada.usuario == usuario_ &&
                              conta.substr(separador + 1) == senha_;
    }
    std::lock_guard lock(mutex_);
    // Recording comes before the checks, so refused calls show up in Chamadas too. A refused call
    // returns before the queue is read and uses up no scripted answer.
    chamadas_.push_back(chamada);
    // The webhook refuses a wrong account and a body that is not JSON before any answer of its own.
    if (!chamada.contaValida)
        return {401, {}, "{\"status\":\"Erro\",\"message\":\"Usuário ou senha inválidos\"}", "application/json"};
    // Only the prefix is compared, so "application/json; charset=utf-8" passes as well.
    if (pedido.Header("Content-Type").value_or("").rfind("application/json", 0) != 0)
        return {415, {}, "{\"status\":\"Erro\",\"message\":\"Conteúdo não é JSON\"}", "application/json"};
    if (auto& fila = roteiros_[pedido.path]; !fila.empty()) {
        ScriptedResponse resposta = fila.front();
        fila.pop_front();
        return resposta;
    }
    return {200, {}, "{\"status\":\"OK\",\"message\":\"Reclassificação recebida\"}", "application/json"};
}

int PortaFechada()
{
    const int soquete = socket(AF_INET, SOCK_STREAM, 0);
    if (soquete < 0)
        throw std::runtime_error("no socket for a closed port");
    // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname then
    // reads which. The socket never listens.
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    bind(soquete, reinterpret_cast<sockaddr*>(&endereco), tamanho);
    getsockname(soquete, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    close(soquete);
    return ntohs(endereco.sin_port);
}

}
