/*
 * Drives TConexao.RequestJson against a local HTTP fake and checks what each answer leaves behind.
 * A call is judged in four places: the returned text or exception, the status output, the rows of
 * INTEGRACAO_LOG and the stamp on INTEGRACAO_RECURSO. The fixture registers one API with one
 * resource in the database, and the tests script the fake's answers, call through Chama and read
 * the results back through Log and Carimbo. Log rows accumulate within a test, and an earlier
 * failure with the same identifier and key changes what a later call does, so the choice of keys
 * matters.
 */
#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeWebhooks.h"

#include "integrations/Webhooks_API_Conn.h"
#include "platform/net/Json.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using integrations::testing::FakeWebhooks;
using platform::net::testing::ScriptedResponse;

namespace {

const char* const kSenha = "Segredo#Webhook7";

// The webhook API "CorvinelWebhooks" with its resource "Reclassificacao" on a loopback fake.
class ConexaoTest : public CoreTest {
protected:
    // The base set-up runs first because Api works through db, and the fake's resource is
    // registered before its address is stored.
    void SetUp() override
    {
        CoreTest::SetUp();
        fake.Recurso("/hooks/reclassificacao");
        Api(fake.Url() + "/hooks/");
    }

    // Replaces the registration, so a test can call it again to move the API to another address.
    // The new resource row has no pointer and no last message, which clears the stamp; the log is
    // left alone. The user is stored with surrounding blanks on purpose, to exercise trimming.
    void Api(const std::string& url)
    {
        db->Execute("DELETE TALVO_MAT.INTEGRACAO_API");
        db->Execute("DELETE TALVO_MAT.INTEGRACAO_RECURSO");
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 7}, {"NOME", "CorvinelWebhooks"}, {"URL", url},
                                               {"USUARIO", " talvo "}, {"SENHA", kSenha}});
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", 70}, {"ID_INTEGRACAO_API", 7},
                                                   {"NOME_RECURSO", "Reclassificacao"},
                                                   {"STORED_PROCEDURE", "reclassificacao"}});
    }

    // The call as the reclassification makes it: its answer, or the failure's message.
    std::string Chama(const std::string& operacao = "I", const std::string& chave = "20",
                      const std::string& retorno = "N", const std::string& log = "I")
    {
        // Uses a new connection object for each call, so what links one call to the next is in the
        // database. The status goes to the fixture's member, where the tests read it afterwards.
        // An exception becomes text with the prefix "falhou: ", which lets tables of cases compare
        // answers and failures alike.
        TConexao conexao;
        try {
            return conexao.RequestJson("CorvinelWebhooks", operacao, "reclassificacao", chave, documento, status, log,
                                       retorno);
        } catch (const std::exception& erro) {
            return std::string("falhou: ") + erro.what();
        }
    }

    // One log row as text. resolve is 1 while the entry is pending and 0 once settled;
    // resolvidaPor holds the id of the later entry that settled it, or is empty.
    struct Entrada {
        std::string identificador, chave, situacao, envio, retorno, mensagem;
        int resolve;
        std::string resolvidaPor;
    };
    // Reads the log in id order, so back() is the latest entry and an index follows the order of
    // writing.
    std::vector<Entrada> Log()
    {
        std::vector<Entrada> entradas;
        for (const auto& l : db->Execute("SELECT IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
                                         "MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO, ID_INTEGRACAO_LOG "
                                         "FROM TALVO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG")
                                  .rows)
        {
            // A database null becomes an empty string, so a test cannot tell the two apart here.
            const auto texto = [&l](int i) { return l[i].IsNull() ? std::string() : l[i].AsString(); };
            entradas.push_back({texto(0), texto(1), texto(2), texto(3), texto(4), texto(5),
                                static_cast<int>(l[6].AsInteger()), texto(7)});
        }
        return entradas;
    }

    // Returns the resource's pointer and last message, with null as empty. The at(0) throws if the
    // resource row is missing.
    std::pair<std::string, std::string> Carimbo()
    {
        const auto linha = db->Execute("SELECT PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM FROM TALVO_MAT.INTEGRACAO_RECURSO")
                               .rows.at(0);
        return {linha[0].IsNull() ? "" : linha[0].AsString(), linha[1].IsNull() ? "" : linha[1].AsString()};
    }

    // Expects the account without the blanks that Api stores around it.
    FakeWebhooks fake{"talvo", kSenha};
    platform::net::Json documento = {{"documento", "Reclassificacao"}, {"operacao", "insert"}};
    // Starts at a value that is no HTTP status, so a call that leaves it untouched shows up.
    int status = -1;
};

// Builds a scripted answer marked as JSON; the cases that write a ScriptedResponse directly leave
// the content type out.
ScriptedResponse Json(int codigo, const std::string& corpo)
{
    return {codigo, {}, corpo, "application/json"};
}

}

TEST_F(ConexaoTest, AcceptedPostIsLoggedSettledAndStampsTheResource)
{
    EXPECT_EQ(Chama(), "OK");
    EXPECT_EQ(status, 200);
    const auto chamadas = fake.Chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].metodo, "POST");
    EXPECT_EQ(chamadas[0].caminho, "/hooks/reclassificacao") << "one trailing slash of the URL removed, one added";
    EXPECT_TRUE(chamadas[0].contaValida) << "Basic authentication with the trimmed account";
    // Compares parsed documents, so the order of keys and the spacing of the sent text do not
    // matter.
    EXPECT_EQ(platform::net::ParseJson(chamadas[0].corpo), documento);

    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].identificador, "INCLUSÃO");
    EXPECT_EQ(log[0].chave, "20");
    EXPECT_EQ(log[0].situacao, "Integração Concluida");
    EXPECT_EQ(log[0].resolve, 0);
    EXPECT_EQ(log[0].envio, platform::net::ToJsonText(documento));
    // The log keeps the whole answer although the caller receives just "OK".
    EXPECT_EQ(log[0].retorno, "{\"status\":\"OK\",\"message\":\"Reclassificação recebida\"}");
    const auto [ponteiro, ultima] = Carimbo();
    EXPECT_EQ(ultima, "Integração OK");
    // The stamp is a date and time of 19 characters, shaped like 01/02/2030 10:20:30: slashes at
    // positions 2 and 5, a colon at 13.
    EXPECT_EQ(ponteiro.size(), 19u);
    EXPECT_EQ(ponteiro.substr(2, 1) + ponteiro.substr(5, 1) + ponteiro.substr(13, 1), "//:") << ponteiro;
}

TEST_F(ConexaoTest, EachStatusCodeHasItsOutcome)
{
    struct Caso {
        ScriptedResponse resposta;
        int status;
        const char* situacao;
        const char* ultima;
        int resolve;
        const char* resultado;
    };
    // A body with content is kept as the result, whether JSON or plain text. The blank body of the
    // 403 is replaced by a built JSON whose errorCode is "404" while its message names the real
    // status, 403. The 450 case shows that a 4xx code is not enough to be classed as a client
    // failure.
    const Caso casos[] = {
        {Json(201, "{\"status\":\"OK\",\"message\":\"criado\"}"), 201, "Integração Concluida", "Integração OK", 0, "OK"},
        {Json(404, "{\"erro\":\"sem rota\"}"), 404, "Integração Pendente (Cliente)", "Integração com pendências", 1,
         "{\"erro\":\"sem rota\"}"},
        {{403, {}, "  "}, 403, "Integração Pendente (Cliente)", "Integração com pendências", 1,
         "{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"403 : Permissão negada\"}"},
        {{500, {}, "Falha interna do servidor"}, 500, "Integração Pendente (Servidor)", "Integração com pendências", 1,
         "Falha interna do servidor"},
        {{450, {}, "bloqueado"}, 450, "ERRO DESCONHECIDO", "Integração com pendências", 1, "bloqueado"},
    };
    // A new key for each case keeps it independent: a call that settles an earlier failure of the
    // same key does not stamp the resource, and the stamp is checked below.
    int chave = 0;
    for (const auto& c : casos) {
        fake.Roteiro("/hooks/reclassificacao", {c.resposta});
        // Clears the stamp so that the message read afterwards must come from this case.
        db->Execute("UPDATE TALVO_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = NULL, ULTIMA_MENSAGEM = NULL");
        EXPECT_EQ(Chama("I", std::to_string(++chave)), c.resultado) << c.status;
        EXPECT_EQ(status, c.status);
        const auto entrada = Log().back();
        EXPECT_EQ(entrada.situacao, c.situacao) << c.status;
        EXPECT_EQ(entrada.resolve, c.resolve) << c.status;
        // A success returns "OK" but logs the raw body; a failure logs the same text that it
        // returns.
        EXPECT_EQ(entrada.retorno, c.status == 201 ? c.resposta.body : c.resultado) << c.status;
        EXPECT_EQ(Carimbo().second, c.ultima) << c.status;
    }
}

TEST_F(ConexaoTest, RefusedConnectionIsLoggedAsNotOnlineAndFails)
{
    // Points the API at a port with no listener, so the failure comes from the connection and not
    // from an HTTP answer.
    Api("http://127.0.0.1:" + std::to_string(integrations::testing::PortaFechada()) + "/hooks");
    const std::string resultado = Chama();
    EXPECT_EQ(resultado.rfind("falhou: POST http://127.0.0.1:", 0), 0u) << resultado;
    EXPECT_NE(resultado.find("conexão recusada"), std::string::npos) << resultado;
    const auto entrada = Log().at(0);
    EXPECT_EQ(entrada.situacao, "Conexão Recusada (Servidor não está online)");
    EXPECT_EQ(entrada.resolve, 1);
    // Drops the 8 characters of "falhou: " to compare the bare exception message with the one
    // inside the logged JSON.
    EXPECT_EQ(platform::net::ParseJson(entrada.retorno)["message"], resultado.substr(8));
    // A refused connection has its own stamp, distinct from the one left by an HTTP error status.
    EXPECT_EQ(Carimbo().second, "Não Houve Integração");
}

TEST_F(ConexaoTest, AnswersOutsideTheContractFailWithTheFormatMessageLogged404)
{
    const std::string formato = Webhooks_API_Conn::kJsonForaDoPadrao;
    struct Caso {
        const char* resposta;
        const char* resultado;
        const char* retorno;
    };
    // All four answers arrive with status 200, so it is their text that fails. "OK" and the HTML
    // page hold neither word, and the second answer lacks "message"; these three are logged as
    // received. The last one holds both words but does not parse, and a built error JSON is logged
    // in its place.
    const Caso casos[] = {
        {"OK", "falhou: ", "OK"},
        {"{\"status\":\"OK\"}", "falhou: ", "{\"status\":\"OK\"}"},
        {"<html><body>Gateway</body></html>", "falhou: ", "<html><body>Gateway</body></html>"},
        // The word test passes, but the text is no JSON object.
        {"status: message", "falhou: ", "{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\""},
    };
    int chave = 0;
    for (const auto& c : casos) {
        fake.Roteiro("/hooks/reclassificacao", {Json(200, c.resposta)});
        EXPECT_EQ(Chama("I", std::to_string(++chave)), c.resultado + formato) << c.resposta;
        const auto entrada = Log().back();
        EXPECT_EQ(entrada.situacao, "Integração Pendente (Cliente)") << c.resposta;
        // rfind from position 0 is a prefix test, needed because the built JSON continues with the
        // format message.
        EXPECT_EQ(entrada.retorno.rfind(c.retorno, 0), 0u) << c.resposta << " -> " << entrada.retorno;
    }
    EXPECT_EQ(Log()[0].mensagem, formato) << "the retained answer is logged with the failure's message";

    // "G" sends nothing: its empty answer is outside the contract.
    const auto chamadas = fake.Chamadas().size();
    // The count taken before the call shows that no request went out, yet the call still fails and
    // is logged.
    EXPECT_EQ(Chama("G", "99", "N", "G"), "falhou: " + formato);
    EXPECT_EQ(fake.Chamadas().size(), chamadas);
    EXPECT_EQ(Log().back().identificador, "CONSULTA");
    EXPECT_EQ(Log().back().situacao, "Integração Pendente (Cliente)");
}

TEST_F(ConexaoTest, MessageKeyRewrittenAndStatusDecidesUnderN)
{
    struct Caso {
        const char* resposta;
        const char* retorno;
        const char* resultado;
    };
    // The second case has two "mensagem" keys and only the first is renamed to "message". Under
    // "N" a status other than OK raises the message as an exception, while under "S" the same kind
    // of answer is returned whole. In the last case "status" sits inside "dados", so there is no
    // status at the top level to decide on, and the answer comes back unchanged.
    const Caso casos[] = {
        {"{\"mensagem\":\"recebido\",\"status\":\"OK\"}", "N", "OK"},
        {"{\"status\":\"Erro\",\"mensagem\":\"Produto 7001 sem cadastro\",\"mensagem\":\"x\"}", "N",
         "falhou: Produto 7001 sem cadastro"},
        {"{\"status\":\"Erro\",\"message\":\"sem saldo\"}", "S", "{\"status\":\"Erro\",\"message\":\"sem saldo\"}"},
        {"{\"dados\":{\"status\":1},\"message\":\"sem status\"}", "N", "{\"dados\":{\"status\":1},\"message\":\"sem status\"}"},
    };
    for (const auto& c : casos) {
        fake.Roteiro("/hooks/reclassificacao", {Json(200, c.resposta)});
        EXPECT_EQ(Chama("I", "20", c.retorno), c.resultado) << c.resposta;
    }
    // A refusal under "N" leaves the transport's entry settled and the refusal's pending.
    const auto log = Log();
    // Four calls give five entries, because the refusal under "N" in the second call logs twice:
    // log[1] for the transport and log[2] for the refusal.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].situacao, "Integração Concluida");
    EXPECT_EQ(log[1].retorno, "{\"status\":\"Erro\",\"message\":\"Produto 7001 sem cadastro\",\"mensagem\":\"x\"}");
    EXPECT_EQ(log[2].situacao, "Integração Pendente (Cliente)");
    EXPECT_EQ(platform::net::ParseJson(log[2].retorno)["message"], "Produto 7001 sem cadastro");
}

TEST_F(ConexaoTest, EachFailureSettlesTheOneBeforeAndOnlyTheFirstStamps)
{
    // Two failures are scripted for the first two calls; the third call and the delete get the
    // fake's ordinary OK answer.
    fake.Roteiro("/hooks/reclassificacao", {{500, {}, "fora"}, {502, {}, "gateway"}});
    for (int i = 0; i < 3; ++i)
        Chama("I", "20");
    Chama("D", "20", "N", "D");  // another identifier settles nothing
    const auto log = Log();
    ASSERT_EQ(log.size(), 4u);
    // Returns the id of the i-th entry as text, the form in which resolvidaPor is read.
    const auto id = [&](int i) {
        return db->Execute("SELECT ID_INTEGRACAO_LOG FROM TALVO_MAT.INTEGRACAO_LOG ORDER BY 1").rows.at(i).at(0).AsString();
    };
    // The chain runs forward: entry 0 is settled by entry 1 although that one failed too, and
    // entry 1 by the successful entry 2, which nothing has to settle.
    EXPECT_EQ(log[0].resolve, 0);
    EXPECT_EQ(log[0].resolvidaPor, id(1));
    EXPECT_EQ(log[1].resolve, 0);
    EXPECT_EQ(log[1].resolvidaPor, id(2));
    EXPECT_EQ(log[2].situacao, "Integração Concluida");
    EXPECT_EQ(log[2].resolvidaPor, "");
    EXPECT_EQ(log[3].identificador, "EXCLUSÃO");
    // The first call stamped "pending"; the two that settled one did not stamp; the delete did.
    EXPECT_EQ(Carimbo().second, "Integração OK");
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = NULL");
    // Key 21 has no earlier failure, so its 500 stamps the resource. The second call succeeds but
    // settles that failure and therefore does not stamp, so the pending message stays.
    fake.Roteiro("/hooks/reclassificacao", {{500, {}, "fora"}});
    Chama("I", "21");
    Chama("I", "21");
    EXPECT_EQ(Carimbo().second, "Integração com pendências") << "only the first of key 21 stamped";
}

TEST_F(ConexaoTest, LogSurvivesTheCallersRollbackWithoutWaiting)
{
    // The insert leaves the caller's transaction open with an unsaved write while both calls write
    // to the log. A log write that shared this transaction would vanish with it, and one that
    // waited for it would never return.
    Database1().StartTransaction();
    db.Insert("TALVO_FIN.SITUACAO_CLIENTE", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}});
    fake.Roteiro("/hooks/reclassificacao", {{500, {}, "fora"}});
    EXPECT_EQ(Chama(), "fora");
    EXPECT_EQ(Chama(), "OK");
    Database1().Rollback();
    // Proves that the rollback really undid the caller's work, so the surviving log rows were not
    // part of it.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_FIN.SITUACAO_CLIENTE").rows[0][0].AsInteger(), 0);
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].resolve, 0);
    EXPECT_EQ(log[1].situacao, "Integração Concluida");
    // This stamp is from the first call; the second settled that failure and did not stamp.
    EXPECT_EQ(Carimbo().second, "Integração com pendências");
}

TEST_F(ConexaoTest, WithoutUrlNothingIsSentNorLoggedAndUnknownResourcesAreSentUnlogged)
{
    // With an empty URL the call returns an error JSON instead of throwing.
    Api("");
    EXPECT_EQ(Chama(), "{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não informado.\"}");
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL", {{"URL", fake.Url() + "/hooks"}});
    // The resource row no longer matches the name passed by Chama. The request still goes out
    // under that name, but there is no resource to log it against.
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = 'outro'");
    EXPECT_EQ(Chama(), "OK");
    // The single request also confirms that the first call, without a URL, sent nothing.
    EXPECT_EQ(fake.Chamadas().size(), 1u);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ConexaoTest, SelfSignedCertificateIsRefused)
{
    const auto pasta = std::filesystem::temp_directory_path() / "webhooks_tls";
    std::filesystem::create_directories(pasta);
    const std::string certificado = (pasta / "cert.pem").string(), chave = (pasta / "key.pem").string();
    const std::string comando = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                                "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                chave + " -out " + certificado + " 2>/dev/null";
    ASSERT_EQ(std::system(comando.c_str()), 0);
    FakeWebhooks seguro("talvo", kSenha, {certificado, chave});
    seguro.Recurso("/hooks/reclassificacao");
    Api(seguro.Url() + "/hooks");
    const std::string resultado = Chama();
    EXPECT_NE(resultado.find("falha na conexão segura (TLS)"), std::string::npos) << resultado;
    // The handshake fails before any HTTP request, so neither the document nor the account reaches
    // the server.
    EXPECT_TRUE(seguro.Chamadas().empty());
    // A TLS failure is logged as pending on the client side, unlike a refused connection, which
    // has a text of its own.
    EXPECT_EQ(Log().at(0).situacao, "Integração Pendente (Cliente)");
}

TEST_F(ConexaoTest, ThePasswordIsNeverInTheLogNorInMessages)
{
    // An empty 401 and then a closed port cover two ways in which a failure message is built: from
    // an HTTP status and from a transport error.
    fake.Roteiro("/hooks/reclassificacao", {{401, {}, ""}});
    const std::string recusa = Chama();
    Api("http://127.0.0.1:" + std::to_string(integrations::testing::PortaFechada()));
    const std::string falha = Chama();
    for (const auto& texto : {recusa, falha})
        EXPECT_EQ(texto.find(kSenha), std::string::npos) << texto;
    // Goes through every entry of both calls, checking the sent document, the answer and the
    // message.
    for (const auto& e : Log())
        for (const auto& texto : {e.envio, e.retorno, e.mensagem})
            EXPECT_EQ(texto.find(kSenha), std::string::npos) << texto;
}

TEST_F(ConexaoTest, RegistryLookupsAndOperationWords)
{
    TConexao conexao;
    // The API is found by part of its name and the resource by its name, both regardless of case.
    EXPECT_TRUE(conexao.RecursoHabilitado("corvinel", "RECLASSIFICACAO"));
    EXPECT_FALSE(conexao.RecursoHabilitado("CorvinelWebhooks", "Token"));
    EXPECT_EQ(conexao.RetornaNomeServico("CorvinelWebhooks", "reclassificacao"), "reclassificacao");
    // A resource that is not registered gives back the name it was asked for.
    EXPECT_EQ(conexao.RetornaNomeServico("CorvinelWebhooks", "Token"), "Token");
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = NULL");
    // A registered resource does not count as enabled while its API has no URL.
    EXPECT_FALSE(conexao.RecursoHabilitado("CorvinelWebhooks", "Reclassificacao"));

    struct Caso {
        const char* letra;
        const char* palavra;
        const char* operacao;
    };
    // The two translations are independent: "G" is worded as a query yet maps to update, and the
    // unlisted letter "X" falls back to PATCH and update.
    const Caso casos[] = {{"I", "INCLUSÃO", "insert"}, {"U", "ALTERAÇÃO", "update"}, {"G", "CONSULTA", "update"},
                          {"D", "EXCLUSÃO", "delete"}, {"X", "PATCH", "update"}};
    for (const auto& c : casos) {
        EXPECT_EQ(TConexao::PalavraOperacao(c.letra), c.palavra);
        EXPECT_EQ(TConexao::RetornaOperacao(c.letra), c.operacao);
    }
    // The key is passed as text but written as a JSON number, 20 without quotes.
    EXPECT_EQ(platform::net::ToJsonText(conexao.RetornaHeadJson("Reclassificacao", "insert", "20")),
              "{\"documento\":\"Reclassificacao\",\"operacao\":\"insert\",\"id_integracao\":20}");
}
