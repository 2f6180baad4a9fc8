/*
 * Checks the taxpayer registration query sent through an e-document manager, with a fake manager
 * giving scripted answers. The fixture stores the connection settings, creates the form, and
 * offers helpers to script an answer, run the query and look at the cache table. A query returns 0
 * for an enabled registration, 1 for one that is not, -1 for a refusal and 9 when nothing could be
 * consulted, and leaves the details in XMLCadastro. Since answers are cached, tests that repeat a
 * query clear the cache whenever a new answer has to be fetched.
 */
#include "tests/core/CoreFixture.h"
#include "tests/edoc/FakeManagerEDoc.h"

#include "integrations/U_SEFAZ.h"
#include "platform/ui/Application.h"

using edoc::testing::FakeManagerEDoc;
using edoc::testing::InfCad;
using edoc::testing::RespostaConsCad;
using edoc::testing::RetornoConsCad;

namespace {

const char* const kSenha = "Senha#Manager42";
const char* const kCNPJ = "12.345.678/0001-95";

// Company 1 (CNPJ 11.222.333/0001-81) asks through its manager on 127.0.0.1.
class SEFAZTest : public CoreTest {
protected:
    // Company 1 must be the current one, because the manager's settings are stored per company.
    // The ampersand in the group name makes a query value that breaks apart unless it is encoded.
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetCompany(1);
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CGC", "11.222.333/0001-81"}});
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"EDOC_HOST", "127.0.0.1"},
                                           {"EDOC_PORTA", manager.Porta()}, {"EDOC_GRUPO", "grupo&1"},
                                           {"EDOC_USUARIO", "edoc"}, {"EDOC_SENHA", kSenha}});
        sefaz = new TF_SEFAZ(&platform::ui::App());
    }
    // The form is freed before the base fixture is torn down, the reverse of the order in SetUp.
    void TearDown() override
    {
        sefaz->Free();
        CoreTest::TearDown();
    }

    // Scripts the answer for one CNPJ in MS, the same state that Consulta asks for; a different
    // state here would not match the query.
    void Responde(const std::string& corpo, int status = 200, const std::string& cnpj = kCNPJ)
    {
        manager.CadastroSefaz(cnpj, "MS", RespostaConsCad{status, corpo});
    }
    int Consulta(const std::string& cnpj = kCNPJ) { return sefaz->ConsultaCNPJ(99, cnpj, "MS"); }
    size_t Pedidos() const { return manager.Requisicoes().size(); }
    // Writes a cache row dated the given number of hours back. Dates count in days, hence the
    // division by 24.
    void Cache(const std::string& xml, double horas)
    {
        db->Execute("INSERT INTO TALVO.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:C, 'MS', :X, SYSDATE - :H / 24)",
                    {{"C", kCNPJ}, {"X", xml}, {"H", horas}});
    }
    // Returns the cached XML texts, oldest first, so a test can check both how many rows remain
    // and which.
    std::vector<std::string> Cacheadas()
    {
        std::vector<std::string> linhas;
        for (const auto& l : db->Execute("SELECT XML FROM TALVO.CACHE_CADASTRO ORDER BY DATA").rows)
            linhas.push_back(l[0].AsString());
        return linhas;
    }

    // Group, user and password repeat those of the settings row in SetUp; contaValida in the first
    // test depends on the match.
    FakeManagerEDoc manager{{"grupo&1", "edoc", kSenha}};
    TF_SEFAZ* sefaz = nullptr;
};

// An answer with exactly one registration. The names mix the &amp;, decimal and named forms of
// entities, so they come out right only if each form is decoded.
std::string Um(const std::string& cSit, const std::string& ie = "283746519")
{
    return RetornoConsCad("111", "Consulta cadastro com uma ocorrência", "MS",
                          {InfCad("12345678000195", ie, "MS", cSit, "CASA DE CARNES &amp; CIA", "S&#195;O JO&Atilde;O")});
}

}

TEST_F(SEFAZTest, OneRegistrationAnswersByItsSituationAndFillsTheRecord)
{
    // The cache is emptied on each pass, otherwise the second one would be answered with the first
    // one's text. The checks after the loop see the last pass, situation 0.
    for (const auto& [cSit, resultado] : {std::pair{"1", 0}, std::pair{"0", 1}}) {
        db->Execute("DELETE TALVO.CACHE_CADASTRO");
        Responde(Um(cSit));
        EXPECT_EQ(Consulta(), resultado) << cSit;
    }
    const TXMLCadastro& c = sefaz->XMLCadastro;
    EXPECT_EQ(c.SituacaoRetorno, "111");
    EXPECT_EQ(c.SituacaoCadastro, "0");
    EXPECT_EQ(c.Nome, "CASA DE CARNES & CIA");
    EXPECT_EQ(c.Fantasia, "SÃO JOÃO");
    EXPECT_EQ(c.IE, "283746519");
    EXPECT_EQ(c.Endereco, "RUA DAS PALMEIRAS");
    EXPECT_EQ(c.Cidade, "CAMPO GRANDE");
    EXPECT_EQ(c.CEP, "79002-000");
    EXPECT_EQ(c.CNAE, "1011201");
    // The caption joins street, number, district and city with the state on one line.
    EXPECT_EQ(sefaz->R_endereco1->Caption, "RUA DAS PALMEIRAS 100 CENTRO CAMPO GRANDE-MS");
    EXPECT_EQ(sefaz->LProgresso->Caption, "Retorno: 111 - Consulta cadastro com uma ocorrência");

    // The request: the manager's path, its headers and account, every query value encoded.
    const auto pedido = manager.Requisicoes().back();
    EXPECT_EQ(pedido.caminho, "/ManagerAPIWeb/nfe/conscad");
    EXPECT_TRUE(pedido.contaValida);
    EXPECT_EQ(pedido.cnpj, "11.222.333/0001-81");
    // The fake reports decoded values, so "grupo&1" arriving whole shows that its ampersand was
    // encoded.
    EXPECT_EQ(pedido.parametros, (std::map<std::string, std::string>{{"grupo", "grupo&1"},
                                                                      {"cnpj", "11.222.333/0001-81"},
                                                                      {"CNPJConsCad", kCNPJ},
                                                                      {"UF", "MS"}}));
}

TEST_F(SEFAZTest, AnAnswerWithoutCityNameTakesItByTheIbgeCodeAndTheComplementJoinsTheStreet)
{
    // The answer below carries only the code 5003702, and the city name has to come from this row.
    db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 1}, {"DESCRICAO", "DOURADOS"}, {"UF", "MS"},
                                   {"CODIGO_MUNICIPIO_IBGE", 5003702}});
    Responde(RetornoConsCad("111", "ok", "MS",
                            {"<IE>1</IE><cSit>1</cSit><ender><xLgr>AV. BRASIL</xLgr><xCpl>SALA &quot;2&quot;</xCpl>"
                             "<cMun>5003702</cMun><CEP>79.800-000</CEP></ender>"}));
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "DOURADOS");
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "AV. BRASIL, SALA \"2\"");
    // The dot is dropped from 79.800-000 and the hyphen kept.
    EXPECT_EQ(sefaz->XMLCadastro.CEP, "79800-000");
}

TEST_F(SEFAZTest, SeveralRegistrationsStopAtTheCustomersOwnOrTheFirstEnabled)
{
    // The state registration is stored with punctuation and the answers carry digits only, so the
    // two match only when compared without it.
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"CGC", kCNPJ}, {"INSCRICAO_ESTADUAL", "28.374.651-9"}});
    // The registration number doubles as the name, so Nome tells which block was chosen.
    const auto bloco = [](const char* ie, const char* cSit) { return InfCad("12345678000195", ie, "MS", cSit, ie); };
    struct Caso {
        std::vector<std::string> blocos;
        int resultado;
        const char* nome;
    };
    // In order: the customer's own registration wins although a later one is enabled; without it
    // the first enabled one is taken; with none enabled the last one remains; with no block at all
    // the result is 9 and the name of the previous case is gone.
    const Caso casos[] = {
        {{bloco("283746519", "0"), bloco("283000001", "1")}, 1, "283746519"},
        {{bloco("283000002", "0"), bloco("283000001", "1")}, 0, "283000001"},
        {{bloco("283000002", "0"), bloco("283000003", "0")}, 1, "283000003"},
        {{}, 9, ""},
    };
    for (const auto& c : casos) {
        db->Execute("DELETE TALVO.CACHE_CADASTRO");
        Responde(RetornoConsCad("112", "Consulta cadastro com mais de uma ocorrência", "MS", c.blocos));
        EXPECT_EQ(Consulta(), c.resultado) << c.nome;
        EXPECT_EQ(sefaz->XMLCadastro.Nome, c.nome);
    }
}

TEST_F(SEFAZTest, SefazRefusalIsMinusOneAndAQueryThatFailedIsNotConsulted)
{
    // Status 259 is a real answer from the tax authority, hence -1 and not 9, with the reason
    // passed on unchanged.
    Responde(RetornoConsCad("259", "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF", "MS", {}));
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF");

    struct Caso {
        RespostaConsCad resposta;
        const char* motivo;
    };
    const Caso casos[] = {
        {{200, "EspdManNFeException|Serviço indisponível;"}, "Serviço indisponível"},
        {{200, "<html><body>Manager em manutenção</body></html>"}, ""},
        {{500, "falha"}, "HTTP 500"},
    };
    // Has to be checked before the loop, which empties the cache.
    EXPECT_EQ(Cacheadas().size(), 1u) << "the refusal has its status: kept";
    for (const auto& c : casos) {
        db->Execute("DELETE TALVO.CACHE_CADASTRO");
        manager.CadastroSefaz(kCNPJ, "MS", c.resposta);
        EXPECT_EQ(Consulta(), 9) << c.resposta.corpo;
        EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find(c.motivo), std::string::npos) << sefaz->XMLCadastro.MotivoRetorno;
        // The reason text is kept free of the manager's password, here and when the connection
        // itself fails further down.
        EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find(kSenha), std::string::npos);
        EXPECT_TRUE(Cacheadas().empty()) << c.resposta.corpo;
    }

    // Moves the settings away from the fake's port, so the failure now comes from the connection
    // and not from an answer.
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET EDOC_PORTA = :P", {{"P", 1}});
    db->Execute("DELETE TALVO.CACHE_CADASTRO");
    EXPECT_EQ(Consulta(), 9);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find(kSenha), std::string::npos) << sefaz->XMLCadastro.MotivoRetorno;
    db->Execute("DELETE TALVO_NFE.PARAMETROS");
    EXPECT_EQ(Consulta(), 9);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
}

TEST_F(SEFAZTest, TheCacheServesADayAndKeepsShortAnswersWithStatusOnly)
{
    Responde(Um("1"));
    // The cached text says situation 0 and the manager would say 1, so the result shows which of
    // them was used.
    Cache(Um("0"), 23);
    EXPECT_EQ(Consulta(), 1) << "the cached answer of 23 hours";
    EXPECT_EQ(Pedidos(), 0u);

    // Ages the existing row before the next one is inserted; the other way round, the row without
    // status would become 25 hours old too and its own case would go untested.
    db->Execute("UPDATE TALVO.CACHE_CADASTRO SET DATA = SYSDATE - 25 / 24");
    Cache("<retConsCad>sem status</retConsCad>", 1);
    EXPECT_EQ(Consulta(), 0) << "25 hours old, and a row without status: asked again";
    EXPECT_EQ(Pedidos(), 1u);
    EXPECT_EQ(Cacheadas(), (std::vector<std::string>{Um("1")})) << "the fresh answer replaces the CNPJ's rows";

    db->Execute("DELETE TALVO.CACHE_CADASTRO");
    std::string longa = Um("1");
    // Pads with blanks inside the XML up to 4001 bytes, which works only while the answer is
    // shorter than that, as the subtraction is unsigned. The query still succeeds, but the text is
    // not stored.
    longa.insert(longa.find("</infCons>"), std::string(4001 - longa.size(), ' '));
    ASSERT_EQ(longa.size(), 4001u);
    Responde(longa);
    EXPECT_EQ(Consulta(), 0);
    EXPECT_TRUE(Cacheadas().empty());
}

TEST_F(SEFAZTest, HostWithoutSchemeIsPrefixedAndWithSchemeKeptAsItIs)
{
    Responde(Um("1"));
    // The fake does not answer this scheme, so the query fails, and the reason then shows the full
    // URL that was built, port included. A failed query is not cached, so the second one needs no
    // clearing.
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET EDOC_HOST = 'https://127.0.0.1'");
    EXPECT_EQ(Consulta(), 9);
    EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("https://127.0.0.1:" + std::to_string(manager.Porta()) +
                                                    "/ManagerAPIWeb/nfe/conscad"),
              std::string::npos)
        << sefaz->XMLCadastro.MotivoRetorno;
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET EDOC_HOST = 'http://127.0.0.1'");
    EXPECT_EQ(Consulta(), 0);
}

TEST(SEFAZTexts, TagsEntitiesAndPostalCodes)
{
    // The first occurrence wins. A tag with attributes or without its closing tag gives an empty
    // text and not an error.
    EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<a><cStat>111</cStat><cStat>2</cStat></a>"), "111");
    EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<cStat versao=\"1\">111</cStat>"), "");
    EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<cStat>111"), "");
    // Decimal 231 and hexadecimal E3 are decoded, while an unknown entity and a lone ampersand
    // stay as they are.
    EXPECT_EQ(U_SEFAZ::DecodificaEntidades("A&amp;B &#231;&#xE3;o &lt;x&gt; &naoexiste; & fim"),
              "A&B ção <x> &naoexiste; & fim");
    // The hyphen goes after the fifth digit, and an empty code does not turn into a lone hyphen.
    EXPECT_EQ(U_SEFAZ::CEPComHifen("79002000"), "79002-000");
    EXPECT_EQ(U_SEFAZ::CEPComHifen(""), "");
}
