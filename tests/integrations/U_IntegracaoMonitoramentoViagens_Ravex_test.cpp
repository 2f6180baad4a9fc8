/*
 * Logs the monitoring form in to a fake Ravex server and checks what becomes of the token. The
 * fixture stores the account and the login path, builds the form on demand and runs the form's
 * authentication under a clock the tests move by hand. A good answer puts the token in the form
 * and in the API row, where later forms find it for 120 minutes; a bad one ends in the failure
 * path. Checks read the fake's requests, the memo and the log table.
 */
#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeRavexRest.h"

#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using integrations::testing::FakeRavexRest;
using platform::net::testing::ScriptedResponse;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

namespace {

// Company 3 of layout "X" on API 13, pointed at the fake; manifest 30.
class RavexRestTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 3}, {"LAYOUT_INTEGRACAO", "X"}, {"ID_API_RAVEX", 13}});
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 13}, {"NOME", "Ravex"}, {"URL", fake.Url()},
                                               {"USUARIO", "talvo@ravex"}, {"SENHA", "s&nha 1"}});
        // The name is stored in upper case while Login asks for "Authenticate", so the lookup must
        // not depend on case.
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", 131}, {"ID_INTEGRACAO_API", 13},
                                                   {"NOME_RECURSO", "AUTHENTICATE"},
                                                   {"STORED_PROCEDURE", FakeRavexRest::kLogin}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 3}});
    }

    TF_IntegracaoMonitoramentoViagens& Janela()
    {
        // The form is built on first use, after SetUp has stored its parameters, and its company
        // and manifest are set before FormShow runs.
        if (!janela) {
            janela.reset(Create<TF_IntegracaoMonitoramentoViagens>(&App()));
            janela->vCodigoEmpresa = 3;
            janela->vSequencialRomaneio = 30;
            janela->FormShow(janela.get());
        }
        return *janela;
    }
    // A fresh form's login, as each button press runs it.
    bool Login()
    {
        // The old form is dropped first, so a token that is reused cannot come from the form's own
        // fields.
        janela.reset();
        return Janela().Autenticacao("Authenticate", 13);
    }
    std::string Valor(const std::string& sql)
    {
        const auto r = db->Execute(sql);
        return r.rows.empty() ? "<none>" : r.rows[0][0].IsNull() ? "" : r.rows[0][0].AsString();
    }
    // Needs a memo with at least one line, because back() on an empty vector is undefined.
    std::string UltimaLinha() { return Janela().memoRetorno->Lines().back(); }

    // The password contains an ampersand and a space, so it only arrives whole if the form body is
    // escaped.
    FakeRavexRest fake{"talvo@ravex", "s&nha 1"};
    ScriptedDriver driver;
    platform::text::SettableClock relogio{platform::text::DateTime(46000.25)};
    // Takes a reference to relogio and so must be declared after it. The form comes last and is
    // therefore destroyed before the clock, the driver and the fake.
    platform::text::ScopedClock usaRelogio{relogio};
    Owned<TF_IntegracaoMonitoramentoViagens> janela;
};

}

TEST_F(RavexRestTest, TheFormLoginHandsABearerTokenLoggedMasked)
{
    ASSERT_TRUE(Login());
    const auto pedidos = fake.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(pedidos[0].FormField("username").value_or(""), "talvo@ravex");
    EXPECT_EQ(pedidos[0].FormField("password").value_or(""), "s&nha 1");
    EXPECT_EQ(pedidos[0].FormField("grant_type").value_or(""), "password");
    EXPECT_EQ(Valor("SELECT TOKEN FROM TALVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 13"), Janela().accessToken);
    EXPECT_EQ(Valor("SELECT JSON_ENVIO FROM TALVO_MAT.INTEGRACAO_LOG"), "{}");
    const std::string retorno = Valor("SELECT JSON_RETORNO FROM TALVO_MAT.INTEGRACAO_LOG");
    EXPECT_NE(retorno.find(R"("access_token":"********")"), std::string::npos) << retorno;
    // The raw token must not reach the log. An empty accessToken would be found at position 0, so
    // this check fails for that case too.
    EXPECT_EQ(retorno.find(Janela().accessToken), std::string::npos);
    EXPECT_EQ(Valor("SELECT IDENTIFICADOR || ' | ' || CHAVE FROM TALVO_MAT.INTEGRACAO_LOG"), "Atualização Token INCLUSÃO | 30");
}

TEST_F(RavexRestTest, TheTokenIsReusedFor120MinutesAndAFailedRenewalDoesNotExtendIt)
{
    ASSERT_TRUE(Login());
    // The clock counts in days, so 119.0 / 1440 is 119 minutes, just inside the limit.
    relogio.Advance(119.0 / 1440);
    ASSERT_TRUE(Login());
    EXPECT_EQ(fake.Logins(), 1);

    // Two more minutes make 121 since the first login. The reuse at minute 119 must not have
    // restarted the count, or this login would not reach the server.
    relogio.Advance(2.0 / 1440);
    fake.Roteiro({{400, {}, R"({"error":"invalid_grant"})", "application/json"}});
    EXPECT_FALSE(Login());
    EXPECT_TRUE(Janela().vErro);
    EXPECT_EQ(UltimaLinha(), R"(Erro ao executar {"error":"invalid_grant"})");
    EXPECT_EQ(Janela().vIdentificador, "Validação Token Pendente");
    EXPECT_EQ(Janela().vJsonEnvio, "{}");
    EXPECT_EQ(Valor("SELECT MAX(IDENTIFICADOR) FROM TALVO_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Integração Pendente (Falha)'"),
              "Atualização Token Falha INCLUSÃO");

    // The clock has not moved since the refusal. If the failed attempt had renewed the time limit,
    // the old token would be reused here and the count of successful logins would stay at 1.
    ASSERT_TRUE(Login());
    EXPECT_EQ(fake.Logins(), 2);
}

// A login answer without the token member, not JSON, or a page with 200 takes the failure path and
// keeps the token held.
TEST_F(RavexRestTest, AnAnswerWithoutAnAccessTokenFailsAndStoresNothing)
{
    // The third case is valid JSON but an array, so it has no members to search; the first is an
    // object with the wrong member name.
    const ScriptedResponse casos[] = {
        {200, {}, R"({"token":"rx-9"})", "application/json"},
        {200, {}, "<html><body>Login</body></html>", "text/html"},
        {200, {}, R"(["rx-9"])", "application/json"},
        {502, {}, "Bad gateway", "text/plain"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.body);
        fake.Roteiro({caso});
        EXPECT_FALSE(Login());
        EXPECT_EQ(UltimaLinha(), "Erro ao executar " + caso.body);
        // The API row was inserted without a token, so empty text means that it is still null
        // after each failure.
        EXPECT_EQ(Valor("SELECT TOKEN FROM TALVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 13"), "");
    }
    EXPECT_EQ(fake.Logins(), 0);
}
