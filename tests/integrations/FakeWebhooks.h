#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The integration console's webhook API of our own on 127.0.0.1: each resource accepts what the
// account posts with the contract's answer, unless answers are scripted for its next calls.
namespace integrations::testing {

// A call as the fake keeps it: never the password.
struct ChamadaWebhook {
    std::string metodo;
    std::string caminho;
    std::string corpo;
    std::string usuario;
    bool contaValida = false;
};

class FakeWebhooks {
public:
    FakeWebhooks(std::string usuario, std::string senha);
    // Over HTTPS with the certificate given (a self-signed one the client must refuse).
    FakeWebhooks(std::string usuario, std::string senha, const platform::net::testing::TlsFiles& tls);

    std::string Url() const { return servidor_->BaseUrl(); }
    int Porta() const { return servidor_->port(); }

    // A resource path ("/hooks/reclassificacao") the API answers on.
    void Recurso(const std::string& caminho);
    // The answers of the resource's next calls, in order; then the contract's acceptance again.
    void Roteiro(const std::string& caminho, std::vector<platform::net::testing::ScriptedResponse> respostas);
    std::vector<ChamadaWebhook> Chamadas() const;

private:
    platform::net::testing::ScriptedResponse Responde(const platform::net::testing::RecordedRequest& pedido);

    std::string usuario_;
    std::string senha_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<platform::net::testing::ScriptedResponse>> roteiros_;
    std::vector<ChamadaWebhook> chamadas_;
    std::unique_ptr<platform::net::testing::LoopbackHttpServer> servidor_;
};

// A port of 127.0.0.1 nothing listens on.
int PortaFechada();

}
