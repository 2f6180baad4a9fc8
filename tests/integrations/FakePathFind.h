#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The trip-monitoring provider of layout "P" of our own on 127.0.0.1: a JSON login that hands out
// bearer tokens, the loading confirmation of a route's points, and per route its release (asked,
// then done when queried) and reversal. Scripted answers replace a path's next answers.
namespace integrations::testing {

class FakePathFind {
public:
    static constexpr const char* kLogin = "/auth/login";
    static constexpr const char* kCarregamento = "/routes/loading";

    FakePathFind(std::string operador, std::string usuario, std::string uuid);

    std::string Url() const { return servidor_.BaseUrl(); }
    // The release "/routes/<id>/release" and reversal "/routes/<id>/revert" of a route.
    void Rota(const std::string& idRoute);
    void Roteiro(const std::string& caminho, std::vector<platform::net::testing::ScriptedResponse> respostas);
    std::vector<platform::net::testing::RecordedRequest> Pedidos() const { return servidor_.Requests(); }
    int Logins() const;

private:
    platform::net::testing::ScriptedResponse Login(const platform::net::testing::RecordedRequest& pedido);
    platform::net::testing::ScriptedResponse Carregamento(const platform::net::testing::RecordedRequest& pedido);
    platform::net::testing::ScriptedResponse Liberacao(const std::string& idRoute,
                                                       const platform::net::testing::RecordedRequest& pedido);
    platform::net::testing::ScriptedResponse Reversao(const std::string& idRoute);
    bool Autorizado(const platform::net::testing::RecordedRequest& pedido) const;
    // The scripted answer of the path, or the handler's own.
    void Responde(const std::string& caminho,
                  std::function<platform::net::testing::ScriptedResponse(const platform::net::testing::RecordedRequest&)>
                      resposta);

    std::string operador_, usuario_, uuid_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<platform::net::testing::ScriptedResponse>> roteiros_;
    std::set<std::string> tokens_;
    std::map<std::string, int> liberacoes_;
    int logins_ = 0;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
