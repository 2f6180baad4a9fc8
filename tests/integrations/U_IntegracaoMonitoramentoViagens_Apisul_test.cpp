/*
 * Drives the trip-monitoring window through its buttons against a fake SOAP service and checks
 * what each press leaves behind. The fixture seeds one manifest and points the API row at the
 * fake, and the window is opened lazily, so a test can change rows or script answers before the
 * first press. After a press the tests compare four traces: the requests the fake received, the
 * coloured lines of the return memo, the manifest's status and SMP number, and the rows of the
 * integration log. The window, the database and the fake keep their state between presses of one
 * test, so later checks build on earlier ones.
 */
#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/integrations/FakeSmp.h"

#include "integrations/ApisulLog.h"
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "platform/net/soap/Serializer.h"
#include "platform/net/soap/testing/XmlCompare.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>

using integrations::testing::FakeSmp;
using platform::net::soap::Contract;
using platform::net::soap::testing::CanonicalBody;
using platform::net::soap::testing::CanonicalXml;
using platform::net::testing::ScriptedResponse;
using namespace platform::ui;

namespace {

// One memo line with its colour. The equality lets whole lists be compared in one assertion, so a
// right text in the wrong colour fails too.
struct Linha {
    std::string texto;
    TColor cor;
    bool operator==(const Linha&) const = default;
};

// Found through the argument's namespace, so a failed comparison prints text and colour instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Linha& l)
{
    return os << "\"" << l.texto << "\" " << l.cor;
}

ScriptedResponse Xml(int status, std::string corpo)
{
    return {status, {}, std::move(corpo), "text/xml; charset=utf-8"};
}

// Company 1 of layout "A" on API 21 (token 4711), its "SMP" resource at the fake. Manifest 30 leaving
// on 2024-03-05, truck ABC-1234 of type TRUCK with tracker 998877, driver Pedro; orders 301 and 302
// for customers 201 and 202 whose invoices add up to 1234.56, and the export order 303.
class ApisulTest : public CoreTest {
protected:
    // The base set-up runs first because the inserts below go through the database session. Parent
    // rows and the manifest are in place before the orders that refer to them.
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"LAYOUT_INTEGRACAO", "A"}, {"ID_API_APISUL", 21},
                                           {"CNPJ_EMBARCADOR_APISULLOG", "11222333000181"}});
        // The token is stored with blanks around it, while the fake is built with 4711 and the
        // search test expects exactly `4711` in the body, so the padding has to be gone before a
        // request leaves.
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 21}, {"NOME", "ApisulLog"}, {"URL", fake.Url()},
                                               {"USUARIO", "talvo"}, {"SENHA", "segredo"}, {"TOKEN", " 4711 "}});
        // Log() filters on resource id 210, so the two numbers have to change together.
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", 210}, {"ID_INTEGRACAO_API", 21},
                                                   {"NOME_RECURSO", "SMP"}, {"STORED_PROCEDURE", ""}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Matriz"},
                                        {"ENDERECO", "Rua das Palmeiras"}, {"NUMERO", "980"}, {"CEP", "79000-000"},
                                        {"CIDADE", "Campo Grande"}, {"UF", "MS"}, {"CGC", "11.222.333/0001-81"}});
        Cliente(201, "AÇOUGUE SÃO JOÃO", "MS");
        Cliente(202, "CASA DE CARNES", "MS");
        Cliente(203, "EXPORT TRADING", "EX");
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 90}, {"NOME", "Pedro"}, {"CPF_CNPJ", "52998224725"},
                                         {"TIPO_ENTIDADE", "F"}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 9}, {"ID_ENTIDADE", 90}, {"NOME", "Pedro Caminhoneiro"}});
        db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 3}, {"DESCRICAO", "TRUCK"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 5}, {"NUMERO_PLACA", "ABC1234"}, {"CODIGO_TIPO", 3},
                                            {"RASTREADOR", "998877"}, {"ID_FABRICANTE", 12}, {"ID_TIPO_COMUNICACAO", 3}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 4}, {"RAZAO_SOCIAL", "Transportes Serra"},
                                               {"CGC", "44555666000130"}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 1}, {"CODIGO_VEICULO", 5},
                                         {"CODIGO_MOTORISTA", 9}, {"PLACA_VEICULO", "ABC-1234"}, {"SITUACAO", "A"},
                                         {"SEQUENCIAL_TRANSPORTADORA", 4}, {"OBSERVACOES", "Carga refrigerada"},
                                         {"DATA_SAIDA", platform::text::EncodeDate(2024, 3, 5)}});
        // Loading order differs from numeric order: 302 loads first (1), then 301 (2), then 303
        // (3). A body built by order number would therefore differ from one built by loading
        // order. The invoices give 1000.5 + 234.06 + 0 = 1234.56.
        Pedido(301, 201, 2, 1000.5);
        Pedido(302, 202, 1, 234.06);
        Pedido(303, 203, 3, 0);
    }
    // The customers share tax number and address, so only code, name and state tell them apart in
    // a request. The same text fills both name columns, so these tests cannot show which of the
    // two was sent.
    void Cliente(int codigo, const char* fantasia, const char* uf)
    {
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", codigo}, {"RAZAO_SOCIAL", fantasia}, {"NOME_FANTAZIA", fantasia},
                                        {"CGC", "12.345.678/0001-95"}, {"ENDERECO", "Rua do Cliente"}, {"NUMERO", "10"},
                                        {"BAIRRO", "Centro"}, {"CEP", "79800-010"}, {"CIDADE", "Dourados"}, {"UF", uf}});
    }
    // Writes the order and one invoice under the same number, both tied to manifest 30. The value
    // goes on the invoice only; the order row carries none.
    void Pedido(int pedido, int cliente, int ordem, double valor)
    {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 1},
                                       {"CODIGO_CLIENTE", cliente}, {"ORDEM_CARREGAMENTO", ordem}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", pedido}, {"CODIGO_EMPRESA", 1},
                                           {"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", 30},
                                           {"CODIGO_CLIENTE", cliente}, {"VALOR_TOTAL", valor}});
    }

    // Opens the window at the first call and returns the same one until `janela` is reset. Company
    // and manifest are set before FormShow, which stands in for the event of a real opening. Row
    // changes meant to be seen at opening have to come before the first call.
    TF_IntegracaoMonitoramentoViagens& Janela()
    {
        if (!janela) {
            janela.reset(Create<TF_IntegracaoMonitoramentoViagens>(&App()));
            janela->vCodigoEmpresa = 1;
            janela->vSequencialRomaneio = 30;
            janela->FormShow(janela.get());
        }
        return *janela;
    }
    // Opens the window if no test step has done so yet.
    std::vector<Linha> Linhas()
    {
        std::vector<Linha> linhas;
        const auto textos = Janela().memoRetorno->Lines();
        // Relies on the memo keeping one attribute entry per line at the same index; that pairing
        // is what gives each text its colour.
        for (std::size_t i = 0; i < textos.size(); ++i)
            linhas.push_back({textos[i], Janela().memoRetorno->Attributes().at(i).Color});
        return linhas;
    }
    std::string Valor(const std::string& sql)
    {
        const auto r = db->Execute(sql);
        return r.rows.empty() ? "<none>" : r.rows[0][0].IsNull() ? "" : r.rows[0][0].AsString();
    }
    // Joins status and SMP number into one comparable text. A manifest never sent gives "- " (NULL
    // status, NULL number), a sent one "7 15/2024", a cancelled one "0 ". The trailing blank
    // belongs to the expected value.
    std::string Romaneio()
    {
        return Valor("SELECT NVL(STATUS_MONITORAMENTO, '-') || ' ' || ID_INTEGRACAO_APISUL FROM TALVO_VEN.ROMANEIO "
                     "WHERE SEQUENCIAL_ROMANEIO = 30");
    }
    // Puts the manifest in the state a successful send leaves, without calling the service. The id
    // is taken as given, so a test can also store a malformed one.
    void ComSMP(const char* id)
    {
        db->Execute(std::string("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '7', ID_INTEGRACAO_APISUL = '") +
                    id + "'");
    }
    // Identifier, situation, request and answer of each log row, in order.
    struct Registro {
        std::string identificador, situacao, envio, retorno;
    };
    // Rows come oldest first, so index 0 is the first one written and back() the latest. NULL
    // request or answer columns become empty strings, so callers cannot tell the two apart.
    std::vector<Registro> Log()
    {
        std::vector<Registro> log;
        for (const auto& r : db->Execute("SELECT L.IDENTIFICADOR, L.SITUACAO, L.JSON_ENVIO, L.JSON_RETORNO, L.CHAVE "
                                         "  FROM TALVO_MAT.INTEGRACAO_LOG L WHERE L.ID_INTEGRACAO_RECURSO = 210 "
                                         " ORDER BY L.ID_INTEGRACAO_LOG")
                                 .rows) {
            // Every row read must carry the manifest's number as its key. EXPECT is used because
            // ASSERT needs a function returning void.
            EXPECT_EQ(r[4].AsString(), "30");
            log.push_back({r[0].AsString(), r[1].AsString(), r[2].IsNull() ? "" : r[2].AsString(),
                           r[3].IsNull() ? "" : r[3].AsString()});
        }
        return log;
    }
    // The answer is scripted before the click, since the click itself raises the question and
    // needs the reply waiting.
    void Cancela()
    {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Atenção! Confirma o cancelamento?!", mrYes);
        Janela().btnCancelaClick(nullptr);
    }

    // Members are destroyed in reverse order, so the window goes before the driver that answers
    // its dialogs and the service it talks to. Keep `janela` last.
    FakeSmp fake{4711};
    ScriptedDriver driver;
    Owned<TF_IntegracaoMonitoramentoViagens> janela;
};

}

// Reads the file byte for byte, whitespace included. A file that cannot be opened yields an empty
// string, so a wrong name shows up at the comparison and not here.
std::string Golden(const char* nome)
{
    std::ifstream arquivo(std::filesystem::path(talvo::test::SourcePath("tests/integrations")) / nome);
    return std::string(std::istreambuf_iterator<char>(arquivo), {});
}

// The full path of a good send: request, memo, manifest row, flag and log, followed by a second
// press that must not reach the service.
TEST_F(ApisulTest, TheSendInsertsTheManifestsSmpAndKeepsItsNumberAndYear)
{
    EXPECT_EQ(Janela().Caption, "Integração Monioramento de Viagem - ApisulLog");
    Janela().btn_EnviaClick(nullptr);

    const auto pedidos = fake.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    // The quotes are part of the header's value, as SOAP 1.1 writes it.
    EXPECT_EQ(pedidos[0].Header("SOAPAction").value_or(""), "\"http://tempuri.org/ISMP/InsereSMP\"");
    EXPECT_EQ(CanonicalBody(pedidos[0].body), CanonicalXml(Golden("U_IntegracaoMonitoramentoViagens_InsereSMP.xml")));
    EXPECT_EQ(Linhas(), (std::vector<Linha>{{"Executando Autenticação", clBlack},
                                            {"Enviando Romaneio:30", clBlack},
                                            {"Código: 20 - SMP 15 cadastrada", clGreen},
                                            {"Código: 30 - Rota calculada pelo sistema", clBlue},
                                            {"SMP Inserido", clGreen}}));
    // The stored form is number, slash, year; the search and the cancel depend on it to rebuild
    // the two values.
    EXPECT_EQ(Romaneio(), "7 15/2024");
    EXPECT_TRUE(Janela().vViagemFaturada);
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].identificador, "InsereSMP INCLUSÃO");
    EXPECT_EQ(log[0].situacao, "Integração Concluida");
    // The logged answer is the memo's whole text at this point, not the service's XML. The
    // comparison has to come before the second press, which adds a line.
    EXPECT_EQ(log[0].retorno, Janela().memoRetorno->Text());
    EXPECT_NE(log[0].envio.find("<token>***</token>"), std::string::npos) << log[0].envio;
    // Searches the whole logged request, not just the token element, so seed data that is sent
    // must not contain the digits 4711.
    EXPECT_EQ(log[0].envio.find("4711"), std::string::npos);
    EXPECT_NE(log[0].envio.find("<Identificador>202</Identificador>"), std::string::npos);

    // The manifest now holds 15/2024, so this press ends with a message and the request count
    // stays at 1.
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(fake.Pedidos().size(), 1u);
    EXPECT_EQ(Linhas().back(), (Linha{"Romaneio já possui SMP", clGreen}));
}

// An order shipped to another customer stops at that customer.
TEST_F(ApisulTest, AnOrderShippedToAnotherCustomerStopsAtIt)
{
    Cliente(204, "MERCADO DA REMESSA", "MS");
    // Customer 202 enters the trip only through order 302, whose own customer code is left
    // unchanged. Its absence from the body thus shows that the shipment customer replaces it and
    // is not added as a further stop.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE_REMESSA = 204 WHERE SEQUENCIAL_PEDIDO = 302");
    Janela().btn_EnviaClick(nullptr);

    const auto pedidos = fake.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    // The pattern leaves out the opening bracket, so it matches with or without a namespace
    // prefix.
    EXPECT_NE(pedidos[0].body.find("Identificador>204</"), std::string::npos) << pedidos[0].body;
    EXPECT_EQ(pedidos[0].body.find("Identificador>202</"), std::string::npos);
    EXPECT_NE(pedidos[0].body.find("MERCADO DA REMESSA"), std::string::npos);
}

// The service's number is kept whenever the insert went through, so a second send does not insert
// the trip twice.
TEST_F(ApisulTest, AnInsertWithoutSuccessMessagesStillKeepsTheSmp)
{
    // The scripted answer carries a year and a number but no messages. 41 differs from the 15 the
    // fake hands out by itself, so "41/2024" can only come from this answer.
    fake.Roteiro("InsereSMP", {Xml(200, FakeSmp::Resposta("InsereSMP", FakeSmp::Base(true) +
                                                                       "<a:AnoSMP>2024</a:AnoSMP><a:NumeroSMP>41</a:NumeroSMP>"))});
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(Linhas().back(), (Linha{"SMP Inserido", clGreen}));
    EXPECT_EQ(Romaneio(), "7 41/2024");
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].situacao, "Integração Concluida");
}

TEST_F(ApisulTest, ARefusedInsertShowsTheReasonsAndStoresNothing)
{
    // No WHERE is needed, as manifest 30 is the only one seeded. It runs before the window is
    // first opened.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_VEICULO = NULL, CODIGO_MOTORISTA = NULL");
    Janela().btn_EnviaClick(nullptr);

    const std::string corpo = fake.Pedidos().at(0).body;
    // Without vehicle and driver the sections are left out altogether, not sent empty, while the
    // stops still go. The refusal comes from the service, not from a check in the window.
    EXPECT_EQ(corpo.find("Veiculos"), std::string::npos);
    EXPECT_EQ(corpo.find("Motoristas"), std::string::npos);
    EXPECT_NE(corpo.find("<IdTipoPontoSMP>1</IdTipoPontoSMP>"), std::string::npos);
    const auto linhas = Linhas();
    EXPECT_EQ(std::vector<Linha>(linhas.end() - 2, linhas.end()),
              (std::vector<Linha>{{"Código: 10 - Mensagem: Veículo não informado", clRed},
                                  {"Código: 11 - Mensagem: Motorista não informado", clRed}}));
    EXPECT_EQ(Romaneio(), "- ");
    EXPECT_FALSE(Janela().vViagemFaturada);
    ASSERT_EQ(Log().size(), 1u);
    // A refusal by the service is logged as pending on the client side; a call that fails is
    // logged as pending on the server side, as the next test shows.
    EXPECT_EQ(Log()[0].situacao, "Integração Pendente (Cliente)");
    EXPECT_NE(Log()[0].envio.find("<token>***</token>"), std::string::npos);
}

// A reply without "TransacaoOk" is a refusal; a failed call is shown and logged twice.
TEST_F(ApisulTest, FailedInsertsAreShownAndLoggedAsServerFailures)
{
    // The answers are used in order, one per press: first a 200 with a number but no
    // `TransacaoOk`, then a SOAP fault. The 9 must not reach the manifest.
    fake.Roteiro("InsereSMP", {Xml(200, FakeSmp::Resposta("InsereSMP", "<a:NumeroSMP>9</a:NumeroSMP>")),
                               Xml(500, FakeSmp::Falha("Serviço indisponível"))});
    Janela().btn_EnviaClick(nullptr);
    // Since nothing was stored, the second press is allowed to send again; with a number kept it
    // would stop before the call.
    EXPECT_EQ(Romaneio(), "- ");
    EXPECT_EQ(Log().at(0).situacao, "Integração Pendente (Cliente)");

    Janela().btn_EnviaClick(nullptr);
    const auto linhas = Linhas();
    EXPECT_EQ(std::vector<Linha>(linhas.end() - 2, linhas.end()),
              (std::vector<Linha>{{"Erro: Serviço indisponível", clRed}, {"Erro: Operação cancelada", clRed}}));
    const auto log = Log();
    // One row from the refused first press plus two from the failed second one, which is why the
    // loop checks indexes 1 and 2.
    ASSERT_EQ(log.size(), 3u);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(log[i].situacao, "Integração Pendente (Servidor)");
        EXPECT_NE(log[i].envio.find("<token>***</token>"), std::string::npos);
    }
    EXPECT_EQ(log[1].retorno, "Erro: Serviço indisponível");
    EXPECT_EQ(log[2].retorno, "Erro: Operação cancelada");
    EXPECT_EQ(Romaneio(), "- ");
}

TEST_F(ApisulTest, TheRiskManagersReadTimeOutIsASetting)
{
    // The answer is held back for 1500 ms against a limit of 200 ms, a gap wide enough that a slow
    // machine does not change the outcome.
    fake.Roteiro("InsereSMP", {{200, {}, FakeSmp::Resposta("InsereSMP", "<a:NumeroSMP>9</a:NumeroSMP>"),
                                "text/xml; charset=utf-8", std::chrono::milliseconds(1500)}});
    // Set before the press so that the call sees it, and removed right after so that later tests
    // in the same process run with the usual limit.
    setenv("TALVO_SMP_READ_TIMEOUT_MS", "200", 1);
    Janela().btn_EnviaClick(nullptr);
    unsetenv("TALVO_SMP_READ_TIMEOUT_MS");
    EXPECT_EQ(Romaneio(), "- ");
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    // This state is what proves the time-out: the delayed body lacks `TransacaoOk`, so had it been
    // read, the row would say "Cliente" and the manifest would look the same.
    EXPECT_EQ(log[0].situacao, "Integração Pendente (Servidor)");
    EXPECT_NE(log[0].retorno.find("tempo de espera esgotado"), std::string::npos) << log[0].retorno;
}

// No address is built in: the API row's URL is the service's.
TEST_F(ApisulTest, WithoutTheApiRowsUrlTheSendFailsClearly)
{
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = NULL");
    Janela().btn_EnviaClick(nullptr);
    EXPECT_TRUE(fake.Pedidos().empty());
    const std::string erro = "Erro: Atenção, URL da API ApisulLog não parametrizada no Console de Integração";
    // Index 2 is the line after the two progress lines, "Executando Autenticação" and "Enviando
    // Romaneio:30".
    EXPECT_EQ(Linhas().at(2), (Linha{erro, clRed}));
    EXPECT_EQ(Log().at(0).retorno, erro);
    // Called directly, the error reaches the caller as an exception; the button turns it into a
    // red line and a log row.
    EXPECT_THROW(ApisulLog::GetISMP(), platform::net::soap::SoapError);
}

TEST_F(ApisulTest, TheSearchSendsTheStoredNumberAndYearAndShowsTheStatus)
{
    Janela().btn_EnviaClick(nullptr);
    // Writes the value the send has already stored, fixing the search's input explicitly:
    // "15/2024" must split into number 15 and year 2024.
    ComSMP("15/2024");
    Janela().btnCorrigeClick(nullptr);

    const auto pedido = fake.Pedidos().back();
    EXPECT_EQ(pedido.Header("SOAPAction").value_or(""), "\"http://tempuri.org/ISMP/BuscaSMP\"");
    // The token belongs to the service's namespace and the search model's fields to the data
    // contract's, with the year before the number.
    EXPECT_EQ(CanonicalBody(pedido.body),
              CanonicalXml("<BuscaSMP xmlns='http://tempuri.org/'><token>4711</token>"
                           "<c:buscaSMPModeloIntegracao xmlns:c='http://schemas.datacontract.org/2004/07/"
                           "ApisulLog.Integracao.Modelo.Chamada'><c:AnoSMP>2024</c:AnoSMP><c:NumeroSMP>15</c:NumeroSMP>"
                           "</c:buscaSMPModeloIntegracao></BuscaSMP>"));
    const auto linhas = Linhas();
    EXPECT_EQ(std::vector<Linha>(linhas.end() - 2, linhas.end()),
              (std::vector<Linha>{{"Iniciando Busca Romaneio:30", clBlack}, {"Aguardando Início", clGreen}}));
    const auto log = Log();
    EXPECT_EQ(log.back().identificador, "BuscaSMP INCLUSÃO");
    EXPECT_EQ(log.back().situacao, "Integração Concluida");
    // Unlike the insert, a search leaves no request text in its log row.
    EXPECT_EQ(log.back().envio, "");

    // The fake has only registered 15/2024, so 16/2024 is well formed but unknown. The search is
    // sent and answered with a refusal.
    ComSMP("16/2024");
    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(Linhas().back(), (Linha{"Código: 40 - Mensagem: SMP não encontrada", clRed}));
    EXPECT_EQ(Log().back().situacao, "Integração Pendente (Cliente)");
}

TEST_F(ApisulTest, SearchAndCancelOfAManifestWithoutSmpAskNothing)
{
    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(Linhas().back(), (Linha{"Romaneio não possui SMP, necessita ser enviado", clBlue}));
    // Without a slash there is no number and year to split, so the manifest counts as having no
    // SMP even though its status is 7.
    ComSMP("2024");
    Cancela();
    EXPECT_EQ(Linhas().back(), (Linha{"Romaneio não possui SMP, necessita ser enviado", clBlue}));
    EXPECT_TRUE(fake.Pedidos().empty());
    EXPECT_TRUE(Log().empty());
}

TEST_F(ApisulTest, TheCancelClearsTheSmpOfTheManifest)
{
    // A real send comes first so that the fake knows 15/2024 and can mark it cancelled; ComSMP
    // alone would only change the row.
    Janela().btn_EnviaClick(nullptr);
    Cancela();

    EXPECT_EQ(fake.SMPs().at("15/2024"), "Cancelada");
    // The cancel empties the number and sets the status to 0, not back to the NULL of a manifest
    // never sent.
    EXPECT_EQ(Romaneio(), "0 ");
    EXPECT_EQ(Linhas().back(), (Linha{"Cancelamento SMP Concluído", clGreen}));
    EXPECT_EQ(Log().back().identificador, "CancelamentoSMP INCLUSÃO");
    EXPECT_EQ(Log().back().situacao, "Integração Concluida");
    EXPECT_NE(fake.Pedidos().back().body.find("<NumeroSMP>15</NumeroSMP>"), std::string::npos);

    // Not cancelled by the service: nothing more.
    ComSMP("15/2024");
    // The call succeeds but reports the SMP as not cancelled. The manifest keeps its number, the
    // progress line stays last and no log row is written.
    fake.Roteiro("CancelaSMP", {Xml(200, FakeSmp::Resposta("CancelaSMP", FakeSmp::Base(true) +
                                                                         "<a:SMPCancelada>false</a:SMPCancelada>"))});
    // Counted beforehand because the send and the first cancel have already logged rows.
    const std::size_t registros = Log().size();
    Cancela();
    EXPECT_EQ(Linhas().back(), (Linha{"Cancelando Romaneio:30", clBlack}));
    EXPECT_EQ(Log().size(), registros);
    EXPECT_EQ(Romaneio(), "7 15/2024");
}

TEST_F(ApisulTest, AFailedCancelIsLoggedAsAClientFailure)
{
    ComSMP("15/2024");
    fake.Roteiro("CancelaSMP", {Xml(500, FakeSmp::Falha("Tempo esgotado"))});
    Cancela();
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].retorno, "Erro: Tempo esgotado");
    // A failed call is pending on the client side here, whereas the same kind of fault during an
    // insert is logged as "Servidor".
    EXPECT_EQ(log[0].situacao, "Integração Pendente (Cliente)");
    const auto linhas = Linhas();
    // Only the line's presence is required, so other lines may follow it.
    EXPECT_TRUE(std::find(linhas.begin(), linhas.end(), Linha{"Erro: Tempo esgotado", clRed}) != linhas.end());
    EXPECT_EQ(Romaneio(), "7 15/2024");
}

// The risk-management layout skips the parameter checks and only needs its "SMP" resource.
TEST_F(ApisulTest, TheDispatchChecksOnlyTheSmpResource)
{
    // A status of 3 without an SMP number does not hold the send back.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '3'");
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(fake.Pedidos().size(), 1u);
    EXPECT_EQ(Romaneio(), "7 15/2024");

    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'Outro'");
    // Drops the old window so that the next call opens a new one on the renamed resource, with its
    // own memo. The manifest already has its SMP, so it is the missing resource and not a missing
    // number that keeps the search from being sent.
    janela.reset();
    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(fake.Pedidos().size(), 1u);
    const auto linhas = Linhas();
    const Linha recurso{"Atenção, recurso SMP não parametrizado na API 21, verifique no console de Integração.", clRed};
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), recurso), linhas.end());
}
