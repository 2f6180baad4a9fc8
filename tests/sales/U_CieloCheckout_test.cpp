/*
 * Runs the card checkout operations and their HTTP connector against a scripted server and a test
 * database. Results are judged by the returned text, the requests the server recorded, and the
 * rows of the order and its card history. The fixture prepares settings, API 7, a charge kind and
 * order 1 with link lnk-1. A test then changes rows or routes, runs an operation through Chama()
 * and reads back with Pedidos(), Cartao() and Historico(). Rows and routes must be in place before
 * the call, since the outcome follows from them.
 */
#include "tests/sales/FakeCheckoutLink.h"
#include "tests/sales/PedidoFixture.h"

#include "integrations/CorvinelCheckout_API_Conn.h"
#include "platform/net/Json.h"
#include "platform/os/Settings.h"
#include "sales/U_CieloCheckout.h"

#include <filesystem>
#include <fstream>
#include <regex>

using platform::net::testing::ScriptedResponse;
using platform::text::Variant;

namespace {

// Headers are left to the caller: the redirect test adds its Location afterwards. An empty body is
// allowed and matters, because the connector's error text quotes the body.
ScriptedResponse Resposta(int Status, std::string Corpo)
{
    ScriptedResponse r;
    r.status = Status;
    r.body = std::move(Corpo);
    r.contentType = "application/json";
    return r;
}

}

// Order 1 of 20 kg of picanha at 100,00, charged through the checkout API 7.
class CheckoutTest : public DigitacaoPedidoTest {
protected:
    // The base fixture goes first because the inserts below need its database. The order comes
    // last, as its charge kind 9 has to lead to API 7.
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        std::filesystem::create_directories(pasta);
        // The stream is a temporary that is destroyed at the semicolon, which flushes and closes
        // the file before Settings is given its path.
        std::ofstream(pasta / "talvo.ini") << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({pasta / "talvo.ini"}));
        for (const auto& comando : fake.RegistroApi(7))
            db->Execute(comando);
        // Charge kind 9 is what ties an order to API 7. With TIPO_INTEGRACAO_API at 0 instead of 1
        // the link creation refuses the order.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9},
                                                 {"DESCRICAO", "Cartão"},
                                                 {"TIPO", "CT"},
                                                 {"TIPO_INTEGRACAO_API", 1},
                                                 {"ID_INTEGRACAO_API", 7}});
        Pedido(1, "A", 1);
        // There is no WHERE because order 1 is the sole order at this point. ORDER_NUMBER_LINK
        // stays null, so Cartao() shows '-' there until a test or an answer fills it.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 9, ID_LINK = 'lnk-1', CARTAO_SITUACAO = 'P'");
        Item(1, 11, 20, 100);
    }
    void TearDown() override
    {
        // The current settings are process-wide, so they are put back to empty ones before the
        // folder of talvo.ini is removed; otherwise the next test would start with settings naming
        // a deleted file.
        platform::os::Settings::SetCurrent(platform::os::Settings());
        std::filesystem::remove_all(pasta);
        DigitacaoPedidoTest::TearDown();
    }
    // What was sent to the checkout, but the token requests.
    std::vector<std::string> Pedidos()
    {
        // Token requests are left out because they depend on the token's validity and not on the
        // operation under test. The '?' is added just for a non-empty query, so a full capture
        // reads "PUT /orders/ord-1/capture".
        std::vector<std::string> pedidos;
        for (const auto& r : fake.servidor.Requests())
            if (r.path != "/oauth2/token")
                pedidos.push_back(r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query));
        return pedidos;
    }
    int PedidosDeToken()
    {
        // The comparison adds 1 or 0. The server's record grows through the whole test, so callers
        // compare the count before and after a call.
        int n = 0;
        for (const auto& r : fake.servidor.Requests())
            n += r.path == "/oauth2/token";
        return n;
    }
    // The amount sent (the latest history row) and the invoice's total, in currency.
    void Valores(double Enviado, double Nota)
    {
        // Title 77 and its relation have fixed keys, so a test calling this twice clears the three
        // tables first. The order is also given number ord-1 and card state 'A', the starting
        // point for a capture or a void.
        db.Insert("TALVO_VEN.HISTORICO_TRANSACAO_CARTAO", {{"ID_HISTORICO_TRANSACAO_CARTAO", 0},
                                                          {"SEQUENCIAL_PEDIDO", 1},
                                                          {"OPERACAO", "A"},
                                                          {"VALOR", Enviado},
                                                          {"STATUS", 1}});
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 77}, {"VALOR", Nota}});
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 77}, {"SEQUENCIAL_NOTA_SAIDA", 1}, {"SEQUENCIAL_PEDIDO", 1}});
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-1', CARTAO_SITUACAO = 'A'");
    }
    std::string Historico()
    {
        // A row reads operation, status, ':' and value, so operation A, status 1 and 1.5 give
        // "A1:1,5". The comma is both decimal sign and separator: "A1:1,5,V2:1,5" is two rows. A
        // null value leaves nothing after the colon, and an empty table gives "".
        std::string texto;
        for (const auto& linha : db->Execute("SELECT OPERACAO || STATUS || ':' || VALOR FROM "
                                             "TALVO_VEN.HISTORICO_TRANSACAO_CARTAO ORDER BY ID_HISTORICO_TRANSACAO_CARTAO")
                                     .rows)
            texto += (texto.empty() ? "" : ",") + linha.at(0).AsString();
        return texto;
    }
    std::string Cartao()
    {
        // The four parts are order state, card state, link id and order number, with '-' for null;
        // "A|C|-|-" is an order whose link and number were cleared.
        return Valor("SELECT NVL(SITUACAO, '-') || '|' || NVL(CARTAO_SITUACAO, '-') || '|' || NVL(ID_LINK, '-') || '|' || "
                     "NVL(ORDER_NUMBER_LINK, '-') FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")
            .AsString();
    }
    using Operacao = std::string (TCieloCheckout::*)(const std::string&, std::string&);
    // The operations share one signature, so a member pointer picks the one to run on order "1".
    // Each call has a new checkout object, so what one call leaves for the next has to be in the
    // database or on the server. The second text is dropped; tests judge the returned one.
    std::string Chama(Operacao Op)
    {
        TCieloCheckout checkout;
        std::string retorno;
        return (checkout.*Op)("1", retorno);
    }

    sales::testing::FakeCheckoutLink fake;
    // The folder carries the running test's name, so two tests do not write the same talvo.ini.
    // The name is available here because GoogleTest builds the fixture while its test is the
    // current one.
    std::filesystem::path pasta = std::filesystem::temp_directory_path() /
                                  ("talvo-checkout-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(CheckoutTest, TheConnectorAnswersAnErrorObjectLogsTheCallAndNeverRaises)
{
    TCorvinelCheckoutConn conexao;
    int status = 0;
    std::string retorno;
    // Captures by reference, so status and retorno hold the outcome of the latest call. Recurso is
    // the name the call is logged under and Parametro the last part of the path.
    const auto chama = [&](const std::string& Recurso, const std::string& Parametro) {
        return conexao.RequestJson("7", "G", "links", Recurso, "1", platform::net::Json::object(), Parametro, status,
                                   retorno, "G", TAutenticacao::BASIC, false, true);
    };
    // A 404 with a body fails with it.
    fake.servidor.Route("GET", "/links/x", Resposta(404, R"({"message":"não há"})"));
    // The failure comes back as a JSON object in the returned text, not as an exception, and its
    // message quotes the body received.
    EXPECT_EQ(platform::net::ParseJson(chama("ConsultarLinkPagamento", "x")).at("message"),
              "Erro ao executar {\"message\":\"não há\"}");
    EXPECT_EQ(status, 404);
    // rfind with position 0 is a starts-with test. An absent header becomes "", which gives npos
    // and fails the check without throwing.
    EXPECT_EQ(fake.servidor.LastRequest().Header("Authorization").value_or("").rfind("Basic ", 0), 0u);

    // A redirect is followed to the answer it points at.
    ScriptedResponse mudou = Resposta(302, "");
    // The Location is a bare path, so the connector has to resolve it against the server it
    // called.
    mudou.headers = {{"Location", "/links/novo"}};
    fake.servidor.Route("GET", "/links/velho", mudou);
    fake.servidor.Route("GET", "/links/novo", Resposta(200, R"({"id":"novo"})"));
    EXPECT_EQ(chama("", "velho"), "OK");
    EXPECT_EQ(retorno, R"({"id":"novo"})");

    // An empty parameter asks the service path alone; a call without resource name is not logged.
    fake.servidor.Route("GET", "/links", Resposta(200, "{}"));
    EXPECT_EQ(chama("", ""), "OK");
    EXPECT_EQ(retorno, "{}");
    // Three calls were made, but just the first one named a resource, so there is one log row.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG").AsInteger(), 1);

    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = NULL WHERE ID_INTEGRACAO_API = 7");
    const std::string semUrl = chama("ConsultarLinkPagamento", "x");
    EXPECT_EQ(platform::net::ParseJson(semUrl).at("message"), "URL API não informado.");
    // The same error object is returned and left in retorno, and the status is set to 500 although
    // no server answered, so a caller may look at any of the three.
    EXPECT_EQ(retorno, semUrl);
    EXPECT_EQ(status, 500);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG").AsInteger(), 2)
        << "a call to an API without URL is logged under its resource";
}

// Needs neither server nor database, because the answer is built locally. It must be readable by
// the code that reads a real payments answer, hence the checks on nesting and on text types.
TEST(CheckoutConn, TheExpiredPaymentHasTheShapeOfALinksPaymentsAnswer)
{
    const auto expirado = platform::net::ParseJson(TCorvinelCheckoutConn::RetornaJsonExpirado());
    const auto& pagamento = expirado.at("orders").at(0).at("payment");
    EXPECT_EQ(pagamento.at("status"), "EXPIRED");
    // The price is the text "0", not a number, as in the checkout's other answers.
    EXPECT_EQ(pagamento.at("price"), "0");
    const std::string data = pagamento.at("createdDate");
    // regex_match has to cover the whole text, so a date without milliseconds or without the
    // closing Z fails, while 2026-01-02T03:04:05.678Z passes.
    EXPECT_TRUE(std::regex_match(data, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << data;
    EXPECT_EQ(expirado.begin().key(), "$id");
}

TEST_F(CheckoutTest, ATokenIsRenewedWhenItsValidityIsEmptyOrPassedAndNeverLogged)
{
    struct Case {
        const char* validade;
        int renovacoes;
    };
    // The validities are SQL expressions pasted unquoted into the UPDATE. Plain SYSDATE is the
    // boundary: by the time of the call it equals the clock or lies behind it, and both must count
    // as expired.
    const Case cases[] = {{"NULL", 1}, {"SYSDATE", 1}, {"SYSDATE - 1", 1}, {"SYSDATE + 1", 0}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_MAT.INTEGRACAO_API SET TOKEN = 'token-demo', VALIDADE_TOKEN = ") +
                    c.validade);
        // Counted per case, since the earlier cases' token requests are still in the server's
        // record.
        const int antes = PedidosDeToken();
        EXPECT_EQ(Chama(&TCieloCheckout::ConsultarLinkPagamento), "OK") << c.validade;
        EXPECT_EQ(PedidosDeToken() - antes, c.renovacoes) << c.validade;
    }
    EXPECT_GT(Valor("SELECT VALIDADE_TOKEN - SYSDATE FROM TALVO_MAT.INTEGRACAO_API").AsFloat(), 0);
    // The logged calls are the four readings; no row holds the secret or the token.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG").AsInteger(), 4);
    // The two columns are joined before the search; Oracle treats null as empty in a
    // concatenation, so a row with one null column is still searched.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG WHERE INSTR(JSON_ENVIO || JSON_RETORNO, 'token-demo') > 0 "
                    "   OR INSTR(JSON_ENVIO || JSON_RETORNO, 'segredo') > 0")
                  .AsInteger(),
              0);

    // A token that cannot be had ends the operation.
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET SENHA = 'errada', VALIDADE_TOKEN = NULL");
    // The empty validity forces a renewal and the wrong password makes it fail, so the reading is
    // given up with this text.
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarLinkPagamento), "Falha ao gerar novo token.");
}

TEST_F(CheckoutTest, TheLinkCarriesCentsGramsAndTheItemsTextAndAnAnswerWithoutValidityHoldsFifteenDays)
{
    // The order starts without a link here, so the lnk-5 checked below can come just from the
    // answer.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_LINK = NULL");
    Item(1, 12, 3, 10.5);
    fake.servidor.Route("POST", "/links", Resposta(201, R"({"id":"lnk-5","shortUrl":"http://x/5","price":"210"})"));
    EXPECT_EQ(Chama(&TCieloCheckout::CriarLinkPagamento), "OK");
    const auto corpo = platform::net::ParseJson(fake.servidor.LastRequest().body);
    // 20 x 100,00 + 3 x 10,50 = 2031,50, sent as whole cents in a text.
    EXPECT_EQ(corpo.at("price"), "203150");
    // 20 kg + 3 kg = 23 kg, sent as grams.
    EXPECT_EQ(corpo.at("weight"), "23000");
    const std::string descricao = corpo.at("description");
    EXPECT_NE(descricao.find("Picanha              - "), std::string::npos) << descricao;
    EXPECT_NE(descricao.find("(KG) - "), std::string::npos) << descricao;
    // Segments end in '|' and follow one another directly, so a list separator after the bar would
    // be an error.
    EXPECT_EQ(descricao.find("|,"), std::string::npos) << descricao;
    EXPECT_EQ(descricao.back(), '|');
    EXPECT_EQ(Cartao(), "E|P|lnk-5|-");
    // The answer named no validity, so fifteen days from now are stored. The tolerance of 0.01 day
    // is about 14 minutes.
    EXPECT_NEAR(Valor("SELECT VIGENCIA_AUTORIZACAO - SYSDATE FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO").AsFloat(), 15,
                0.01);
    // The stored value is the answer's price, 210 cents or 2,1, and not the 2031,50 that was sent.
    EXPECT_EQ(Historico(), "A1:2,1");

    // An answer with a price that is no whole number stores nothing.
    fake.servidor.Route("POST", "/links", Resposta(201, R"({"id":"lnk-6","shortUrl":"http://x/6","price":"2,10"})"));
    // The price is checked before the order is touched, so the link of the earlier answer stays.
    EXPECT_NE(Chama(&TCieloCheckout::CriarLinkPagamento), "OK");
    EXPECT_EQ(Cartao(), "E|P|lnk-5|-");
}

// The segments come in the items' order, not sorted by their text; a unit item of a product
// weighed in KG is valued by its stock average weight alone, so without one it shows no value.
TEST_F(CheckoutTest, TheItemsTextKeepsTheItemsOrderAndValuesAUnitItemByItsAverageWeight)
{
    // Counted in units but weighed in KG, with a net weight of 2 kg per unit.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_PRODUTO", 72}, {"DESCRICAO", "Alcatra"},
                                    {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"CODIGO_UNIDADE_PESO", "KG"},
                                    {"TIPO_UNIDADE_EXPEDICAO", "P"}, {"PESO_LIQUIDO", 2}});
    // Without an average, 3 units weigh 3 x 2 = 6 kg by net weight and get no value. With an
    // average of 1.5, 2 units weigh 3 kg and are worth 3 x 10 = 30,00.
    for (const auto& [item, quantidade, medio] : {std::tuple{12, 3, Variant::Null()}, std::tuple{13, 2, Variant(1.5)}})
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 1},
                                            {"SEQUENCIAL_ITEM_PEDIDO", item},
                                            {"SEQUENCIAL_PRODUTO", 72},
                                            {"QUANTIDADE", quantidade},
                                            {"TIPO_UNIDADE_MEDIDA", "U"},
                                            {"VALOR_UNITARIO", 10},
                                            {"EXPEDIDO", 0},
                                            {"PESO_MEDIO_ESTOQUE", medio}});
    EXPECT_EQ(Chama(&TCieloCheckout::AtualizarLinkPagamento), "OK");
    const std::string descricao = platform::net::ParseJson(fake.servidor.LastRequest().body).at("description");
    std::vector<std::string> segmentos;
    // Cuts at the bars and drops what follows the last one, so a text of three closed segments
    // gives exactly three entries.
    for (std::size_t inicio = 0, fim; (fim = descricao.find('|', inicio)) != std::string::npos; inicio = fim + 1)
        segmentos.push_back(descricao.substr(inicio, fim - inicio));
    // Has to be an ASSERT, because the checks below index up to segment 2.
    ASSERT_EQ(segmentos.size(), 3u) << descricao;
    EXPECT_EQ(segmentos[0].rfind("Picanha ", 0), 0u) << descricao;
    EXPECT_EQ(segmentos[1].rfind("Alcatra ", 0), 0u) << descricao;
    EXPECT_NE(segmentos[1].find("6,000(KG) - "), std::string::npos) << descricao;
    // The seven characters "(KG) - " end the segment, so nothing follows the dash where the value
    // would be.
    EXPECT_EQ(segmentos[1].substr(segmentos[1].size() - 7), "(KG) - ") << descricao;
    EXPECT_NE(segmentos[2].find("3,000(KG) - "), std::string::npos) << descricao;
    EXPECT_EQ(segmentos[2].substr(segmentos[2].size() - 5), "30,00") << descricao;
}

TEST_F(CheckoutTest, AChargeKindOutsideTheCheckoutSendsNothing)
{
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 0");
    EXPECT_EQ(Chama(&TCieloCheckout::CriarLinkPagamento),
              "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    // The unfiltered record is read, so not even a token request may have gone out before the
    // refusal.
    EXPECT_TRUE(fake.servidor.Requests().empty());
}

// The invoice total is compared with the amount sent: a smaller one is captured in part, an equal
// one in full, a greater one is refused before any request.
TEST_F(CheckoutTest, ACaptureTakesTheInvoicedAmountAndRefusesMoreThanWasSent)
{
    struct Case {
        double nota;
        const char* pedido;
    };
    // 1.20 of 1.50 goes out as amount=120, in cents; an equal total sends no amount at all.
    const Case cases[] = {{1.20, "PUT /orders/ord-1/capture?amount=120"}, {1.50, "PUT /orders/ord-1/capture"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pedido);
        // Clears what the previous round inserted, so title 77 can be inserted again and the
        // history starts from one row.
        db->Execute("DELETE TALVO_VEN.HISTORICO_TRANSACAO_CARTAO");
        db->Execute("DELETE TALVO_FIN.TITULO_RECEBER");
        db->Execute("DELETE TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER");
        Valores(1.50, c.nota);
        EXPECT_EQ(Chama(&TCieloCheckout::CapturarTransacao), "OK");
        EXPECT_EQ(Pedidos().back(), c.pedido);
    }
    EXPECT_EQ(Cartao(), "A|A|lnk-1|ord-1");
    EXPECT_EQ(Historico(), "A1:1,5,V2:1,5");

    // 1.60 exceeds the 1.50 sent, so the number of requests must not change.
    const auto enviados = Pedidos().size();
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 1.60");
    EXPECT_EQ(Chama(&TCieloCheckout::CapturarTransacao),
              "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
    EXPECT_EQ(Pedidos().size(), enviados);

    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 1.20");
    fake.StatusCaptura(1, 3);
    EXPECT_EQ(Chama(&TCieloCheckout::CapturarTransacao), "Erro ao capturar a transação: Transação não autorizada");
    // A refused capture adds no history row, so the list is as it was after the last successful
    // one.
    EXPECT_EQ(Historico(), "A1:1,5,V2:1,5");

    // Without an order number the capture is still asked of the checkout, which refuses it.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ORDER_NUMBER_LINK = NULL");
    EXPECT_NE(Chama(&TCieloCheckout::CapturarTransacao), "OK");
    // The empty order number leaves a double slash in the path, which shows that the request was
    // really sent.
    EXPECT_EQ(Pedidos().back(), "PUT /orders//capture?amount=120");
}

TEST_F(CheckoutTest, AVoidedTransactionIsNotVoidedAgain)
{
    Valores(2000, 2000);
    EXPECT_EQ(Chama(&TCieloCheckout::CancelarTransacao), "OK");
    EXPECT_EQ(Cartao(), "A|C|lnk-1|ord-1");
    // The second call knows of the void from stored state, as its checkout object is new and the
    // check below finds a single request.
    EXPECT_EQ(Chama(&TCieloCheckout::CancelarTransacao), "A Transação já está cancelado no sistema Cielo, Verifique.");
    EXPECT_EQ(Pedidos(), std::vector<std::string>{"PUT /orders/ord-1/void"});
}

// Moves the same link through an empty list, a malformed one, a denied payment and a 404, checking
// the order and history after the steps that may write them.
TEST_F(CheckoutTest, TheLinksPaymentsAreStoredByStatusAndAnExpiredLinkCancelsTheOrder)
{
    fake.PagamentosLink(1, Resposta(200, R"({"orders":[]})"));
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(Historico(), "");
    fake.PagamentosLink(1, Resposta(200, R"({"orders":null})"));
    // An empty list is a valid answer without payments, while null is an error; both leave the
    // history empty.
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarPagamentoIDLink), "O campo 'orders' da resposta JSON não é uma lista");
    EXPECT_EQ(Historico(), "");

    fake.StatusPagamento(1, "Denied");
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    // Order 1 had no number before, so ord-1 was taken from the answer. A denial cancels the order
    // and puts its card state at R.
    EXPECT_EQ(Cartao(), "C|R|lnk-1|ord-1");
    EXPECT_EQ(Historico(), "C3:2000");

    // A 404 without body: while the pre-authorisation holds it is an error, once passed the link expired.
    db->Execute("DELETE TALVO_VEN.HISTORICO_TRANSACAO_CARTAO");
    // No VALOR is given, so this row reads "A1:" below. Its validity one day ahead is what makes
    // the next 404 an error.
    db.Insert("TALVO_VEN.HISTORICO_TRANSACAO_CARTAO", {{"ID_HISTORICO_TRANSACAO_CARTAO", 0},
                                                      {"SEQUENCIAL_PEDIDO", 1},
                                                      {"OPERACAO", "A"},
                                                      {"VIGENCIA_AUTORIZACAO", Variant(platform::text::Now() + 1)},
                                                      {"STATUS", 1}});
    fake.PagamentosLink(1, Resposta(404, ""));
    EXPECT_EQ(platform::net::ParseJson(Chama(&TCieloCheckout::ConsultarPagamentoIDLink)).at("message"),
              "Erro ao executar ");
    db->Execute("UPDATE TALVO_VEN.HISTORICO_TRANSACAO_CARTAO SET VIGENCIA_AUTORIZACAO = SYSDATE - 1");
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(Cartao(), "C|C|lnk-1|ord-1");
    // The same 404 is now taken as an expired payment. The stored 0 equals the price in
    // RetornaJsonExpirado().
    EXPECT_EQ(Historico(), "A1:,C4:0");
}

TEST_F(CheckoutTest, TheOrderNumbersPaymentKeepsAnEmptyCardStateAndAPendingOneStoresNothing)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-1', CARTAO_SITUACAO = NULL");
    fake.StatusPagamento(1, "PENDING");
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber), "OK");
    EXPECT_EQ(Historico(), "");
    fake.StatusPagamento(1, "Paid");
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber), "OK");
    // The payment was stored, yet a card state that was null stays null.
    EXPECT_EQ(Cartao(), "A|-|lnk-1|ord-1");
    EXPECT_EQ(Valor("SELECT OPERACAO || STATUS || ':' || VALOR || ':' || BANDEIRA || ':' || CODIGO_AUTORIZACAO "
                    "  FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO")
                  .AsString(),
              "F2:2000:Visa:AUT123");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ORDER_NUMBER_LINK = NULL");
    // Without an order number there is nothing to ask for, so the operation ends with a message of
    // its own.
    EXPECT_EQ(Chama(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber),
              "Order Number Link não gerado para o pedido, Verifique.");
}

TEST_F(CheckoutTest, WithoutItsResourceADeletionClearsTheLinkLocallyAndACreationFindsNoAnswer)
{
    // Without the resource rows the connector has no call to make. A deletion copes with that,
    // while a creation depends on the answer.
    db->Execute("DELETE TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO IN ('ExcluirLinkPagamento', 'CriarLinkPagamento')");
    EXPECT_EQ(Chama(&TCieloCheckout::ExcluirLinkPagamento), "OK");
    // Link and number are cleared and the card state becomes C, but the order itself stays in
    // state A. The history row has no value.
    EXPECT_EQ(Cartao(), "A|C|-|-");
    EXPECT_EQ(Historico(), "C5:");
    EXPECT_EQ(Chama(&TCieloCheckout::CriarLinkPagamento), "Retorno da API vazio. Por favor verifique.");
    EXPECT_TRUE(Pedidos().empty());
}
