/*
 * Tests the sending, cancelling and display of a manifest's load in the Multi CT-e window, with a
 * fake service that answers the SOAP calls and a scripted driver for the dialogs. The fixture
 * writes manifest 128 and points the API row at the fake; a test adds notes, queues the answers
 * per operation, opens the window and clicks its buttons. The checks then cover the requests the
 * fake received, the rows and log entries stored, and the colour and text of the progress lines.
 * Answers must be queued before the click, because the calls are made while it runs.
 */
#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/integrations/FakeMultiCTe.h"

#include "integrations/multicte/U_MultiCTe.h"
#include "integrations/multicte/U_MultiCTeMotivoCancelamento.h"
#include "platform/net/soap/testing/XmlCompare.h"
#include "platform/text/Strings.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using integrations::testing::FakeMultiCTe;
using platform::net::soap::testing::CanonicalBody;
using platform::net::soap::testing::CanonicalHeader;
using platform::net::soap::testing::CanonicalXml;
using platform::net::soap::testing::FaultAnswer;
using platform::net::soap::testing::SoapAnswer;
using platform::text::Variant;
using namespace platform::ui;

namespace {

const char* const kToken = "tk-Segredo42";
// A TColor has red in its lowest byte, so 0x0000FF is red and 0x008000 a green.
constexpr TColor kVerde = 0x008000, kVermelho = 0x0000FF;

// The text of the first element of that name in a request.
std::string Elemento(const std::string& corpo, const std::string& nome)
{
    // The name is looked up with ">" and then with a space behind it, so a longer name that starts
    // the same way is not taken for it. A missing element gives "(ausente)", which differs from an
    // element with no text. Entities are not decoded: a carriage return comes back as "&#13;".
    auto inicio = corpo.find("<" + nome + ">");
    if (inicio == std::string::npos)
        inicio = corpo.find("<" + nome + " ");
    if (inicio == std::string::npos)
        return "(ausente)";
    const auto texto = corpo.find('>', inicio) + 1;
    return corpo.substr(texto, corpo.find("</" + nome + ">", texto) - texto);
}

// Manifest 128 of company 1: carrier 5, tractor ABC-1D23 with trailer XYZ 9K87, driver 7, and the
// notes added by Nota; the company's Multi CT-e API row 9 points at the fake.
class MultiCTeTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 1}, {"CIDADE", "CAMPO GRANDE"}, {"CODIGO_MUNICIPIO_IBGE", 5002704}});
        db.Insert("TALVO_FIN.CEP", {{"CEP", "79002000"}, {"CODIGO_CIDADE", 1}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "FRIGORIFICO TALVO LTDA"},
                                        {"NOME_FANTASIA", "TALVO"}, {"CGC", "11222333000181"}, {"TIPO_PESSOA", "J"},
                                        {"ENDERECO", "RUA DAS PALMEIRAS"}, {"NUMERO", "10"}, {"BAIRRO", "CENTRO"},
                                        {"CEP", "79002000"}, {"INSCRICAO_ESTADUAL", "283746519"}});
        db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
        // One row is left in the table, so tests can change the branch code 55 or the API 9
        // without a WHERE clause.
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"CODIGO_FILIAL_INTEG_MULTI_CTE", 55},
                                           {"ID_INTEGRACAO_API_MULTI_CTE", 9}});
        // The address of the fake goes into the API row like that of a real service, so the window
        // reaches it through its normal configuration.
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 9}, {"NOME", "MultiCTe"}, {"URL", fake.Url()},
                                               {"TOKEN", kToken}});
        int recurso = 90;
        // The log needs a resource row for the operation it records. BuscarSituacaoCarga gets none
        // here, and the tests expect no log entry for it.
        for (const char* nome : {"AdicionarCarga", "SolicitarCancelamentoDaCarga", "ConsultarDetalhesCancelamentoDaCarga"})
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO",
                      {{"ID_INTEGRACAO_RECURSO", ++recurso}, {"ID_INTEGRACAO_API", 9}, {"NOME_RECURSO", nome}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 50}, {"FANTASIA", "RAPIDO"}, {"TIPO_ENTIDADE", "J"},
                                         {"CEP", "79002000"}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 5}, {"RAZAO_SOCIAL", "TRANSPORTES RAPIDO LTDA"},
                                               {"CGC", "44555666000107"}, {"ID_ENTIDADE", 50}, {"RNTRC", "12345678"},
                                               {"LIBERACAO_PAGAMENTO", 1}, {"UF", "MS"}, {"ENDERECO", "AV BRASIL"},
                                               {"NUMERO", "500"}, {"BAIRRO", "VILA"}, {"CEP", "79002000"},
                                               {"INSCRICAO_ESTADUAL", "2839"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 60}, {"NOME", "JOAO MOTORISTA"}, {"CPF_CNPJ", "12345678909"}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 7}, {"ID_ENTIDADE", 60}});
        db.Insert("TALVO_VEN.TIPO_OPERACAO_TRANSP", {{"ID_TIPO_OPERACAO_TRANSP", 3}, {"CODIGO_INTEGRACAO_MULTICTE", "VENDA"},
                                                    {"DESCRICAO", "Venda de mercadoria"}});
        // The manifest writes its plates as ABC-1D23 and XYZ 9K87, while the equipment rows below
        // hold ABC1D23 and XYZ-9K87, so comparing them as plain text would find neither vehicle.
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 128}, {"CODIGO_EMPRESA", 1},
                                         {"SEQUENCIAL_TRANSPORTADORA", 5}, {"ID_TIPO_OPERACAO_TRANSP", 3},
                                         {"PLACA_VEICULO", "ABC-1D23"}, {"PLACA_CARRETA", "XYZ 9K87"},
                                         {"CODIGO_MOTORISTA", 7}, {"TIPO_TRANSPORTE", "PR"}, {"KM_INICIAL", 1000},
                                         {"KM_FINAL", 1350}});
        db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 40}, {"DESCRICAO", "CAVALO 6X2"}});
        db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 41}, {"DESCRICAO", "CARRETA BAU"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 1}, {"NUMERO_PLACA", "ABC1D23"}, {"CODIGO_TIPO", 40},
                                            {"TIPO_RODADO", "03"}, {"CAPACIDADE_CARGA", 30000.6}, {"UF_PLACA", "MS"},
                                            {"RENAVAM", "00998877665"}, {"RNTRC", "12345678"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 2}, {"NUMERO_PLACA", "XYZ-9K87"}, {"CODIGO_TIPO", 41},
                                            {"TIPO_RODADO", "00"}, {"TIPO_CARROCERIA", "02"}, {"CAPACIDADE_CARGA", 25000},
                                            {"UF_PLACA", "PR"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 70}, {"CODIGO_ENTIDADE", 700}});
        db.Insert("TALVO_MAT.GRUPO", {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 2}, {"NOME", "BOVINOS"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 80}, {"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 2},
                                         {"PESO_LIQUIDO", 1}, {"PESO_BRUTO", 1.05}});
        db.Insert("TALVO_VEN.TIPO_CONSERVACAO", {{"ID_TIPO_CONSERVACAO", 1}, {"DESCRICAO", "Resfriado"}});
        db.Insert("TALVO_VEN.TIPO_CONSERVACAO", {{"ID_TIPO_CONSERVACAO", 2}, {"DESCRICAO", "Congelado"}});
        // Product 800 links material 80 to its conservation type. The test of the load kind adds a
        // second product to the same material.
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 800}, {"SEQUENCIAL_PRODUTO", 800}, {"CODIGO_MATERIAL", 80},
                                        {"ID_TIPO_CONSERVACAO", 1}});
        // A default for the situation query that ends a send; a test that needs another situation
        // queues its own answer over it.
        fake.Respostas("BuscarSituacaoCarga", {FakeMultiCTe::Situacao("AgNFe")});
    }

    // Note `numero` of order 200 + id, its NF-e 1000 + id with one item of material 80.
    void Nota(int id, int numero, const char* situacao = "A")
    {
        // All keys are a base plus the id: Nota(1, 503) writes order 201, NF-e 1001, outgoing note
        // 2001 and item 3001. The loading order equals the id, while the document number is free,
        // so the two orders can differ.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 200 + id}, {"SEQUENCIAL_ROMANEIO", 128},
                                       {"NUMERO_PEDIDO", 300 + id}, {"ORDEM_CARREGAMENTO", id}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_NFE.NOTA_FISCAL",
                  {{"ID_NOTA_FISCAL", 1000 + id}, {"NUMERO_DOCUMENTO", numero}, {"SITUACAO", situacao}, {"SERIE", "1"},
                   {"ESPECIE", "NFE"}, {"CODIGO_EMPRESA", 1}, {"PESO_BRUTO", 1200.5}, {"PESO_LIQUIDO", 1180},
                   {"ID_ENTIDADE_DEST", 70}, {"NOME_DEST", "ACOUGUE BOA CARNE"}, {"CNPJ_CPF_DEST", "98765432000198"},
                   {"LOGRADOURO_DEST", " RUA DO GADO "}, {"NUMERO_DEST", "7"}, {"BAIRRO_DEST", "CENTRO"},
                   {"CEP_DEST", "79800000"}, {"CODIGO_MUNICIPIO_DEST", 5003702}, {"MUNICIPIO_DEST", "DOURADOS"},
                   {"INSCRICAO_ESTADUAL_DEST", "283991024"}, {"TIPO_DEST", "J"}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 2000 + id}, {"ID_NOTA_FISCAL", 1000 + id},
                                           {"SEQUENCIAL_PEDIDO", 200 + id}, {"SEQUENCIAL_ROMANEIO", 128},
                                           {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_NFE.ITEM_NOTA", {{"ID_ITEM_NOTA", 3000 + id}, {"ID_NOTA_FISCAL", 1000 + id}, {"ORIGEM", "0"},
                                          {"CODIGO_MATERIAL", 80}, {"CODIGO_PRODUTO", "P" + std::to_string(id)},
                                          {"DESCRICAO", "CARNE BOVINA " + std::to_string(id)}, {"QUANTIDADE", 10},
                                          {"UNIDADE_MEDIDA", "KG"}, {"VALOR_UNITARIO", 25.5}});
    }

    void TresNotas()
    {
        // The numbers run against the ids on purpose of the ordering checks: by document number
        // 501, 502, 503 the orders come as 202, 203, 201.
        Nota(1, 503);
        Nota(2, 501);
        Nota(3, 502);
    }

    Owned<TF_MultiCTe> Janela()
    {
        Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
        // The manifest has to be known before Show, which loads the data and sets the captions and
        // buttons that the tests read straight away.
        f->FSequencialRomaneio = 128;
        f->Show();
        return f;
    }

    // The progress log's text and the colours of the lines written, one per entry.
    static std::string Texto(const TF_MultiCTe& f) { return f.RichProgresso->Text(); }
    static int Entradas(const TF_MultiCTe& f, TColor cor)
    {
        // An attribute entry is kept for each line written, so counting one colour counts the
        // lines of that kind; zero red entries means that no failure was shown.
        const auto& atributos = f.RichProgresso->Attributes();
        return static_cast<int>(std::count_if(atributos.begin(), atributos.end(),
                                              [cor](const auto& a) { return a.Color == cor; }));
    }
    static bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

    std::vector<std::vector<std::string>> Linhas(const std::string& sql)
    {
        std::vector<std::vector<std::string>> linhas;
        for (const auto& r : db->Execute(sql).rows) {
            linhas.emplace_back();
            // All values become text and NULL becomes an empty string, so whole results can be
            // compared with a literal table. A query that must tell NULL apart uses NVL.
            for (const auto& v : r)
                linhas.back().push_back(v.IsNull() ? "" : v.AsString());
        }
        return linhas;
    }

    std::string Golden(const char* nome)
    {
        // A missing file gives an empty text, which then fails in the comparison and not here.
        std::ifstream arquivo(std::filesystem::path(talvo::test::SourcePath("tests/integrations")) / nome);
        std::stringstream texto;
        texto << arquivo.rdbuf();
        return texto.str();
    }

    ScriptedDriver driver;
    // As a member the fake exists before SetUp writes its address, and it outlives the windows,
    // which are local to the test bodies.
    FakeMultiCTe fake;
};

}

// Covers a complete first send, from the order of the requests to the rows, captions and log
// entries that it leaves.
TEST_F(MultiCTeTest, ThreeAuthorisedNotesGoInDocumentOrderAndOnlyTheLastClosesTheLoad)
{
    TresNotas();
    // Both 200 and 201 count as success here. The load protocol 9001 is the same in all answers,
    // while each order gets a protocol of its own.
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101), FakeMultiCTe::Protocolos(201, 9001, 9102),
                                      FakeMultiCTe::Protocolos(200, 9001, 9103)});
    auto f = Janela();
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Envia");
    f->btnEnviarNFe->click();

    const auto chamadas = fake.Chamadas("AdicionarCarga");
    ASSERT_EQ(chamadas.size(), 3u);
    // These are the order keys in the sequence of the document numbers 501, 502, 503. Only the
    // last request may close the load, because a note sent after that would come too late for it.
    const char* const pedidos[] = {"202", "203", "201"};
    const char* const fecha[] = {"false", "false", "true"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Elemento(chamadas[i].corpo, "NumeroPedidoEmbarcador"), pedidos[i]) << i;
        EXPECT_EQ(Elemento(chamadas[i].corpo, "FecharCargaAutomaticamente"), fecha[i]) << i;
    }
    // There is one row for the load, however many notes were sent, and its situation comes from
    // the query made after the last note.
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_ROMANEIO, PROTOCOLO_INTEGRACAO, SITUACAO_CARGA_MULTICTE FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"128", "9001", "AgNFe"}}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PEDIDO, INTEGRADO, PROTOCOLO_INTEGRACAO, PROTOCOLO_INTEGRACAO_CARGA "
                     "FROM TALVO_VEN.ITEM_MULTICTE ORDER BY PROTOCOLO_INTEGRACAO"),
              (std::vector<std::vector<std::string>>{
                  {"202", "0", "9101", "9001"}, {"203", "0", "9102", "9001"}, {"201", "0", "9103", "9001"}}));
    EXPECT_EQ(Entradas(*f, kVermelho), 0);
    EXPECT_EQ(Entradas(*f, kVerde), 5);
    // The line of one note is followed directly by the preparation of the next, which proves that
    // the notes go out one after the other and not as a batch.
    EXPECT_TRUE(Contem(Texto(*f), "NFe: 501 adicionada a carga com sucesso!\r\n\r\nPreparando o envio da NFe: 502"));
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Reenvia");
    EXPECT_EQ(f->lblSituacaoCarga->Caption, "Aguardando NFe");
    EXPECT_TRUE(f->btnCancelaNFe->Enabled);
    EXPECT_EQ(Linhas("SELECT CHAVE, IDENTIFICADOR, SITUACAO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO FROM TALVO_MAT.INTEGRACAO_LOG "
                     "ORDER BY ID_INTEGRACAO_LOG"),
              (std::vector<std::vector<std::string>>{
                  {"1002", "Adicionar Cargar: Romaneio(128) Nota Fiscal (501) Protocolo Integracao (9101)",
                   "Integração Concluída", "200 - Integração realizada com sucesso!", "0"},
                  {"1003", "Adicionar Cargar: Romaneio(128) Nota Fiscal (502) Protocolo Integracao (9102)",
                   "Integração Concluída", "201 - Integração realizada com sucesso!", "0"},
                  {"1001", "Adicionar Cargar: Romaneio(128) Nota Fiscal (503) Protocolo Integracao (9103)",
                   "Integração Concluída", "200 - Integração realizada com sucesso!", "0"}}));
}

TEST_F(MultiCTeTest, RequestCarriesOneTokenInItsNamespaceAndTheLogKeepsItMasked)
{
    Nota(1, 501);
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101)});
    auto f = Janela();
    f->btnEnviarNFe->click();

    const std::string corpo = fake.Chamadas("AdicionarCarga").at(0).corpo;
    // The token has to stand alone in the header, in the namespace "Token", which the canonical
    // form compares without regard to layout.
    EXPECT_EQ(CanonicalHeader(corpo),
              CanonicalHeader(std::string("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Header>"
                                          "<Token xmlns=\"Token\">") + kToken + "</Token></e:Header></e:Envelope>"));
    // The raw text is searched as well: the element must carry its namespace itself and not get it
    // through a prefix, as in ns:Token.
    EXPECT_EQ(corpo.find(":Token"), std::string::npos);
    EXPECT_EQ(CanonicalBody(corpo), CanonicalXml(Golden("U_MultiCTe_AdicionarCarga.xml")));
    const auto envio = Linhas("SELECT JSON_ENVIO, JSON_RETORNO FROM TALVO_MAT.INTEGRACAO_LOG").at(0);
    // The request is logged with the token replaced by asterisks, while the rest of the envelope
    // and the answer can be read in the log.
    EXPECT_EQ(envio[0].find(kToken), std::string::npos);
    EXPECT_NE(envio[0].find("<Token xmlns=\"Token\">***</Token>"), std::string::npos);
    EXPECT_NE(envio[1].find("protocoloIntegracaoPedido"), std::string::npos);
}

TEST_F(MultiCTeTest, ResendOfLinkedNotesSendsThemAllClosesNothingAndLeavesTheLoadRow)
{
    TresNotas();
    // The load and its three items already exist, all with INTEGRADO 1, so the window opens with
    // "Reenvia" and no note is left to be linked.
    db.Insert("TALVO_VEN.ROMANEIO_MULTICTE", {{"ID_ROMANEIO_MULTICTE", 1}, {"SEQUENCIAL_ROMANEIO", 128},
                                              {"PROTOCOLO_INTEGRACAO", 9001}, {"SITUACAO_CARGA_MULTICTE", "AgNFe"}});
    for (int id = 1; id <= 3; ++id)
        db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", id}, {"SEQUENCIAL_ROMANEIO", 128},
                                              {"SEQUENCIAL_PEDIDO", 200 + id}, {"INTEGRADO", 1},
                                              {"PROTOCOLO_INTEGRACAO", 9100 + id}, {"PROTOCOLO_INTEGRACAO_CARGA", 9001}});
    // One answer is queued for three calls; the fake repeats its last one. Its protocols differ
    // from the stored ones, so the checks below can tell which rows were written.
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9555, 9600)});
    auto f = Janela();
    ASSERT_EQ(f->btnEnviarNFe->Caption, "Reenvia");
    f->btnEnviarNFe->click();

    const auto chamadas = fake.Chamadas("AdicionarCarga");
    ASSERT_EQ(chamadas.size(), 3u);
    // No request closes the load, not even the last, since it was not opened by this send.
    for (const auto& chamada : chamadas)
        EXPECT_EQ(Elemento(chamada.corpo, "FecharCargaAutomaticamente"), "false");
    EXPECT_TRUE(Contem(Texto(*f), "Preparando o reenvio da NFe: 501"));
    // The load row keeps its id and protocol 9001, although the answers name 9555.
    EXPECT_EQ(Linhas("SELECT ID_ROMANEIO_MULTICTE, PROTOCOLO_INTEGRACAO FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"1", "9001"}}));
    // The items are updated in place: there are still three, now with order protocol 9600 and load
    // protocol 9555, and their INTEGRADO falls from 1 to 0.
    EXPECT_EQ(Linhas("SELECT COUNT(*), SUM(INTEGRADO), MIN(PROTOCOLO_INTEGRACAO), MAX(PROTOCOLO_INTEGRACAO_CARGA) "
                     "FROM TALVO_VEN.ITEM_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"3", "0", "9600", "9555"}}));
}

// A cancelled note is not sent and does not keep the load open: the last note sent closes it.
TEST_F(MultiCTeTest, CancelledNoteIsSkippedAndTheLastNoteSentClosesTheLoad)
{
    Nota(1, 501);
    // The cancelled note stands in the middle, so a send that stopped at it or counted it would
    // show in the number of calls or in the closing flag.
    Nota(2, 502, "C");
    Nota(3, 503);
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101)});
    auto f = Janela();
    f->btnEnviarNFe->click();

    const auto chamadas = fake.Chamadas("AdicionarCarga");
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(Elemento(chamadas[0].corpo, "NumeroPedidoEmbarcador"), "201");
    EXPECT_EQ(Elemento(chamadas[1].corpo, "NumeroPedidoEmbarcador"), "203");
    // Order 203 is the last of the notes really sent, so its request closes the load and the load
    // row is then stored.
    EXPECT_EQ(Elemento(chamadas[1].corpo, "FecharCargaAutomaticamente"), "true");
    EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"9001"}}));
    EXPECT_EQ(Entradas(*f, kVermelho), 0);
}

TEST_F(MultiCTeTest, NoteNotYetAuthorisedStopsTheSendBeforeAnyCall)
{
    Nota(1, 501);
    // The situations are checked for the whole manifest before the first call. The authorised note
    // 501 would come first, yet it is not sent either, and nothing is stored.
    Nota(2, 502, "P");
    auto f = Janela();
    f->btnEnviarNFe->click();

    EXPECT_TRUE(fake.Chamadas("AdicionarCarga").empty());
    EXPECT_EQ(Entradas(*f, kVermelho), 1);
    EXPECT_TRUE(Contem(Texto(*f), "Erro no envio da Carga. (\r\nExiste(m) Nota(s) com a situação \"Processamento\". "
                                  "Para o envio do Multi CTe todas as notas deverão estar com a situação "
                                  "\"Autorizada\".)"));
    EXPECT_TRUE(Linhas("SELECT * FROM TALVO_VEN.ITEM_MULTICTE").empty());
}

TEST_F(MultiCTeTest, ConfigurationMissingRefusesTheSendWithItsText)
{
    Nota(1, 501);
    // Each case takes away one setting and names the text expected for it. NULL and 0 both stand
    // for a value not configured.
    const struct {
        const char* ajuste;
        const char* texto;
    } casos[] = {
        {"UPDATE TALVO_VEN.PARAMETROS SET ID_INTEGRACAO_API_MULTI_CTE = NULL",
         "Processo abortado! É necessário configurar a API de Integração Multi CTe."},
        {"UPDATE TALVO_VEN.PARAMETROS SET CODIGO_FILIAL_INTEG_MULTI_CTE = 0",
         "Processo abortado! É necessário configurar o Código Filial da Integração Multi CTe."},
        {"UPDATE TALVO_MAT.INTEGRACAO_API SET TOKEN = NULL",
         "Processo abortado! É necessário configurar o Token de Integração Multi CTe na API MultiCTe."},
    };
    for (const auto& c : casos) {
        // All settings are made complete before one is broken, so a case does not inherit the gap
        // of the case before it.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ID_INTEGRACAO_API_MULTI_CTE = 9, CODIGO_FILIAL_INTEG_MULTI_CTE = 55");
        db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET TOKEN = :T", {{"T", Variant(kToken)}});
        db->Execute(c.ajuste);
        auto f = Janela();
        f->btnEnviarNFe->click();
        // The reason is shown inside the general failure text, after a line break and within the
        // parentheses, as with a failure of the service.
        EXPECT_TRUE(Contem(Texto(*f), std::string("Erro no envio da Carga. (\r\n") + c.texto + ")")) << c.texto;
        EXPECT_TRUE(fake.Chamadas("AdicionarCarga").empty()) << c.texto;
    }
}

TEST_F(MultiCTeTest, RefusalOnTheSecondNoteKeepsTheFirstNeverCallsTheThirdAndStillRefreshes)
{
    TresNotas();
    // The second answer refuses note 502. By document number that is the middle one, so 503 must
    // never be called.
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101),
                                      FakeMultiCTe::Protocolos(400, 0, 0, "Carga recusada")});
    auto f = Janela();
    f->btnEnviarNFe->click();

    EXPECT_EQ(fake.Chamadas("AdicionarCarga").size(), 2u);
    // The note accepted before the refusal keeps its item and protocol, so the work already done
    // on the platform is not lost.
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PEDIDO, PROTOCOLO_INTEGRACAO FROM TALVO_VEN.ITEM_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"202", "9101"}}));
    // The load row is written only when all the notes have gone through, so a broken send leaves
    // none.
    EXPECT_TRUE(Linhas("SELECT * FROM TALVO_VEN.ROMANEIO_MULTICTE").empty());
    EXPECT_EQ(Entradas(*f, kVermelho), 1);
    EXPECT_TRUE(Contem(Texto(*f), "Erro no envio da Carga. (\r\nCódigo Retorno: 400 Mensagem: Carga recusada)"));
    // The situation query and the reload of the grid take place even after a failure, so the
    // window shows what was stored.
    EXPECT_EQ(fake.Chamadas("BuscarSituacaoCarga").size(), 1u);
    EXPECT_EQ(f->viewNotas->Records().size(), 3u);
    // A refusal has no order protocol, so the identifier ends after the note number. The entry
    // stays pending, with RESOLVE_INTEGRACAO at 1.
    EXPECT_EQ(Linhas("SELECT CHAVE, IDENTIFICADOR, SITUACAO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO "
                     "FROM TALVO_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 1"),
              (std::vector<std::vector<std::string>>{{"1003", "Adicionar Cargar: Romaneio(128) Nota Fiscal (502) )",
                                                      "Integração Pendente", "400 - Carga recusada", "1"}}));
}

// Whatever the answer the second note cannot use, it ends in the red line and stores nothing for it.
TEST_F(MultiCTeTest, UnusableAnswerEndsInTheRedLineAndStoresNothingForThatNote)
{
    Nota(1, 501);
    Nota(2, 502);
    SoapAnswer malformado;
    malformado.contentType = "application/soap+xml; charset=utf-8";
    // The envelope breaks off in the middle of a tag, so the answer cannot be parsed at all.
    malformado.body = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><Adicionar";
    // The answers fail at three levels: the XML, the content, with a success code but no protocols
    // given, and the protocol itself, with a SOAP fault.
    const SoapAnswer respostas[] = {
        malformado,
        FakeMultiCTe::Codigo("AdicionarCarga", 200),
        FaultAnswer(platform::net::soap::SoapVersion::Soap12, "s:Receiver", "Falha interna da plataforma"),
    };
    for (const auto& resposta : respostas) {
        // Without its item row from the round before, note 501 is new again and the send starts
        // from the beginning.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_MULTICTE");
        fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101), resposta});
        // The fake keeps its list of calls when new answers are queued, so each round is counted
        // from the number before it.
        const std::size_t antes = fake.Chamadas("AdicionarCarga").size();
        auto f = Janela();
        f->btnEnviarNFe->click();
        EXPECT_EQ(fake.Chamadas("AdicionarCarga").size(), antes + 2);
        // Only order 201 has an item, because the success code alone is not enough to store the
        // second note.
        EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.ITEM_MULTICTE"),
                  (std::vector<std::vector<std::string>>{{"201"}}));
        EXPECT_EQ(Entradas(*f, kVermelho), 1);
        EXPECT_TRUE(Contem(Texto(*f), "Erro no envio da Carga. (\r\n")) << Texto(*f);
        EXPECT_TRUE(Linhas("SELECT * FROM TALVO_VEN.ROMANEIO_MULTICTE").empty());
    }
}

TEST_F(MultiCTeTest, CodeFiveHundredIsASuccessOfTheSendAndFailuresSettleIntoOneEntry)
{
    Nota(1, 501);
    // A code of 500 counts as success when a load is sent. The cancellation tests show the same
    // code as a refusal there, so the two operations must not share one rule.
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(400, 0, 0, "a"), FakeMultiCTe::Protocolos(401, 0, 0, "b"),
                                      FakeMultiCTe::Protocolos(500, 9001, 9101, "Processado")});
    const auto log = [this] {
        return Linhas("SELECT SITUACAO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO FROM TALVO_MAT.INTEGRACAO_LOG");
    };
    auto f = Janela();
    f->btnEnviarNFe->click();
    // The second failure does not add an entry: it writes its code 401 over the 400 of the first,
    // since both concern the same note.
    f->btnEnviarNFe->click();
    EXPECT_EQ(log(), (std::vector<std::vector<std::string>>{{"Integração Pendente", "401 - b", "1"}}));
    // The success settles the same entry, so after three sends the log has one row, concluded and
    // with nothing left to resolve.
    f->btnEnviarNFe->click();
    EXPECT_EQ(log(), (std::vector<std::vector<std::string>>{{"Integração Concluída", "500 - Processado", "0"}}));
    EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO, PROTOCOLO_INTEGRACAO_CARGA FROM TALVO_VEN.ITEM_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"9101", "9001"}}));
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Reenvia");
}

TEST_F(MultiCTeTest, ResourceNotRegisteredShowsTheLogFailureAndTheSendGoesOn)
{
    Nota(1, 501);
    // Without resource rows the log cannot be written. This shows as one red line, but the note
    // and the load are stored all the same, because the log is secondary to the send.
    db->Execute("DELETE FROM TALVO_MAT.INTEGRACAO_RECURSO");
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101)});
    auto f = Janela();
    f->btnEnviarNFe->click();

    EXPECT_EQ(Entradas(*f, kVermelho), 1);
    EXPECT_TRUE(Contem(Texto(*f), "Erro na Geração do Log. (\r\nNão foi possível gerar log do recurso:AdicionarCarga. "
                                  "Verifique se está cadastrado no Console de Integração.\r\n)"));
    EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"9001"}}));
}

TEST_F(MultiCTeTest, DriverWithoutNameAndManifestWithoutTractorLeaveTheirElementsOut)
{
    Nota(1, 501);
    // The driver block depends on the name and the vehicle blocks on the plates, so each missing
    // value has to leave out its whole block and not send it empty.
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET NOME = NULL WHERE ID_ENTIDADE = 60");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET PLACA_VEICULO = NULL, PLACA_CARRETA = NULL");
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101)});
    auto f = Janela();
    f->btnEnviarNFe->click();

    const std::string corpo = fake.Chamadas("AdicionarCarga").at(0).corpo;
    // The names are searched without a closing bracket, so an element would be found with
    // attributes as well as without.
    for (const char* ausente : {"<Motoristas", "<Veiculo", "<ModeloVeicular"})
        EXPECT_FALSE(Contem(corpo, ausente)) << ausente;
    EXPECT_TRUE(Contem(corpo, "<TransportadoraEmitente"));
}

TEST_F(MultiCTeTest, ServiceThatDoesNotAnswerInTimeEndsInTheRedLine)
{
    Nota(1, 501);
    SoapAnswer lenta = FakeMultiCTe::Protocolos(200, 9001, 9101);
    // held past the transport's own limit of a minute, until the fake stops
    lenta.delay = std::chrono::seconds(120);
    // The test waits until the transport gives up, so it takes about as long as that limit. No
    // answer has been read by then, and no item may be stored.
    fake.Respostas("AdicionarCarga", {lenta});
    auto f = Janela();
    f->btnEnviarNFe->click();

    EXPECT_EQ(Entradas(*f, kVermelho), 1);
    EXPECT_TRUE(Contem(Texto(*f), "Erro no envio da Carga. (\r\n"));
    EXPECT_TRUE(Linhas("SELECT * FROM TALVO_VEN.ITEM_MULTICTE").empty());
}

TEST_F(MultiCTeTest, OperationButtonsStayDisabledWhileTheSendRuns)
{
    Nota(1, 501);
    // With a load row the cancel button is enabled once the window is open, so the check during
    // the send can see it go off and come back.
    db.Insert("TALVO_VEN.ROMANEIO_MULTICTE", {{"ID_ROMANEIO_MULTICTE", 1}, {"SEQUENCIAL_ROMANEIO", 128},
                                              {"PROTOCOLO_INTEGRACAO", 9001}, {"SITUACAO_CARGA_MULTICTE", "AgNFe"}});
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101)});
    auto f = Janela();
    std::vector<bool> durante;
    // The items of a note are opened while its request is being built, so this event falls in the
    // middle of the send and serves to look at the buttons. If it never came, `durante` would stay
    // empty and the comparison would fail.
    f->Q_ItensNotaFiscal.AfterOpen = [&](platform::db::Dataset&) {
        durante = {f->btnEnviarNFe->Enabled, f->btnCancelaNFe->Enabled, f->btnResolveNFe->Enabled};
    };
    f->btnEnviarNFe->click();

    EXPECT_EQ(durante, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(f->btnEnviarNFe->Enabled);
    EXPECT_TRUE(f->btnCancelaNFe->Enabled);
}

namespace {

// Manifest 128 already a load of the platform (protocol 9001), its note 501 on it.
class CancelamentoTest : public MultiCTeTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the rows below refer to its manifest and the note
        // needs its material and product.
        MultiCTeTest::SetUp();
        Nota(1, 501);
        db.Insert("TALVO_VEN.ROMANEIO_MULTICTE", {{"ID_ROMANEIO_MULTICTE", 901}, {"SEQUENCIAL_ROMANEIO", 128},
                                                  {"PROTOCOLO_INTEGRACAO", 9001}, {"SITUACAO_CARGA_MULTICTE", "AgNFe"}});
        db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", 901}, {"SEQUENCIAL_ROMANEIO", 128},
                                              {"SEQUENCIAL_PEDIDO", 201}, {"INTEGRADO", 1},
                                              {"PROTOCOLO_INTEGRACAO", 9101}, {"PROTOCOLO_INTEGRACAO_CARGA", 9001}});
        // The request is accepted by default. What the platform then says about the cancellation
        // is queued by each test, as that is what differs between them.
        fake.Respostas("SolicitarCancelamentoDaCarga", {FakeMultiCTe::Codigo("SolicitarCancelamentoDaCarga", 200)});
    }

    // "Cancela" with the reason typed in the dialog, confirmed.
    void Cancela(TF_MultiCTe& f, const std::vector<std::string>& motivo)
    {
        // The dialog runs inside the click, so its handler has to be queued before it. The cast
        // throws if another form opens under that name, and the reason is held as a copy.
        driver.OnModal("TF_MultiCTeMotivoCancelamento", [motivo](Form& form) {
            auto& dialogo = dynamic_cast<TF_MultiCTeMotivoCancelamento&>(form);
            dialogo.edtMotivo->SetLines(motivo);
            dialogo.B_Confirmar->click();
        });
        f.btnCancelaNFe->click();
    }

    std::vector<std::vector<std::string>> Carga()
    {
        // The tests address these columns by position: 0 is the state, 1 the reason, 2 the reason
        // for a rejection, 3 the user and 4 the date.
        return Linhas("SELECT SITUACAO_CANCELAMENTO, MOTIVO_CANCELAMENTO, MOTIVO_REJEICAO_CANCELAMENTO, "
                      "USUARIO_CANCELAMENTO, TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI') FROM TALVO_VEN.ROMANEIO_MULTICTE");
    }
};

}

TEST_F(CancelamentoTest, ReasonOfNineteenCharactersIsAcceptedAndSentWithTheDatabaseUser)
{
    fake.Respostas("ConsultarDetalhesCancelamentoDaCarga",
                   {FakeMultiCTe::Cancelamento("AguardandoAprovacao", "17/12/2026 10:30:00")});
    auto f = Janela();
    ASSERT_TRUE(f->btnCancelaNFe->Enabled);
    // The text has 19 characters and its line break adds two, which makes 21 and passes the
    // minimum of 20.
    Cancela(*f, {"Cliente desistiu 19"});
    driver.Verify();

    const std::string corpo = fake.Chamadas("SolicitarCancelamentoDaCarga").at(0).corpo;
    EXPECT_EQ(Elemento(corpo, "protocoloIntegracaoCarga"), "9001");
    // The reason goes out with its line break. The carriage return is written as "&#13;", because
    // an XML reader would otherwise turn it into a plain line feed.
    EXPECT_EQ(Elemento(corpo, "motivoDoCancelamento"), "Cliente desistiu 19&#13;\n");
    EXPECT_EQ(Elemento(corpo, "usuarioERPSolicitouCancelamento"), "OPERADOR");
    // The state is "E" while the platform has not decided, and the date is the one from its
    // answer. The reason expected in the row is not the text typed in the dialog.
    EXPECT_EQ(Carga(), (std::vector<std::vector<std::string>>{
                           {"E", "Cliente desistiu da carga", "", "OPERADOR", "17/12/2026 10:30"}}));
    EXPECT_TRUE(Contem(Texto(*f), "Cancelamento de Carga realizada com sucesso!"));
    EXPECT_TRUE(Contem(Texto(*f), "Consulta do Cancelamento de Carga realizada com sucesso!"));
    // A cancellation makes two calls, the request and the query of its details, and each has its
    // own log entry with the load protocol.
    EXPECT_EQ(Linhas("SELECT IDENTIFICADOR, SITUACAO FROM TALVO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"),
              (std::vector<std::vector<std::string>>{
                  {"SolicitarCancelamentoDaCarga: Romaneio(128) Protocolo Integracao (9001)", "Integração Concluída"},
                  {"ConsultarDetalhesCancelamentoDaCarga: Romaneio(128) Protocolo Integracao (9001)",
                   "Integração Concluída"}}));
}

TEST_F(CancelamentoTest, ShortReasonIsRefusedAndTheDialogStaysOpenWithTheText)
{
    auto f = Janela();
    std::string mantido;
    driver.OnModal("TF_MultiCTeMotivoCancelamento", [&mantido](Form& form) {
        auto& dialogo = dynamic_cast<TF_MultiCTeMotivoCancelamento&>(form);
        // These are 17 characters, 19 with the line break, so one is missing to reach 20.
        dialogo.edtMotivo->SetLines({"Motivo de 17 car."});
        dialogo.B_Confirmar->click();
        mantido = dialogo.edtMotivo->Lines().at(0);
        // A ModalResult of mrNone keeps the dialog open. The text is read before leaving, to show
        // that the user can go on from it, and B_Sair then closes the dialog, which would
        // otherwise stay open.
        EXPECT_EQ(dialogo.ModalResult, mrNone);
        dialogo.B_Sair->click();
    });
    driver.ExpectMessage(MsgDlgType::Error,
                         "O Motivo cancelamento da Carga MultiCTe deverá possir ao menos 20 caracteres.");
    f->btnCancelaNFe->click();
    driver.Verify();

    EXPECT_EQ(mantido, "Motivo de 17 car.");
    EXPECT_TRUE(fake.Chamadas("SolicitarCancelamentoDaCarga").empty());
    // The situation is still queried once after the dialog was left without a request, while the
    // row keeps an empty cancellation state.
    EXPECT_EQ(fake.Chamadas("BuscarSituacaoCarga").size(), 1u);
    EXPECT_EQ(Carga().at(0).at(0), "");
}

TEST_F(CancelamentoTest, PlatformAccountDecidesTheRowsState)
{
    const struct {
        const char* situacao;
        const char* letra;
        const char* rejeicao;
    } casos[] = {
        {"EmCancelamento", "E", ""},
        {"AguardandoAprovacao", "E", ""},
        {"CancelamentoRejeitado", "R", "Carga já em transporte"},
    };
    for (const auto& c : casos) {
        // The letter of the case before is removed, so the one found afterwards comes from this
        // round.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET SITUACAO_CANCELAMENTO = NULL");
        // The rejection text is part of every answer, but the row takes it over only when the
        // cancellation was really rejected.
        fake.Respostas("ConsultarDetalhesCancelamentoDaCarga",
                       {FakeMultiCTe::Cancelamento(c.situacao, "17/12/2026 10:30:00", "Carga já em transporte")});
        auto f = Janela();
        Cancela(*f, {"Cliente desistiu da compra"});
        EXPECT_EQ(Carga().at(0).at(0), c.letra) << c.situacao;
        EXPECT_EQ(Carga().at(0).at(2), c.rejeicao) << c.situacao;
        // The load still exists in all three cases, so cancelling can be tried again.
        EXPECT_EQ(f->btnCancelaNFe->Enabled, true) << c.situacao;
    }
}

TEST_F(CancelamentoTest, CancelledLoadDropsOutAndTheManifestCanBeSentAgain)
{
    fake.Respostas("ConsultarDetalhesCancelamentoDaCarga", {FakeMultiCTe::Cancelamento("Cancelada", "17/12/2026 10:30:00")});
    auto f = Janela();
    Cancela(*f, {"Cliente desistiu da compra"});

    EXPECT_EQ(Carga().at(0).at(0), "C");
    // The row with "C" stays in the table but no longer counts as a load, so the window looks as
    // it did before the first send and the note shows as not integrated.
    EXPECT_EQ(f->lblSituacaoCarga->Caption, "Aguardando Envio");
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Envia");
    EXPECT_FALSE(f->btnCancelaNFe->Enabled);
    EXPECT_FALSE(f->btnResolveNFe->Enabled);
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("CTE_INTEGRADO").AsString(), "NÃO");

    // New protocols make it possible to tell the second load from the cancelled one.
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9700, 9701)});
    f->btnEnviarNFe->click();
    EXPECT_EQ(Entradas(*f, kVermelho), 0) << Texto(*f);
    // The cancelled load is kept beside the new one. A query on this table must therefore leave
    // out the rows with "C" to find the current load.
    EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO, NVL(SITUACAO_CANCELAMENTO, '-') FROM TALVO_VEN.ROMANEIO_MULTICTE "
                     "ORDER BY PROTOCOLO_INTEGRACAO"),
              (std::vector<std::vector<std::string>>{{"9001", "C"}, {"9700", "-"}}));
    // The note also gets a second item and its old one is not used again.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM TALVO_VEN.ITEM_MULTICTE").at(0).at(0), "2");
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Reenvia");
}

TEST_F(CancelamentoTest, RefusalsAndADateThatIsNoDateEndInTheRedLine)
{
    const struct {
        SoapAnswer pedido;
        SoapAnswer consulta;
        const char* situacao;
        const char* texto;
    } casos[] = {
        {FakeMultiCTe::Codigo("SolicitarCancelamentoDaCarga", 500, "Erro interno"),
         FakeMultiCTe::Cancelamento("Cancelada", "17/12/2026 10:30:00"), "",
         "Erro no cancelamento da Carga. (\r\nCódigo Retorno: 500 Mensagem: Erro interno\r\n)"},
        {FakeMultiCTe::Codigo("SolicitarCancelamentoDaCarga", 200),
         FakeMultiCTe::Cancelamento("Cancelada", "ontem à tarde"), "E", "Erro no cancelamento da Carga. (\r\n"},
    };
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET SITUACAO_CANCELAMENTO = NULL");
        fake.Respostas("SolicitarCancelamentoDaCarga", {c.pedido});
        fake.Respostas("ConsultarDetalhesCancelamentoDaCarga", {c.consulta});
        auto f = Janela();
        Cancela(*f, {"Cliente desistiu da compra"});
        EXPECT_EQ(Carga().at(0).at(0), c.situacao) << c.texto;
        EXPECT_EQ(Carga().at(0).at(4), "") << c.texto;
        EXPECT_EQ(Entradas(*f, kVermelho), 1) << c.texto;
        EXPECT_TRUE(Contem(Texto(*f), c.texto)) << Texto(*f);
    }
    // The oldest entry stands as concluded at the end, although the first case was refused.
    EXPECT_EQ(Linhas("SELECT SITUACAO, RESOLVE_INTEGRACAO FROM TALVO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG").at(0),
              (std::vector<std::string>{"Integração Concluída", "0"}));
}

TEST(MultiCTeMotivo, ReasonIsMeasuredWithALineBreakAfterEachLine)
{
    const struct {
        std::vector<std::string> linhas;
        int caracteres;
    } casos[] = {{{}, 0}, {{"Cliente desistiu 19"}, 21}, {{"Motivo de 17 car."}, 19}, {{"açúcar", "fim"}, 13}};
    for (const auto& c : casos)
        EXPECT_EQ(platform::text::Utf8Length(U_MultiCTe::TextoMotivo(c.linhas)), c.caracteres);
}

TEST_F(MultiCTeTest, ReloadShowsTheLoadSituationAndFollowsTheFirstNoteAndTheManifestsMDFe)
{
    Nota(1, 501);
    Nota(2, 502);
    // Only the second note is linked and has a CT-e, so the first and the last record of the grid
    // give different answers.
    db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", 901}, {"SEQUENCIAL_ROMANEIO", 128},
                                          {"SEQUENCIAL_PEDIDO", 202}, {"INTEGRADO", 1}, {"CTE_NUMERO", 77},
                                          {"CTE_SITUACAO", "A"}, {"PROTOCOLO_INTEGRACAO_CARGA", 9001}});
    const struct {
        const char* situacao;
        const char* cancelamento;
        const char* mdfe;
        const char* mostrada;
        const char* botao;
        bool mdfeHabilitado;
    } casos[] = {
        {"EmTransporte", nullptr, "A", "Em Transporte", "Reenvia", true},
        {"Nova", "R", "D", "Nova", "Reenvia", false},
        {"OutraQualquer", nullptr, nullptr, "Aguardando Envio", "Reenvia", false},
        {"EmTransporte", "C", "A", "Aguardando Envio", "Envia", false},
    };
    for (const auto& c : casos) {
        db->Execute("DELETE FROM TALVO_VEN.ROMANEIO_MULTICTE");
        db.Insert("TALVO_VEN.ROMANEIO_MULTICTE",
                  {{"ID_ROMANEIO_MULTICTE", 901}, {"SEQUENCIAL_ROMANEIO", 128}, {"PROTOCOLO_INTEGRACAO", 9001},
                   {"SITUACAO_CARGA_MULTICTE", c.situacao}, {"MDFE_NUMERO", 12}, {"MDFE_SERIE", 1},
                   {"SITUACAO_CANCELAMENTO", c.cancelamento ? Variant(c.cancelamento) : Variant::Null()},
                   {"MDFE_SITUACAO", c.mdfe ? Variant(c.mdfe) : Variant::Null()}});
        auto f = Janela();
        EXPECT_EQ(f->lblSituacaoCarga->Caption, c.mostrada) << c.situacao;
        EXPECT_EQ(f->btnEnviarNFe->Caption, c.botao) << c.situacao;
        // The cancel button follows the presence of a load, which the caption "Reenvia" stands for
        // in this table.
        EXPECT_EQ(f->btnCancelaNFe->Enabled, std::string(c.botao) == "Reenvia") << c.situacao;
        EXPECT_EQ(f->btnVisualizarMDFe->Enabled, c.mdfeHabilitado) << c.situacao;
        // The first note (501) has no CT-e, so the CT-e buttons stay off though 502 has one.
        EXPECT_FALSE(f->btnVisualizarCTe->Enabled) << c.situacao;
        EXPECT_EQ(f->lblTransportador->Caption, "5 - TRANSPORTES RAPIDO LTDA");
        EXPECT_EQ(f->lblPlaca->Caption, "ABC-1D23");
    }
    // The last case left the load cancelled, so it is brought back before the linked note is
    // looked at.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET SITUACAO_CANCELAMENTO = NULL");
    auto f = Janela();
    f->Q_NotasFiscais.Last();
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("CTE_INTEGRADO").AsString(), "SIM");
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("DESCRICAO_CTE_SITUACAO").AsString(), "Autorizada");
    // This total belongs to the manifest and not to the record: it is read on note 502, which is
    // linked, and counts note 501.
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("TOTAL_NAO_INTEGRADO").AsInteger(), 1);
    // Delivery runs against loading: order 202 is loaded second and delivered first, and order 201
    // the other way round.
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("ORDEM_ENTREGA").AsInteger(), 1);
    f->Q_NotasFiscais.First();
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("ORDEM_ENTREGA").AsInteger(), 2);
}

TEST_F(MultiCTeTest, LoadKindFollowsTheConservationOfEveryProductOfTheItem)
{
    Nota(1, 501);
    // The second product shares material 80 with the first, so the one item of the note now leads
    // to two products.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 801}, {"SEQUENCIAL_PRODUTO", 801}, {"CODIGO_MATERIAL", 80}});
    const struct {
        Variant primeiro;
        Variant segundo;
        const char* codigo;
        const char* descricao;
    } casos[] = {
        {Variant(1), Variant(1), "1", "RESFRIADO"},
        {Variant(2), Variant(2), "2", "CONGELADO"},
        {Variant(1), Variant(2), "3", "MISTA"},
        {Variant(2), Variant::Null(), "3", "MISTA"},
    };
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_TIPO_CONSERVACAO = :T WHERE CODIGO_PRODUTO = 800", {{"T", c.primeiro}});
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_TIPO_CONSERVACAO = :T WHERE CODIGO_PRODUTO = 801", {{"T", c.segundo}});
        auto f = Janela();
        // The query is opened directly with NF-e 1001, as the load kind is worked out in it and no
        // send is needed.
        f->Q_ItensNotaFiscal.ParamByName("ID_NOTA_FISCAL").SetAsInteger(1001);
        f->Q_ItensNotaFiscal.Open();
        // The join gives one record for each product of the material, so a single item appears
        // twice, and the kind has to take both products into account.
        EXPECT_EQ(f->Q_ItensNotaFiscal.RecordCount(), 2);
        EXPECT_EQ(f->Q_ItensNotaFiscal.FieldByName("CODIGO_TIPO_CARGA").AsString(), c.codigo) << c.descricao;
        EXPECT_EQ(f->Q_ItensNotaFiscal.FieldByName("DESCRICAO_TIPO_CARGA").AsString(), c.descricao);
    }
}

TEST_F(MultiCTeTest, DistanceFallsBackToTheDeliverySectorWhenTheManifestHasNoKilometres)
{
    Nota(1, 501);
    db.Insert("TALVO_VEN.SETOR_ENTREGA", {{"ID_SETOR_ENTREGA", 4}, {"DISTANCIA_KM", 230}});
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_SETOR_ENTREGA = 4");
    const struct {
        Variant inicial, final_;
        int total;
    } casos[] = {{Variant(1350), Variant(1000), 350}, {Variant::Null(), Variant::Null(), 230}, {Variant(50), Variant(50), 230}};
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET KM_INICIAL = :I, KM_FINAL = :F", {{"I", c.inicial}, {"F", c.final_}});
        auto f = Janela();
        EXPECT_EQ(f->Q_NotasFiscais.FieldByName("TOTAL_KM").AsInteger(), c.total);
    }
}

namespace {

// A manifest of n authorised notes.
class SelecaoTest : public MultiCTeTest {
protected:
    void Notas(int n)
    {
        // The document numbers rise with the ids, so the record order in the grid is also the
        // order of creation.
        for (int id = 1; id <= n; ++id)
            Nota(id, 500 + id);
    }
    int Marcadas(TF_MultiCTe& f)
    {
        int marcadas = 0;
        // The ticks are added up by walking through the data set, which leaves it at its end. A
        // caller has to go to First or Last before it reads a field.
        for (f.Q_NotasFiscais.First(); !f.Q_NotasFiscais.Eof(); f.Q_NotasFiscais.Next())
            marcadas += f.Q_NotasFiscais.FieldByName("SEL").AsInteger();
        return marcadas;
    }
};

}

TEST_F(SelecaoTest, FiftyOneNotesAskAndYesTicksTheFirstFifty)
{
    // One note more than 50 is the smallest manifest that brings up the question.
    Notas(51);
    auto f = Janela();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja selecionar apenas as 50 primeiras NFe´s ?", mrYes);
    f->b_SelecionarTodos->click();
    driver.Verify();
    EXPECT_EQ(Marcadas(*f), 50);
    // The one left out is the last record, so it is really the first fifty that were ticked.
    f->Q_NotasFiscais.Last();
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("SEL").AsInteger(), 0);

    // Answering no does not cancel the action: all 51 are ticked.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja selecionar apenas as 50 primeiras NFe´s ?", mrNo);
    f->b_SelecionarTodos->click();
    driver.Verify();
    EXPECT_EQ(Marcadas(*f), 51);
    // Ticking stays in the window; no item is written to the database.
    EXPECT_TRUE(Linhas("SELECT * FROM TALVO_VEN.ITEM_MULTICTE").empty());
}

TEST_F(SelecaoTest, FiftyNotesAreTickedWithoutAQuestionAndInvertingFlipsEachTick)
{
    Notas(50);
    // This is the first note of the grid. The window opens with it as the only one ticked, while
    // the 49 authorised ones are not.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 1001");
    auto f = Janela();
    EXPECT_EQ(Marcadas(*f), 1);
    EXPECT_EQ(f->QuantidadeSelecionados(), 1);
    // Inverting turns 1 of 50 into 49 of 50, and the first note, ticked before, is now the only
    // one without a tick.
    f->b_InverterSelecao->click();
    EXPECT_EQ(Marcadas(*f), 49);
    EXPECT_EQ(f->QuantidadeSelecionados(), 49);
    f->Q_NotasFiscais.First();
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("SEL").AsInteger(), 0);
    f->b_SelecionarTodos->click();
    EXPECT_EQ(Marcadas(*f), 50);
    f->b_DesmarcarTodos->click();
    EXPECT_EQ(Marcadas(*f), 0);
    // No message was scripted, and ticking all 50 has to get by without the question.
    driver.Verify();
}

// The situation refresh at the end of a send is silent: what it cannot use leaves the row as it was.
TEST_F(MultiCTeTest, SituationAnswerThatCannotBeUsedLeavesTheLoadRowAndShowsNothing)
{
    Nota(1, 501);
    // The load starts with "Nova", a situation that none of the unusable answers contains, so any
    // change to the row would be seen.
    db.Insert("TALVO_VEN.ROMANEIO_MULTICTE", {{"ID_ROMANEIO_MULTICTE", 901}, {"SEQUENCIAL_ROMANEIO", 128},
                                              {"PROTOCOLO_INTEGRACAO", 9001}, {"SITUACAO_CARGA_MULTICTE", "Nova"}});
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101)});
    // These are a situation name that is not known, a success code given without a situation, a
    // refusal and a SOAP fault.
    const SoapAnswer respostas[] = {
        FakeMultiCTe::Situacao("SituacaoQueNaoExiste"),
        FakeMultiCTe::Codigo("BuscarSituacaoCarga", 200),
        FakeMultiCTe::Codigo("BuscarSituacaoCarga", 404, "Carga não encontrada"),
        FaultAnswer(platform::net::soap::SoapVersion::Soap12, "s:Receiver", "Falha"),
    };
    for (const auto& resposta : respostas) {
        fake.Respostas("BuscarSituacaoCarga", {resposta});
        auto f = Janela();
        f->btnEnviarNFe->click();
        // The row, the log and the caption are all checked, because the send itself succeeded and
        // a failed refresh must not make it look like a failure.
        EXPECT_EQ(Linhas("SELECT SITUACAO_CARGA_MULTICTE FROM TALVO_VEN.ROMANEIO_MULTICTE").at(0).at(0), "Nova");
        EXPECT_EQ(Entradas(*f, kVermelho), 0) << Texto(*f);
        EXPECT_EQ(f->lblSituacaoCarga->Caption, "Nova");
    }
    // A usable answer on the same path does change the caption, which shows that the cases above
    // kept "Nova" because of their answers.
    fake.Respostas("BuscarSituacaoCarga", {FakeMultiCTe::Situacao("ProntoTransporte")});
    auto f = Janela();
    f->btnEnviarNFe->click();
    EXPECT_EQ(f->lblSituacaoCarga->Caption, "Pronto para Transporte");
    // The value is searched with its closing tag only, so attributes on the opening tag do not
    // matter. The last call is taken, since the fake has collected those of all rounds.
    EXPECT_NE(fake.Chamadas("BuscarSituacaoCarga").back().corpo.find("9001</protocoloIntegracaoCarga>"), std::string::npos);
}
