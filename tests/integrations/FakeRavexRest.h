#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The REST login of the trip-monitoring provider of layout "X" of our own on 127.0.0.1: a form
// login with the password grant that hands out bearer tokens. Scripted answers replace its next ones.
namespace integrations::testing {

class FakeRavexRest {
public:
    static constexpr const char* kLogin = "/token";

    FakeRavexRest(std::string usuario, std::string senha);

    std::string Url() const { return servidor_.BaseUrl(); }
    void Roteiro(std::vector<platform::net::testing::ScriptedResponse> respostas);
    std::vector<platform::net::testing::RecordedRequest> Pedidos() const { return servidor_.Requests(); }
    int Logins() const;
    bool Autorizado(const platform::net::testing::RecordedRequest& pedido) const;

private:
    platform::net::testing::ScriptedResponse Login(const platform::net::testing::RecordedRequest& pedido);

    std::string usuario_, senha_;
    mutable std::mutex mutex_;
    std::deque<platform::net::testing::ScriptedResponse> roteiro_;
    std::set<std::string> tokens_;
    int logins_ = 0;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
