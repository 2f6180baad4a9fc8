#include "tests/core/CoreFixture.h"

#include "integrations/CorvinelCheckout_API_Conn.h"
#include "platform/db/engine/Session.h"
#include "platform/net/Json.h"

namespace {

// The checkout API 7 with its link query; Url empty leaves the API without address.
class CheckoutConnTest : public CoreTest {
protected:
    void Api(const platform::text::Variant& Url)
    {
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 7}, {"NOME", "CorvinelCheckout"}, {"URL", Url},
                                               {"USUARIO", "talvo"}, {"SENHA", "segredo"}});
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", 71}, {"ID_INTEGRACAO_API", 7},
                                                   {"NOME_RECURSO", "ConsultarLinkPagamento"},
                                                   {"STORED_PROCEDURE", "links"}});
    }
    std::string Texto(const std::string& Sql)
    {
        const auto linhas = db->Execute(Sql).rows;
        return linhas.empty() || linhas[0][0].IsNull() ? std::string() : linhas[0][0].AsString();
    }
};

}

// The connector's own connection takes the host's session settings once it has its role.
TEST_F(CheckoutConnTest, ItsConnectionRunsTheHostSessionSettingsOnConnecting)
{
    int chamadas = 0;
    platform::db::engine::Routine rotina = *db.Session().Routines().Find("TALVO.SET_NLS_PARAMETERS");
    const auto corpo = rotina.body;
    rotina.body = [corpo, &chamadas](platform::db::engine::Session& s, std::vector<platform::text::Variant>& args) {
        ++chamadas;
        return corpo(s, args);
    };
    db.Session().Routines().Register(rotina);

    const TCorvinelCheckoutConn conexao;
    EXPECT_EQ(chamadas, 1);
}

// An API without address answers the error object with status 500, and the call is still logged
// under its resource as a server-side pending call, though the resource is not enabled.
TEST_F(CheckoutConnTest, AnApiWithoutUrlIsLoggedAsAPendingServerCall)
{
    Api(platform::text::Variant::Null());
    TCorvinelCheckoutConn conexao;
    EXPECT_FALSE(conexao.RecursoHabilitado("7", "ConsultarLinkPagamento"));
    int status = 0;
    std::string retorno;
    const std::string resultado =
        conexao.RequestJson("7", "G", "links", "ConsultarLinkPagamento", "1", platform::net::Json::object(), "x",
                            status, retorno, "G", TAutenticacao::BASIC, false, true);
    EXPECT_EQ(platform::net::ParseJson(resultado).at("message"), "URL API não informado.");
    EXPECT_EQ(status, 500);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG"), "1");
    EXPECT_EQ(Texto("SELECT SITUACAO FROM TALVO_MAT.INTEGRACAO_LOG"), "Integração Pendente (Servidor)");
    EXPECT_EQ(Texto("SELECT IDENTIFICADOR FROM TALVO_MAT.INTEGRACAO_LOG"), "CONSULTA");
    EXPECT_EQ(Texto("SELECT RESOLVE_INTEGRACAO FROM TALVO_MAT.INTEGRACAO_LOG"), "1");
    EXPECT_EQ(Texto("SELECT JSON_RETORNO FROM TALVO_MAT.INTEGRACAO_LOG"), resultado);
    EXPECT_EQ(Texto("SELECT ULTIMA_MENSAGEM FROM TALVO_MAT.INTEGRACAO_RECURSO"), "Integração com pendências");
}
