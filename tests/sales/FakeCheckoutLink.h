#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <atomic>
#include <string>

namespace sales::testing {

// The card-checkout service of our own on 127.0.0.1: a token for the demo client, payment links
// "lnk-1", "lnk-2", ... with their withdrawal and payments, the payment of link "lnk-N" being
// checkout order "ord-N" with its void; every request is recorded.
class FakeCheckoutLink {
public:
    static constexpr const char* kClientId = "talvo-demo";
    static constexpr const char* kClientSecret = "segredo-demo";

    FakeCheckoutLink() : FakeCheckoutLink(kClientId, kClientSecret) {}
    // A service that gives its token only to this client.
    FakeCheckoutLink(const std::string& ClientId, const std::string& ClientSecret);
    std::string BaseUrl() const { return servidor.BaseUrl(); }
    // The next link creation answers with this instead of a link.
    void FalhaCriacao(platform::net::testing::ScriptedResponse Resposta);
    // Every void of a checkout order answers this instead of its cancellation.
    void FalhaCancelamento(platform::net::testing::ScriptedResponse Resposta);

    platform::net::testing::LoopbackHttpServer servidor;

private:
    std::atomic<int> links_{0};
};

}
