/*
 * Plays the card checkout service over HTTP with scripted replies: it issues a token, creates and
 * serves payment links, and reports, captures and voids their payments. The constructor registers
 * the routes with their normal replies, using the same methods that set a different status or a
 * failure. A client first gets the token with its credentials and then sends it as bearer on the
 * other routes. Link N is tied to order N throughout, as lnk-1 and ord-1, and a counter gives each
 * created link its number.
 */
#include "tests/sales/FakeCheckoutLink.h"

#include "platform/net/Base64.h"
#include "platform/net/Json.h"

#include <optional>

namespace sales::testing {

using platform::net::testing::RecordedRequest;
using platform::net::testing::RouteHandler;
using platform::net::testing::ScriptedResponse;

namespace {

// Routes exist for links 1 to 9 only. The creation counter has no such limit, so a test that needs
// more links has to raise this number.
constexpr int kLinks = 9;

ScriptedResponse Json(std::string Corpo, int Status = 200)
{
    ScriptedResponse r;
    r.status = Status;
    r.body = std::move(Corpo);
    r.contentType = "application/json";
    return r;
}

// The service reads every request as a JSON object sent as "application/json" (a GET may carry none);
// the refusal of one that is not, or none.
std::optional<ScriptedResponse> RecusaCorpo(const RecordedRequest& Pedido)
{
    // Matching only the start accepts a charset after the type. A missing header counts as empty
    // and gets 415, for a GET without a body as well.
    if (Pedido.Header("Content-Type").value_or("").rfind("application/json", 0) != 0)
        return Json("{\"error\":\"unsupported_media_type\"}", 415);
    if (Pedido.method == "GET" && Pedido.body.empty())
        return std::nullopt;
    try {
        // Text that does not parse and valid JSON that is not an object, such as [1], both end in
        // the 400 below.
        if (platform::net::ParseJson(Pedido.body).is_object())
            return std::nullopt;
    } catch (const std::exception&) {
    }
    return Json("{\"error\":\"invalid_body\"}", 400);
}

// A route that answers only the bearer of the service's token.
RouteHandler Autorizado(RouteHandler Rota)
{
    // The token is checked before the body, so a request wrong in both gets 401. The wrapped route
    // runs only when both checks pass.
    return [Rota = std::move(Rota)](const RecordedRequest& pedido) {
        if (pedido.Header("Authorization").value_or("") != std::string("Bearer ") + FakeCheckoutLink::kToken)
            return Json("{\"error\":\"unauthorized\"}", 401);
        if (auto recusa = RecusaCorpo(pedido))
            return *recusa;
        return Rota(pedido);
    };
}

// The price is fixed and does not follow the request that created the link.
std::string Link(const std::string& Id)
{
    return "{\"id\":\"" + Id + "\",\"shortUrl\":\"http://127.0.0.1/p/" + Id +
           "\",\"price\":200000,\"expirationDate\":\"2030-01-31T23:59:59\"}";
}

// Makes an SQL string literal, doubling each apostrophe: d'Or becomes 'd''Or'.
std::string Aspas(const std::string& Texto)
{
    std::string sql = "'";
    for (char c : Texto)
        sql += c == '\'' ? std::string("''") : std::string(1, c);
    return sql + "'";
}

}

// Pairs each resource name with its path. Several names share a path because the calls differ in
// method or in what follows it. The list is built once, so the returned reference stays valid.
const std::vector<std::pair<const char*, const char*>>& FakeCheckoutLink::Recursos()
{
    static const std::vector<std::pair<const char*, const char*>> recursos = {
        {"Token", "oauth2/token"},
        {"CriarLinkPagamento", "links"},
        {"AtualizarLinkPagamento", "links"},
        {"ConsultarLinkPagamento", "links"},
        {"ExcluirLinkPagamento", "links"},
        {"ConsultarPagamentoIDLink", "links"},
        {"ConsultarPagamentoCheckoutOrderNumber", "orders"},
        {"CapturarTransacao", "orders"},
        {"CancelarTransacao", "orders"},
    };
    return recursos;
}

// Returns the statements that register this service in the database, the API row first because the
// resource rows refer to it. The slash is added to the address since the paths have none in front.
std::vector<std::string> FakeCheckoutLink::RegistroApi(int IdApi) const
{
    const std::string id = std::to_string(IdApi);
    std::vector<std::string> comandos = {
        "INSERT INTO TALVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) VALUES (" + id +
        ", 'Checkout Cartão', " + Aspas(BaseUrl() + "/") + ", " + Aspas(cliente_) + ", " + Aspas(segredo_) + ")"};
    int n = 0;
    for (const auto& [nome, caminho] : Recursos())
        comandos.push_back("INSERT INTO TALVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                           "NOME_RECURSO, STORED_PROCEDURE) VALUES (" +
                           std::to_string(IdApi * 100 + ++n) + ", " + id + ", '" + nome + "', '" + caminho + "')");
    return comandos;
}

FakeCheckoutLink::FakeCheckoutLink(const std::string& ClientId, const std::string& ClientSecret)
    : cliente_(ClientId), segredo_(ClientSecret)
{
    // HTTP Basic credentials are the Base64 of id, colon and secret. The route keeps its own copy,
    // as this local is gone when requests arrive.
    const std::string esperado = "Basic " + platform::net::Base64Encode(ClientId + ":" + ClientSecret);
    servidor.Route("POST", "/oauth2/token", [esperado](const RecordedRequest& pedido) {
        if (pedido.Header("Authorization").value_or("") != esperado)
            return Json("{\"error\":\"invalid_client\"}", 401);
        if (auto recusa = RecusaCorpo(pedido))
            return *recusa;
        return Json(std::string("{\"access_token\":\"") + kToken + "\",\"token_type\":\"Bearer\",\"expires_in\":1200}");
    });
    // An empty response means no failure, so this sets up normal link creation.
    FalhaCriacao({});
    for (int i = 1; i <= kLinks; ++i) {
        const std::string id = "lnk-" + std::to_string(i);
        servidor.Route("DELETE", "/links/" + id, Autorizado([](const RecordedRequest&) { return Json("", 204); }));
        servidor.Route("GET", "/links/" + id, Autorizado([id](const RecordedRequest&) { return Json(Link(id)); }));
        servidor.Route("PUT", "/links/" + id, Autorizado([id](const RecordedRequest&) { return Json(Link(id)); }));
        StatusPagamento(i, "Authorized");
        StatusCaptura(i, 2);
    }
    FalhaCancelamento({});
}

// Sets the status in both places a client can read it, the link's payment list and the order
// itself, so the two agree.
void FakeCheckoutLink::StatusPagamento(int N, const std::string& Status)
{
    const std::string numero = std::to_string(N);
    PagamentosLink(N, Json("{\"linkId\":\"lnk-" + numero + "\",\"orders\":[{\"orderNumber\":\"ord-" + numero +
                           "\",\"createdDate\":\"2026-12-16T10:00:00\",\"payment\":{\"price\":200000,"
                           "\"numberOfPayments\":1,\"createdDate\":\"2026-12-16T10:05:00\",\"status\":\"" +
                           Status + "\"}}]}"));
    servidor.Route("GET", "/orders/ord-" + numero,
                   Autorizado([Status](const RecordedRequest&) {
                       return Json("{\"cart\":{\"items\":[{\"name\":\"Pedido\",\"unitPrice\":200000}]},"
                                   "\"payment\":{\"status\":\"" + Status +
                                   "\",\"createdDate\":\"2026-12-16T10:05:00\",\"finishedDate\":\"2026-12-16T10:06:00\","
                                   "\"authorizationCode\":\"AUT123\",\"brand\":\"Visa\"}}");
                   }));
}

// Replaces the whole reply for one link's payments, which also allows an error or a malformed
// answer.
void FakeCheckoutLink::PagamentosLink(int N, ScriptedResponse Resposta)
{
    servidor.Route("GET", "/links/lnk-" + std::to_string(N) + "/payments",
                   Autorizado([Resposta](const RecordedRequest&) { return Resposta; }));
}

// The number goes into the JSON body; the HTTP status stays 200.
void FakeCheckoutLink::StatusCaptura(int N, int Status)
{
    servidor.Route("PUT", "/orders/ord-" + std::to_string(N) + "/capture",
                   Autorizado([Status](const RecordedRequest&) {
                       return Json("{\"status\":" + std::to_string(Status) + "}");
                   }));
}

void FakeCheckoutLink::FalhaCancelamento(ScriptedResponse Resposta)
{
    // A response left at its defaults restores the normal void reply with status 5 on every order.
    const bool falha = Resposta.status != 200 || !Resposta.body.empty();
    for (int i = 1; i <= kLinks; ++i)
        servidor.Route("PUT", "/orders/ord-" + std::to_string(i) + "/void",
                       Autorizado([falha, Resposta](const RecordedRequest&) {
                           return falha ? Resposta : Json("{\"status\":5}");
                       }));
}

void FakeCheckoutLink::FalhaCriacao(ScriptedResponse Resposta)
{
    // A delay alone also counts here, so a slow answer can be scripted without a body or an error
    // status.
    const bool falha = Resposta.status != 200 || !Resposta.body.empty() || Resposta.delay.count() > 0;
    servidor.Route("POST", "/links", Autorizado([this, falha, Resposta](const RecordedRequest&) {
                       if (falha)
                           return Resposta;
                       // The counter moves only when a link is really created, so a failed attempt
                       // uses up no number. It belongs to the object, which must therefore outlive
                       // the requests.
                       return Json(Link("lnk-" + std::to_string(++links_)), 201);
                   }));
}

}
