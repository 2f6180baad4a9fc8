#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The Ravex trip-monitoring service of our own on 127.0.0.1 (SOAP 1.1 at "/sivirafull/Service.asmx"):
// one login, any other refused; the import numbers each trip from 4711 on, the cancel cancels a
// numbered trip and refuses any other. Scripted answers replace an operation's next answers to calls
// the service takes: text/xml, the operation's element in its namespace and the login.
namespace integrations::testing {

class FakeRavex {
public:
    static constexpr const char* kCaminho = "/sivirafull/Service.asmx";

    // The service's namespace, its login and password.
    FakeRavex(std::string ns, std::string login, std::string senha);

    std::string Url() const { return servidor_.Url(kCaminho); }
    void Roteiro(const std::string& operacao, std::vector<platform::net::testing::ScriptedResponse> respostas);
    std::vector<platform::net::testing::RecordedRequest> Pedidos() const { return servidor_.Requests(); }
    // The trips by number: their identifier, and "C" once cancelled.
    std::map<int, std::string> Viagens() const;

    // An answer body of the operation with the Retorno's members, and a SOAP fault.
    std::string Resposta(const std::string& operacao, int id, const std::string& mensagem) const;
    static std::string Falha(const std::string& texto);

private:
    using Saida = platform::net::testing::ScriptedResponse;
    Saida Atende(const platform::net::testing::RecordedRequest& pedido);

    std::string ns_;
    std::string login_;
    std::string senha_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Saida>> roteiros_;
    std::map<int, std::string> viagens_;
    int proximo_ = 4711;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
