#include "tests/sales/FakeCheckoutLink.h"

#include "platform/net/Base64.h"

namespace sales::testing {

using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace {

ScriptedResponse Json(std::string Corpo, int Status = 200)
{
    ScriptedResponse r;
    r.status = Status;
    r.body = std::move(Corpo);
    r.contentType = "application/json";
    return r;
}

}

FakeCheckoutLink::FakeCheckoutLink(const std::string& ClientId, const std::string& ClientSecret)
{
    const std::string esperado = "Basic " + platform::net::Base64Encode(ClientId + ":" + ClientSecret);
    servidor.Route("POST", "/oauth2/token", [esperado](const RecordedRequest& pedido) {
        if (pedido.Header("Authorization").value_or("") != esperado ||
            pedido.FormField("grant_type").value_or("") != "client_credentials")
            return Json("{\"error\":\"invalid_client\"}", 401);
        return Json("{\"access_token\":\"token-demo\",\"token_type\":\"Bearer\",\"expires_in\":1200}");
    });
    FalhaCriacao({});
    for (int i = 1; i <= 9; ++i) {
        const std::string id = "lnk-" + std::to_string(i);
        servidor.Route("DELETE", "/links/" + id, Json("", 204));
        servidor.Route("GET", "/links/" + id + "/payments",
                       Json("{\"linkId\":\"" + id + "\",\"orders\":[{\"orderNumber\":\"ord-" + std::to_string(i) +
                            "\",\"payment\":{\"status\":7}}]}"));
    }
    FalhaCancelamento({});
}

void FakeCheckoutLink::FalhaCancelamento(ScriptedResponse Resposta)
{
    const bool falha = Resposta.status != 200 || !Resposta.body.empty();
    for (int i = 1; i <= 9; ++i)
        servidor.Route("PUT", "/orders/ord-" + std::to_string(i) + "/void", [falha, Resposta](const RecordedRequest& pedido) {
            if (pedido.Header("Authorization").value_or("") != "Bearer token-demo")
                return Json("{\"error\":\"unauthorized\"}", 401);
            return falha ? Resposta : Json("{\"status\":5}");
        });
}

void FakeCheckoutLink::FalhaCriacao(ScriptedResponse Resposta)
{
    const bool falha = Resposta.status != 200 || !Resposta.body.empty() || Resposta.delay.count() > 0;
    servidor.Route("POST", "/links", [this, falha, Resposta](const RecordedRequest& pedido) {
        if (pedido.Header("Authorization").value_or("") != "Bearer token-demo")
            return Json("{\"error\":\"unauthorized\"}", 401);
        if (falha)
            return Resposta;
        const std::string id = "lnk-" + std::to_string(++links_);
        return Json("{\"id\":\"" + id + "\",\"shortUrl\":\"http://127.0.0.1/p/" + id +
                    "\",\"price\":200000,\"expirationDate\":\"2030-01-31T23:59:59\"}",
                    201);
    });
}

}
