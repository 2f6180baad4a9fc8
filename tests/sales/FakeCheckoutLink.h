#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace sales::testing {

// The card-checkout service of our own on 127.0.0.1: a token for the demo client, payment links
// "lnk-1", "lnk-2", ... with their update, reading, withdrawal and payments, the payment of link
// "lnk-N" being checkout order "ord-N" with its reading, capture and void; every request is
// recorded.
class FakeCheckoutLink {
public:
    static constexpr const char* kClientId = "talvo-demo";
    static constexpr const char* kClientSecret = "segredo-demo";
    static constexpr const char* kToken = "token-demo";

    FakeCheckoutLink() : FakeCheckoutLink(kClientId, kClientSecret) {}
    // A service that gives its token only to this client.
    FakeCheckoutLink(const std::string& ClientId, const std::string& ClientSecret);
    std::string BaseUrl() const { return servidor.BaseUrl(); }
    // The registry's resources of the checkout API: name and service path.
    static const std::vector<std::pair<const char*, const char*>>& Recursos();
    // The statements that register this service as API IdApi with the client's credentials.
    std::vector<std::string> RegistroApi(int IdApi) const;

    // The next link creation answers with this instead of a link.
    void FalhaCriacao(platform::net::testing::ScriptedResponse Resposta);
    // Every void of a checkout order answers this instead of its cancellation.
    void FalhaCancelamento(platform::net::testing::ScriptedResponse Resposta);
    // The payments of link "lnk-N" and the reading of order "ord-N" answer this status text.
    void StatusPagamento(int N, const std::string& Status);
    // The payments of link "lnk-N" answer this instead.
    void PagamentosLink(int N, platform::net::testing::ScriptedResponse Resposta);
    // A capture of order "ord-N" answers this transaction status.
    void StatusCaptura(int N, int Status);

    platform::net::testing::LoopbackHttpServer servidor;

private:
    std::string cliente_, segredo_;
    std::atomic<int> links_{0};
};

}
