/*
 * Checks the Safe Trace integration on a demo manifest with two orders, 98501 and 98502, against a
 * fake HTTP service. One group of tests builds only the XML through Documento and looks at the
 * rows gathered for boxes and slaughter entries. The other runs the full send through Envia and
 * reads what it left behind: the SAFETRACE rows of the manifest and its orders, the notices, and
 * the calls the fake received. Each test first bends the demo data or the company's settings, then
 * builds or sends, so the changes must come before the call they are meant to affect.
 */
#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/integrations/FakeSafeTrace.h"

#include "hostdb/HostDb.h"
#include "integrations/U_IntegracaoSafeTrace.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "platform/net/soap/testing/XmlCompare.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

using integrations::testing::FakeSafeTrace;
using integrations::testing::RespostaSafeTrace;
using platform::net::soap::testing::CanonicalXml;
using platform::text::Variant;

namespace {

// Shared by the fake and the settings row. The failure test also searches the raised text for it,
// since an error must not show the password.
const char* const kSenha = "Rastro#Senha9850";

// The demo's traced manifest 98500, its dates fixed, its branch's service at a loopback fake.
class SafeTraceTest : public CoreTest {
protected:
    // Loads the demo and then overwrites its dates, because the golden files hold fixed ones. The
    // address and password of the service are set last, on top of the demo's parameters.
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("UPDATE TALVO_PEC.LOTE_ABATE SET DATA = TO_DATE('2026-03-02 06:00:00', 'YYYY-MM-DD HH24:MI:SS') "
                    "WHERE ID_LOTE_ABATE = 98550");
        // The offset from 98535 is divided by 48, so each step is half an hour: weighing 98535
        // falls at 08:00 and 98536 at 08:30.
        db->Execute("UPDATE TALVO_PEC.PESAGEM_DESOSSA SET DATA_MOVIMENTO = TO_DATE('2026-03-03 08:00:00', "
                    "'YYYY-MM-DD HH24:MI:SS') + (ID_PESAGEM_DESOSSA - 98535) / 48 WHERE ID_PESAGEM_DESOSSA IN (98535, 98536)");
        // This production time is the dataDesossa of the boxes, and the slaughter date is the one
        // they use before any fallback.
        db->Execute("UPDATE TALVO_PCP.LOTE_ENTRADA SET DATA_PRODUCAO = TO_DATE('2026-03-03 14:00:00', "
                    "'YYYY-MM-DD HH24:MI:SS'), DATA_ABATE = TO_DATE('2026-03-02', 'YYYY-MM-DD') "
                    "WHERE ID_TABELA_PCP = 98520");
        Parametros("URL_SAFE_TRACE = :V", fake.Url());
        // The spaces around the password are there to be removed by the send. If they stayed, the
        // fake's password check in the send test would fail.
        Parametros("SENHA_SAFE_TRACE = :V", std::string(" ") + kSenha + " ");
    }

    // Changes the settings of company 84, binding the value as :V; an empty value is stored as
    // NULL. The assignment may set further columns in the same text, as long as :V appears in it.
    void Parametros(const std::string& atribuicao, const std::string& valor)
    {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET " + atribuicao + " WHERE CODIGO_EMPRESA = 84",
                    {{"V", valor.empty() ? Variant::Null() : Variant(valor)}});
    }

    // Gives an empty text if the file cannot be opened, without an error of its own.
    static std::string Golden(const std::string& nome)
    {
        std::ifstream arquivo(std::string(talvo::test::SourcePath("tests/integrations")) + "/" + nome);
        std::stringstream texto;
        texto << arquivo.rdbuf();
        return texto.str();
    }

    // Returns the first column of the first row. No row and NULL both give an empty text, so tests
    // that must tell them apart count rows with Contagem.
    std::string Valor(const std::string& sql)
    {
        const auto linhas = db->Execute(sql).rows;
        return linhas.empty() || linhas[0][0].IsNull() ? std::string() : linhas[0][0].AsString();
    }

    // The send as the fiscal console makes it: empty when it went through, else the failure's text.
    std::string Envia()
    {
        std::string xml;
        try {
            // A failure arrives as an exception and is turned into its text, so tests can compare
            // results as plain strings. The XML argument is not looked at; the tests read the
            // stored copies.
            EnviarRomaneioSafeTrace(xml, true, 84, 98500);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    // The argument goes straight after FROM, so it may carry a WHERE clause along with the table
    // name.
    int Contagem(const std::string& tabela)
    {
        return static_cast<int>(db->Execute("SELECT COUNT(*) FROM " + tabela).rows.at(0).at(0).AsInt64());
    }

    // Builds the XML without storing or sending it. With 0 it gathers the whole manifest and
    // writes it; with an order number the gathering is limited to that order, so item 0 of the
    // list is the one wanted.
    std::string Documento(double pedido)
    {
        auto romaneio = U_IntegracaoSafeTrace::CriarRomaneioSafeTrace(pedido, 98500);
        std::string xml;
        U_IntegracaoSafeTrace::GerarXMLSafeTrace(pedido ? romaneio->Item("pedidos", 0) : *romaneio, xml);
        return xml;
    }

    FakeSafeTrace fake{"talvo-demo", kSenha};
    // Answers the message boxes the code under test opens. Only the last test expects one and
    // announces it beforehand.
    platform::ui::ScriptedDriver driver;
};

}


// The manifest gives its pedidos element and an order its pedido element, after the declaration line;
// two boxes of one batch list its slaughter rows once.
TEST_F(SafeTraceTest, TheDocumentsOfTheManifestAndOfAnOrderMatchTheirGoldenFiles)
{
    const std::string romaneio = Documento(0);
    EXPECT_EQ(CanonicalXml(romaneio), CanonicalXml(Golden("XMLEnvioSafeTrace_romaneio.xml")));
    const std::string pedido = Documento(98501);
    // Checked on the raw text because line breaks matter here: one after the declaration, none
    // between the first two elements.
    EXPECT_EQ(pedido.rfind("<?xml version=\"1.0\"?>\n<pedido><tipoProteina>", 0), 0u) << pedido;
    EXPECT_EQ(CanonicalXml(pedido), CanonicalXml(Golden("XMLEnvioSafeTrace_pedido.xml")));
}

// Without an outgoing invoice the order has no boxes, hence no batch and no slaughter rows; without a
// slaughter register in the plant, a box takes its slaughter date and SIF from its raw material: the
// received item of a received lot, the production order of its batch otherwise.
TEST_F(SafeTraceTest, OrderWithoutInvoiceAndBoxesOfAPlantWithoutSlaughterRegisters)
{
    // Only order 98502 loses its invoice. It must still be listed with its header fields, with
    // both lists present but empty.
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = 98502");
    EXPECT_NE(Documento(0).find("<numeroPedido>98502</numeroPedido><emailRetorno>rastreabilidade@frigorifico.example"
                                "</emailRetorno><sifFrigorifico>4507</sifFrigorifico><siglaWebService>SAFETRACE"
                                "</siglaWebService><entradas/><caixas/></pedido>"),
              std::string::npos);

    // With no slaughter registers left, the protein type and the entries of the order become
    // empty, and the boxes have to look elsewhere for their date and SIF.
    db->Execute("DELETE FROM TALVO_PEC.REGISTRO_ABATE");
    // Also clears the lots' own slaughter date, which would otherwise be used before the fallbacks
    // this test is after.
    db->Execute("UPDATE TALVO_PCP.LOTE_ENTRADA SET DATA_ABATE = NULL WHERE ID_TABELA_PCP = 98520");
    // Source for a box whose lot was not received: 27 February and SIF 1940. The received item
    // below has other values, 25 February and SIF 2288, so each expected text shows which source
    // was used.
    db->Execute("UPDATE TALVO_PCP.ORDEM_PRODUCAO SET DATA_ABATE = TO_DATE('2026-02-27', 'YYYY-MM-DD'), SIF = '1940' "
                "WHERE ID_ORDEM_PRODUCAO = 98520");
    db.Insert("TALVO_VEN.ITEM_RECEPCAO_PRODUTO", {{"ID_ITEM_RECEPCAO_PRODUTO", 98599}, {"ID_RECEPCAO_PRODUTO", 98599},
                                                  {"DATA_ABATE", Variant(platform::text::EncodeDate(2026, 2, 25))},
                                                  {"SIF", "2288"}});
    // Links only lot 98511 to the reception. This is what makes the two boxes of one batch differ.
    db->Execute("UPDATE TALVO_PCP.LOTE_ENTRADA SET ID_ITEM_RECEPCAO_PRODUTO = 98599 WHERE ID_LOTE_ENTRADA = 98511");
    const std::string pedido = Documento(98501);
    EXPECT_NE(pedido.find("<tipoProteina/>"), std::string::npos);
    EXPECT_NE(pedido.find("<entradas/>"), std::string::npos);
    // The deboning time is still the batch's 14:00 for both boxes; only the slaughter date and the
    // SIF change with the source.
    EXPECT_NE(pedido.find("<idCaixa>98500000011</idCaixa><dataDesossa>2026-03-03 14:00:00 UTC</dataDesossa><loteDesossa>"
                          "<inter>2026-02-25 UTC</inter></loteDesossa><sifFrigorifico>2288</sifFrigorifico>"),
              std::string::npos) << pedido;
    EXPECT_NE(pedido.find("<idCaixa>98500000012</idCaixa><dataDesossa>2026-03-03 14:00:00 UTC</dataDesossa><loteDesossa>"
                          "<inter>2026-02-27 UTC</inter></loteDesossa><sifFrigorifico>1940</sifFrigorifico>"),
              std::string::npos) << pedido;
}

// Two-stage deboning: a quarter deboned under batch 98521 into an intermediate lot, deboned again under the
// box's batch, lists the first-stage batch and weighing, and the SIF of a lot of the final batch.
TEST_F(SafeTraceTest, AQuarterDebonedInTwoStagesListsItsFirstStage)
{
    // Builds the chain from the animal to the box: register 98541, quarter 98598, lot 98597, first
    // weighing under batch 98521, intermediate lot 98595, second weighing under batch 98520.
    // Leaving out one link would cut the quarter off from the box.
    db.Insert("TALVO_PCP.TABELA_PCP", {{"ID_TABELA_PCP", 98521}, {"CODIGO_EMPRESA", 84}, {"ID_FAMILIA", 98500}});
    db.Insert("TALVO_PCP.ORDEM_PRODUCAO", {{"ID_ORDEM_PRODUCAO", 98521}, {"ID_TABELA_PCP", 98521}});
    db.Insert("TALVO_PCP.QUARTEIO", {{"ID_QUARTEIO", 98598}, {"ID_REGISTRO_ABATE", 98541}, {"BANDA", 2}});
    // The SIF 9999 here and 8888 on the intermediate lot must not appear as sifDesossa, where 4507
    // is expected. They are there to show up if the wrong lot were read.
    db.Insert("TALVO_PCP.LOTE_ENTRADA", {{"ID_LOTE_ENTRADA", 98597}, {"ID_QUARTEIO", 98598}, {"CODIGO_SIF", 9999}});
    // Written as plain SQL to fix the time of the first stage, 07:00 on 1 March, which must win
    // over the second weighing, stored without a date.
    db->Execute("INSERT INTO TALVO_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, "
                "DATA_MOVIMENTO) VALUES (98597, 98521, 98597, TO_DATE('2026-03-01 07:00:00', 'YYYY-MM-DD HH24:MI:SS'))");
    db.Insert("TALVO_PCP.LOTE_ENTRADA", {{"ID_LOTE_ENTRADA", 98595}, {"ID_TABELA_PCP", 98521}, {"CODIGO_SIF", 8888}});
    // Joins the two stages: batch 98520 consumes the lot that batch 98521 produced.
    db.Insert("TALVO_PEC.PESAGEM_DESOSSA", {{"ID_PESAGEM_DESOSSA", 98594}, {"ID_ORDEM_PRODUCAO", 98520},
                                            {"ID_LOTE_ENTRADA", 98595}});
    const std::string pedido = Documento(98501);
    // The numeroPedido inside an entry holds the number of the first-stage batch, 98521, and not
    // that of the order.
    EXPECT_NE(pedido.find("<entrada><codigoArquivo>1</codigoArquivo><numeroPedido>98521</numeroPedido>"), std::string::npos)
        << pedido;
    EXPECT_NE(pedido.find("<idBanda>2</idBanda><qtdeDentes>4</qtdeDentes><acabamento>MEDIANO</acabamento>"
                          "<pesoCarcacaQuente>128.750</pesoCarcacaQuente><dataDesossa>2026-03-01 07:00:00 UTC"
                          "</dataDesossa><loteDesossa>98597</loteDesossa>"),
              std::string::npos);
    EXPECT_NE(pedido.find("<GTA>MS-098564</GTA><sifDesossa>4507</sifDesossa></entrada></entradas>"), std::string::npos);
}

// A unit's database link read from the reception is a name, never SQL text.
TEST_F(SafeTraceTest, ALinkNameThatIsNoIdentifierFailsTheGathering)
{
    // The link name is found through several rows: lot 98533, the reception item, its origin
    // company and that company's unit. All of them are needed, or the name would never be read and
    // the test would not reach its check.
    db.Insert("TALVO_VEN.ITEM_RECEPCAO_PRODUTO", {{"ID_ITEM_RECEPCAO_PRODUTO", 98598}, {"ID_RECEPCAO_PRODUTO", 98598}});
    db.Insert("TALVO_VEN.CONSISTENCIA_ITEM_RECEPCAO", {{"ID_CONSISTENCIA_ITEM_RECEPCAO", 98598},
                                                       {"ID_ITEM_RECEPCAO_PRODUTO", 98598},
                                                       {"CODIGO_EMPRESA_ORIGEM", 98598}});
    db.Insert("TALVO.UNIDADE", {{"ID_UNIDADE", 98598}, {"CODIGO_EMPRESA", 98598}, {"DBLINK", "ABATE X, DUAL --"}});
    db->Execute("UPDATE TALVO_PCP.LOTE_ENTRADA SET ID_ITEM_RECEPCAO_PRODUTO = 98598 WHERE ID_LOTE_ENTRADA = 98533");
    try {
        // Must throw. If it returns, the next line records a failure, because no exception would
        // otherwise let the test pass unnoticed.
        Documento(98501);
        ADD_FAILURE() << "a link name of SQL text was used";
    } catch (const std::exception& e) {
        // The gathering puts its own prefix before the cause, so the whole text is compared,
        // including the rejected name.
        EXPECT_STREQ(e.what(), "Erro na geração dos dados de Integração Safe Trace: "
                               "Nome de database link inválido: ABATE X, DUAL --");
    }
}

// Quarters received from a unit with a database link bring that unit's slaughter rows beside the local ones.
TEST_F(SafeTraceTest, QuartersReceivedFromAUnitBehindALinkListTheRowsOfBothDatabases)
{
    // The process number in the folder name keeps parallel runs apart, and a folder left by an
    // earlier run is removed before use.
    const auto pasta = std::filesystem::temp_directory_path() / ("safetrace_link_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    std::ofstream(pasta / "talvo.ini") << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[dblink]\nABATE98="
                                       << (pasta / "abate.db").string() << "\n";
    // The settings map the link ABATE98 to a second database file, so they have to be in force
    // before the first statement that names "@ABATE98".
    platform::os::Settings::SetCurrent(platform::os::Settings({pasta / "talvo.ini"}));
    // Fills the linked database with one animal and all it depends on: plant, farm, purchase
    // order, slaughter lot, register and carcass weights.
    for (const char* linha : {
             "INSERT INTO TALVO_FIS.EMPRESA@ABATE98 (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, SIF) "
             "VALUES (98593, 'Abatedouro Pantanal', '22.333.444/0001-05', 'MT', 'Cuiabá', '777')",
             "INSERT INTO TALVO_PEC.PROPRIEDADE_RURAL@ABATE98 (ID_PROPRIEDADE_RURAL, DESCRICAO, CNPJ_PROPRIEDADE) "
             "VALUES (98595, 'Agropecuária Rio Novo', '12.345.678/0001-95')",
             "INSERT INTO TALVO_PEC.ORDEM_COMPRA_GADO@ABATE98 (ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL) VALUES (98594, 98595)",
             "INSERT INTO TALVO_PEC.LOTE_ABATE@ABATE98 (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO) "
             "VALUES (98592, TO_DATE('2026-02-20', 'YYYY-MM-DD'), 9, 98594)",
             "INSERT INTO TALVO_PEC.REGISTRO_ABATE@ABATE98 (ID_REGISTRO_ABATE, SEQUENCIA_ABATE, ID_LOTE_ABATE, SEXO, "
             "CODIGO_EMPRESA) VALUES (98591, 41, 98592, 'F', 98593)",
             "INSERT INTO TALVO_PEC.CARCACA_PESAGEM@ABATE98 (ID_CARCACA_PESAGEM, ID_REGISTRO_ABATE, PESO1, PESO2) "
             "VALUES (98591, 98591, 111.1, 109.9)"})
        db->Execute(linha);
    // The quarter is local, but its register 98591 was written only behind the link, so its entry
    // can be completed only from there.
    db.Insert("TALVO_PCP.QUARTEIO", {{"ID_QUARTEIO", 98597}, {"ID_REGISTRO_ABATE", 98591}, {"BANDA", 1}});
    db.Insert("TALVO_PCP.LOTE_ENTRADA", {{"ID_LOTE_ENTRADA", 98596}, {"ID_QUARTEIO", 98597},
                                         {"ID_ITEM_RECEPCAO_PRODUTO", 98596}, {"CODIGO_SIF", 4507}});
    db.Insert("TALVO_PEC.PESAGEM_DESOSSA", {{"ID_PESAGEM_DESOSSA", 98596}, {"ID_ORDEM_PRODUCAO", 98520},
                                            {"ID_LOTE_ENTRADA", 98596}});
    db.Insert("TALVO_VEN.ITEM_RECEPCAO_PRODUTO", {{"ID_ITEM_RECEPCAO_PRODUTO", 98596}, {"ID_RECEPCAO_PRODUTO", 98596}});
    db.Insert("TALVO_VEN.CONSISTENCIA_ITEM_RECEPCAO", {{"ID_CONSISTENCIA_ITEM_RECEPCAO", 98596},
                                                       {"ID_ITEM_RECEPCAO_PRODUTO", 98596},
                                                       {"CODIGO_EMPRESA_ORIGEM", 98593}});
    // Ties origin company 98593 to the link name; together with the two rows above it leads from
    // the received lot to the other database.
    db.Insert("TALVO.UNIDADE", {{"ID_UNIDADE", 98596}, {"CODIGO_EMPRESA", 98593}, {"DBLINK", "ABATE98"}});

    const std::string pedido = Documento(98501);
    std::size_t entradas = 0;
    // Counts the opening tags, moving on by one character after each hit so the same tag is not
    // found again. The expected 3 are two local entries and the linked one.
    for (auto p = pedido.find("<entrada>"); p != std::string::npos; p = pedido.find("<entrada>", p + 1))
        ++entradas;
    EXPECT_EQ(entradas, 3u);
    // Quarter side 1 shows PESO1, 111.1, with three decimals. Teeth and finishing were not stored,
    // so they come out as 0 and as an empty element.
    EXPECT_NE(pedido.find("<loteAbate>9</loteAbate><sequencialAbateLote>41</sequencialAbateLote><sexo>F</sexo>"
                          "<idBanda>1</idBanda><qtdeDentes>0</qtdeDentes><acabamento/><pesoCarcacaQuente>111.100"
                          "</pesoCarcacaQuente>"),
              std::string::npos) << pedido;
    // The CNPJ is written with digits only: 22.333.444/0001-05 becomes 22333444000105.
    EXPECT_NE(pedido.find("<sifFrigorifico>777</sifFrigorifico><razaosocialFrigorifico>Abatedouro Pantanal"
                          "</razaosocialFrigorifico><cnpjFrigorifico>22333444000105</cnpjFrigorifico>"),
              std::string::npos);
    // Stops before the accented letter, so the check does not depend on how that character is
    // written in the XML.
    EXPECT_NE(pedido.find("<razaoSocialPropriedade>Agropecu"), std::string::npos);
    EXPECT_NE(pedido.find("<cnpjPropriedade>12345678000195</cnpjPropriedade><ufPropriedade/>"), std::string::npos);
    std::filesystem::remove_all(pasta);
}

// The traced customer's order goes to the service with its stored XML, the company and the trimmed
// password, as a POST with Basic authentication; the group member's order is stored and not
// sent; the manifest is "E"; a second run updates the rows it wrote.
TEST_F(SafeTraceTest, ASendStoresBothOrdersSendsTheTracedOneAndASecondRunUpdates)
{
    EXPECT_EQ(Envia(), "");
    // Fatal, because the next line takes the first call from the list. One call for two orders
    // also proves that the second was not sent.
    ASSERT_EQ(fake.Chamadas().size(), 1u);
    const auto chamada = fake.Chamadas().front();
    EXPECT_EQ(chamada.metodo, "POST");
    EXPECT_TRUE(chamada.autenticada);
    EXPECT_TRUE(chamada.senhaConfere);
    EXPECT_EQ(chamada.codigoEmpresa, "84");
    // Compared character by character with the stored text, so the row is an exact record of what
    // was sent.
    EXPECT_EQ(chamada.xml, Valor("SELECT XML_REMESSA FROM TALVO_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 98501"));
    EXPECT_EQ(CanonicalXml(chamada.xml), CanonicalXml(Golden("XMLEnvioSafeTrace_pedido.xml")));
    EXPECT_EQ(CanonicalXml(Valor("SELECT XML_REMESSA FROM TALVO_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 98500")),
              CanonicalXml(Golden("XMLEnvioSafeTrace_romaneio.xml")));
    // NVL2 reduces the send date to "D" or "-", since its value changes from run to run while its
    // presence must be checked.
    EXPECT_EQ(Valor("SELECT SITUACAO || '/' || ENVIADO_MANUAL || '/' || USUARIO_ENVIO || '/' || NVL2(DATA_ENVIO, 'D', '-') "
                    "FROM TALVO_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 98500"),
              "E/0/OPERADOR/D");
    // Both orders count as "E", including the one that is only stored.
    EXPECT_EQ(Contagem("TALVO_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO IN (98501, 98502) AND SITUACAO = 'E' "
                       "AND ENVIADO_MANUAL = 0"),
              2);
    EXPECT_EQ(CanonicalXml(Valor("SELECT XML_REMESSA FROM TALVO_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 98502")),
              CanonicalXml(Documento(98502)));

    // Spoils the stored rows so that the second run can be seen to rewrite them. Without this,
    // unchanged rows would look the same as updated ones.
    db->Execute("UPDATE TALVO_VEN.SAFETRACE SET SITUACAO = 'P', XML_REMESSA = 'velho'");
    db->Execute("UPDATE TALVO_VEN.SAFETRACE_PEDIDO SET XML_REMESSA = 'velho' WHERE SEQUENCIAL_PEDIDO = 98502");
    EXPECT_EQ(Envia(), "");
    EXPECT_EQ(fake.Chamadas().size(), 2u);
    // The counts stay at one manifest and two orders, so the second run found its earlier rows and
    // added none.
    EXPECT_EQ(Contagem("TALVO_VEN.SAFETRACE"), 1);
    EXPECT_EQ(Contagem("TALVO_VEN.SAFETRACE_PEDIDO"), 2);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.SAFETRACE"), "E");
    EXPECT_EQ(Contagem("TALVO_VEN.SAFETRACE_PEDIDO WHERE XML_REMESSA = 'velho'"), 0);
    EXPECT_EQ(Contagem("TALVO.NOTIFICACAO WHERE TABELA = 'TALVO_VEN.SAFETRACE'"), 0);
}

// A company that does not integrate: nothing is read, written or sent.
TEST_F(SafeTraceTest, ACompanyThatDoesNotIntegrateSendsNothing)
{
    // The address is removed as well. If the settings were checked before the integration flag,
    // the missing address would raise its message and the result would not be empty.
    Parametros("INTEGRA_SAFE_TRACE = 0, URL_SAFE_TRACE = :V", "");
    EXPECT_EQ(Envia(), "");
    EXPECT_TRUE(fake.Chamadas().empty());
    EXPECT_EQ(Contagem("TALVO_VEN.SAFETRACE"), 0);
}

// The first missing setting, in the stated order, is raised before anything is written.
TEST_F(SafeTraceTest, AMissingSettingIsRaisedFirstInItsOrderAndNothingIsWritten)
{
    // In the first two cases a setting checked later is missing too, so the expected message also
    // proves the order. The user made of spaces shows that a blank text counts as missing.
    const struct {
        const char* atribuicao;
        const char* mensagem;
    } casos[] = {
        {"URL_SAFE_TRACE = :V, SENHA_SAFE_TRACE = NULL", "URL do webservice não está parametrizado!"},
        {"USUARIO_SAFE_TRACE = '   ', DESTINATARIO_SAFE_TRACE = :V", "O Usuário do webservice não está parametrizado!"},
        {"SENHA_SAFE_TRACE = :V", "A Senha do webservice não está parametrizado!"},
        {"DESTINATARIO_SAFE_TRACE = :V",
         "O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!"},
    };
    for (const auto& caso : casos) {
        // Restores all four settings before each case, so that nothing spoiled by the previous one
        // remains.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET URL_SAFE_TRACE = :U, USUARIO_SAFE_TRACE = 'talvo-demo', "
                    "SENHA_SAFE_TRACE = :S, DESTINATARIO_SAFE_TRACE = 'r@frigorifico.example' WHERE CODIGO_EMPRESA = 84",
                    {{"U", Variant(fake.Url())}, {"S", Variant(kSenha)}});
        Parametros(caso.atribuicao, "");
        EXPECT_EQ(Envia(), caso.mensagem);
    }
    EXPECT_TRUE(fake.Chamadas().empty());
    // The three counts are added, so a sum of 0 means that none of the tables received a row.
    EXPECT_EQ(Contagem("TALVO_VEN.SAFETRACE") + Contagem("TALVO_VEN.SAFETRACE_PEDIDO") + Contagem("TALVO.NOTIFICACAO"), 0);
}

// An answer with "falha" in any case, a fault, a 5xx or a refused login fails the order: the manifest
// "P", one notice with the template's placeholder (in lower case) replaced, the failure raised.
TEST_F(SafeTraceTest, AFailedSendMarksTheManifestPendingAndFilesOneNotice)
{
    // Each case gives the fake's answer, the password to store, the start of the raised text and
    // the full notice. When communication fails, the notice has nothing after the colon; only a
    // text answer is quoted in it.
    const struct {
        RespostaSafeTrace resposta;
        const char* senha;
        std::string erro;
        std::string mensagem;
    } casos[] = {
        {{RespostaSafeTrace::Tipo::Texto, "Estrutura com falha no campo GTA", 200}, kSenha,
         "Falha no envio do XML. Erro: Estrutura com falha no campo GTA Pedido: 98501",
         "O romaneio 98500 não chegou à Safe Trace: Estrutura com falha no campo GTA"},
        {{RespostaSafeTrace::Tipo::Falha, "Lote desconhecido", 500}, kSenha,
         "Falha no envio do XML. Erro: Falha na comunicação com o WebService Safe Trace ",
         "O romaneio 98500 não chegou à Safe Trace: "},
        {{RespostaSafeTrace::Tipo::Status, "Serviço indisponível", 503}, kSenha,
         "Falha no envio do XML. Erro: Falha na comunicação com o WebService Safe Trace ",
         "O romaneio 98500 não chegou à Safe Trace: "},
        {{}, "outra-senha", "Falha no envio do XML. Erro: Falha na comunicação com o WebService Safe Trace ",
         "O romaneio 98500 não chegou à Safe Trace: "},
    };
    for (const auto& caso : casos) {
        // Clears the notices of the previous case, so that a count of exactly 1 holds for each
        // case on its own.
        db->Execute("DELETE FROM TALVO.NOTIFICACAO");
        Parametros("SENHA_SAFE_TRACE = :V", caso.senha);
        fake.Responde(caso.resposta);
        const std::string erro = Envia();
        // Only the start is compared, because the text after it comes from the transport and is
        // not fixed by the test.
        EXPECT_EQ(erro.substr(0, caso.erro.size()), caso.erro) << erro;
        EXPECT_EQ(erro.find(kSenha), std::string::npos);
        EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 98500"), "P");
        ASSERT_EQ(Contagem("TALVO.NOTIFICACAO"), 1);
        // Joins the notice's columns into one text for a single comparison. DECODE replaces the
        // key by 'chave' when it equals the manifest row's ID_SAFETRACE, because that number is
        // not known in advance.
        EXPECT_EQ(Valor("SELECT ASSUNTO || '|' || MENSAGEM || '|' || DESTINATARIO || '|' || REMETENTE || '|' || TIPO || "
                        "ENVIADO || '|' || TABELA || '|' || CODIGO_EMPRESA || '|' || USUARIO_CRIACAO || '|' || "
                        "DECODE(CHAVE, (SELECT TO_CHAR(ID_SAFETRACE) FROM TALVO_VEN.SAFETRACE), 'chave', CHAVE) "
                        "FROM TALVO.NOTIFICACAO"),
                  "Safe Trace: falha no romaneio|" + caso.mensagem +
                      "|rastreabilidade@frigorifico.example|nao-responda@frigorifico.example|E0|TALVO_VEN.SAFETRACE|"
                      "84|OPERADOR|chave");
    }
}

// A product code that is not a number fails the gathering: the manifest sent before becomes "P", and the
// notice takes the default texts when the company names no template.
TEST_F(SafeTraceTest, AProductCodeThatIsNoNumberFailsTheOrderWithTheDefaultNotice)
{
    // Sends once with success, so the "P" found later is a real change from "E" and not a first
    // value.
    ASSERT_EQ(Envia(), "");
    // Without its EAN row the product falls back on its own CODIGO_BARRA, which the next statement
    // turns into a text that is no number.
    db->Execute("DELETE FROM TALVO_VEN.PRODUTO_EAN WHERE ID_PRODUTO_EAN = 98500");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_BARRA = 'SEM-CODIGO' WHERE CODIGO_PRODUTO = 98500");
    Parametros("ID_AUTO_TEXTO_SAFE_TRACE = :V", "");
    const std::string erro = Envia();
    // Two prefixes follow each other: the send's own and the one added by the gathering, so the
    // failure is seen to come from before any call to the service.
    EXPECT_EQ(erro.rfind("Falha no envio do XML. Erro: Erro na geração dos dados de Integração Safe Trace: ", 0), 0u)
        << erro;
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.SAFETRACE"), "P");
    EXPECT_EQ(Valor("SELECT ASSUNTO || '|' || MENSAGEM FROM TALVO.NOTIFICACAO"),
              "Falha envio/estrutura Integração Safe Trace|"
              "Falha ao enviar o XML de Integração Safe Trace para o romanenio 98500.");
}

// A notice that cannot be written is shown with the database's message; the send's failure still reaches
// the caller and the manifest stays "P".
TEST_F(SafeTraceTest, ANoticeThatCannotBeWrittenIsShownAndTheFailureStillRaised)
{
    ASSERT_EQ(Envia(), "");
    // Works out the number the next notice will take. If NEXTVAL gives 5, the notice will get 6,
    // so a row with 6 is stored now and the notice's insert must collide with it.
    const auto proximo = db->Execute("SELECT TALVO.SQ_NOTIFICACAO.NEXTVAL FROM DUAL").rows.at(0).at(0).AsInt64() + 1;
    db.Insert("TALVO.NOTIFICACAO", {{"ID_NOTIFICACAO", Variant(static_cast<double>(proximo))}});
    std::string recusa;
    try {
        // Causes the same collision by hand to obtain the database's own message, so the expected
        // text is not written into the test. The number is given explicitly, so the sequence does
        // not advance.
        db->Execute("INSERT INTO TALVO.NOTIFICACAO (ID_NOTIFICACAO) VALUES (:1)",
                    {{"", Variant(static_cast<double>(proximo))}});
    } catch (const std::exception& e) {
        recusa = e.what();
    }
    ASSERT_FALSE(recusa.empty());
    fake.Responde({RespostaSafeTrace::Tipo::Texto, "FALHA geral", 200});
    // Has to be announced before the send, because the message box opens during it. The answer
    // uses "FALHA" in capitals, which must be recognized as a failure too.
    driver.ExpectMessage(platform::ui::MsgDlgType::Error, "Erro ao gerar Notificação. Erro: " + recusa);
    EXPECT_EQ(Envia(), "Falha no envio do XML. Erro: FALHA geral Pedido: 98501");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.SAFETRACE"), "P");
    // The one row is the number taken above; the notice itself was not stored.
    EXPECT_EQ(Contagem("TALVO.NOTIFICACAO"), 1);
}
