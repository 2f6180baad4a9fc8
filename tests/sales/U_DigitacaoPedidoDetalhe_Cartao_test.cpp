/*
 * Tests the payment link that closing a card order creates, starting with the JSON field lookup on
 * its own. The fixture registers a local fake as integration 7, ties species 9 to it and puts
 * order 1 on that species. The other tests drive the order form, mostly through Fecha, then
 * compare the database state from Estado with the requests the fake recorded. The current settings
 * are shared by the process, so the fixture loads its own ini file before a test and resets them
 * afterwards.
 */
#include "tests/sales/FakeCheckoutLink.h"
#include "tests/sales/PedidoFixture.h"

#include "platform/net/Json.h"
#include "platform/os/Settings.h"
#include "sales/U_CieloCheckout.h"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform::ui;

TEST(CieloCheckout, FieldsAreFoundDepthFirstWithoutCaseAndBadJsonGivesNothing)
{
    const std::string json = R"({"a":{"B":{"id":"x1"}},"list":[{"price":150},{"price":999}],"Id":"topo"})";
    // Spaces and case in the wanted name are ignored. A key holding an object gives an empty text,
    // as a missing key does. In the list the first element wins, so price gives 150 and not 999.
    const std::pair<const char*, const char*> cases[] = {
        {"id", "x1"}, {" ID ", "x1"}, {"b", ""}, {"price", "150"}, {"falta", ""}};
    for (const auto& [campo, valor] : cases)
        EXPECT_EQ(TCieloCheckout::getCamposJsonString(json, campo), valor) << campo;
    // Position in the text decides, not depth: here the top-level Id comes before the nested one
    // and wins, while above it came after and lost.
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"Id":"topo","a":{"id":"x1"}})", "id"), "topo");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"orders":[{"orderNumber":"o-1"}]})", "ORDERNUMBER"), "o-1");
    // An empty array met before the key ends the search empty.
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"orders":[],"orderNumber":"o-2"})", "orderNumber"), "");
    // The ç comes back as a single question mark, so accented values do not survive this lookup.
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"nome":"Açougue","id":"a1"})", "nome"), "A?ougue");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString("<html>erro</html>", "id"), "");
}

// Order 1 paid by card through the checkout (species 9), of 2.000,00.
class CartaoPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9},
                                                 {"DESCRICAO", "Cartão"},
                                                 {"TIPO", "CT"},
                                                 {"TIPO_INTEGRACAO_API", 1},
                                                 {"ID_INTEGRACAO_API", 7}});
        // The fake supplies its own registration commands. The 7 must equal ID_INTEGRACAO_API of
        // species 9, or the order would not lead to the fake.
        for (const auto& comando : fake.RegistroApi(7))
            db->Execute(comando);
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_REPRESENTANTE", 11}});
        Pedido(1, "A", 0);
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 9");
        // 20 units at 100 make the 2.000,00 that the link and history checks expect.
        Item(1, 11, 20, 100);
        Configura("30000");
    }
    void TearDown() override
    {
        // Without this reset, later tests in the process would keep this test's time limit.
        platform::os::Settings::SetCurrent(platform::os::Settings());
        std::filesystem::remove_all(pasta);
        DigitacaoPedidoTest::TearDown();
    }
    void Configura(const std::string& TempoLimite)
    {
        std::filesystem::create_directories(pasta);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the settings read it. A second call truncates the file and replaces
        // the limit.
        std::ofstream(pasta / "talvo.ini") << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[checkout]\ntempo_limite_ms=" << TempoLimite << "\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({pasta / "talvo.ini"}));
    }
    // The close's failure text, empty when it closed.
    std::string Fecha()
    {
        std::string erro;
        // The exception is caught inside the script, so the form is still left in the usual way
        // and the text outlives it.
        AbreAlteracao([&erro](TF_DigitacaoPedidoDetalhe& d) {
            try {
                d.B_FecharPedido->Click();
            } catch (const std::runtime_error& e) {
                erro = e.what();
            }
        });
        return erro;
    }
    int PedidosDeLink()
    {
        int n = 0;
        // Creations alone are counted, because other calls, such as the DELETE of a link, land in
        // the same list.
        for (const auto& r : fake.servidor.Requests())
            n += r.method == "POST" && r.path == "/links";
        return n;
    }
    std::string Estado()
    {
        // Reads as closed flag, link id, link URL, order status, card status and number of history
        // rows, with nulls shown as a dash. An open order without a link gives 0|-|-|A|-|0.
        return Valor("SELECT NVL(FECHADO, 0) || '|' || NVL(ID_LINK, '-') || '|' || NVL(URL_LINK, '-') || '|' || "
                     "       SITUACAO || '|' || NVL(CARTAO_SITUACAO, '-') || '|' || "
                     "       (SELECT COUNT(*) FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO) "
                     "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")
            .AsString();
    }

    sales::testing::FakeCheckoutLink fake;
    // The test's name is part of the folder name, so different tests do not overwrite each other's
    // ini file.
    std::filesystem::path pasta = std::filesystem::temp_directory_path() /
                                  ("talvo-cartao-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CartaoPedidoTest, AnOrderOfAnotherSpeciesClosesWithoutAnyRequest)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3");
    EXPECT_EQ(Fecha(), "");
    // The order closes but keeps status A and no card status; the card route below ends with E and
    // P.
    EXPECT_EQ(Estado(), "1|-|-|A|-|0");
    EXPECT_TRUE(fake.servidor.Requests().empty());
}

TEST_F(CartaoPedidoTest, ACardOrderGetsItsLinkBeforeClosingAndAnotherCloseSendsNoSecondLink)
{
    EXPECT_EQ(Fecha(), "");
    EXPECT_EQ(Estado(), "1|lnk-1|http://127.0.0.1/p/lnk-1|E|P|1");
    EXPECT_EQ(Valor("SELECT OPERACAO || '|' || STATUS || '|' || VALOR || '|' || TO_CHAR(VIGENCIA_AUTORIZACAO, "
                    "'DD/MM/YYYY') FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO")
                  .AsString(),
              "A|1|2000|31/01/2030");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.NOTIFICACAO_LINK_PGTO").AsInteger(), 1);
    const auto criacao = fake.servidor.LastRequest();
    const auto corpo = platform::net::ParseJson(criacao.body);
    EXPECT_EQ(corpo.at("name"), "Pedido (1)");
    // The price travels as text in cents: 2000.00 becomes 200000.
    EXPECT_EQ(corpo.at("price"), "200000");
    EXPECT_EQ(corpo.at("showDescription"), "true");
    EXPECT_EQ(corpo.at("SoftDescriptor"), "Pedido1");
    EXPECT_EQ(corpo.at("shipping").at("type"), "Free");
    EXPECT_EQ(criacao.Header("Authorization").value_or(""), "Bearer token-demo");

    // A close that stopped after its link was made: closing again keeps that link.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET FECHADO = 0");
    EXPECT_EQ(Fecha(), "");
    EXPECT_EQ(PedidosDeLink(), 1);
    // The history count is still 1, so the repeated close adds no row either.
    EXPECT_EQ(Estado(), "1|lnk-1|http://127.0.0.1/p/lnk-1|E|P|1");
}

TEST_F(CartaoPedidoTest, AFailedLinkStopsTheCloseWithTheCheckoutsPrefixAndWritesNothing)
{
    using platform::net::testing::ScriptedResponse;
    struct Case {
        const char* nome;
        ScriptedResponse resposta;
    };
    ScriptedResponse atrasada;
    // The body is a complete reply, so only the delay can make this case fail.
    atrasada.body = R"({"id":"tarde","shortUrl":"u"})";
    atrasada.delay = std::chrono::seconds(60);  // held until the fake stops
    const Case cases[] = {
        {"HTTP error", {500, {}, R"({"message":"Erro interno"})", "application/json"}},
        {"not JSON", {200, {}, "<html>manutenção</html>", "text/html"}},
        {"no shortUrl", {201, {}, R"({"id":"lnk-x"})", "application/json"}},
        {"no id", {201, {}, R"({"shortUrl":"http://x"})", "application/json"}},
        {"time-out", atrasada},
    };
    // Replaces the 30000 of SetUp, so the held reply costs about 0.4 seconds instead of 30.
    Configura("400");
    for (const auto& c : cases) {
        fake.FalhaCriacao(c.resposta);
        const std::string erro = Fecha();
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // size check after it requires a cause behind the prefix.
        EXPECT_EQ(erro.rfind("Erro ao comunicar com a Cielo \r", 0), 0u) << c.nome << ": " << erro;
        EXPECT_GT(erro.size(), std::string("Erro ao comunicar com a Cielo \r").size()) << c.nome;
        // The untouched state is also what lets the next case close the same order again.
        EXPECT_EQ(Estado(), "0|-|-|A|-|0") << c.nome;
    }
}

TEST_F(CartaoPedidoTest, TheLinkIsWithdrawnWhileUnpaidAndAPaidOneIsKept)
{
    ASSERT_EQ(Fecha(), "");
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        d.ExcluiSuperLinkCartao();
        EXPECT_EQ(fake.servidor.LastRequest().method, "DELETE");
        EXPECT_EQ(fake.servidor.LastRequest().path, "/links/lnk-1");
    });
    // Withdrawal clears the id and URL, moves the card status from P to C and adds a second
    // history row, but the order stays closed.
    EXPECT_EQ(Estado(), "1|-|-|E|C|2");
    // Puts the link id back by hand, now with an order number, and the same call must refuse.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_LINK = 'lnk-1', ORDER_NUMBER_LINK = 'ord-1'");
    AbreAlteracao([](TF_DigitacaoPedidoDetalhe& d) {
        try {
            d.ExcluiSuperLinkCartao();
            ADD_FAILURE() << "withdrawn";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Operação não permitida! Não é permitido Reabrir", 0), 0u) << e.what();
        }
    });
    EXPECT_EQ(Valor("SELECT ID_LINK FROM TALVO_VEN.PEDIDO").AsString(), "lnk-1");
}
