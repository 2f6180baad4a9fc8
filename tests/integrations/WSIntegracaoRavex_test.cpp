/*
 * Checks the client of the Ravex trip service against a FakeSoapServer: the request bodies and
 * actions, the returned contracts, faults, and how addresses and time-outs are chosen. The fixture
 * puts the service namespace into the environment and serves the path, after which a test scripts
 * an answer under its action, calls the port and compares the recorded body in canonical form.
 * Environment variables configure the ports, so they have to be set before a port is created. The
 * final test bypasses the SOAP port class and drives the two HTTP port descriptions through a
 * generic PortType.
 */
#include "integrations/WSIntegracaoRavex.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/net/soap/testing/FakeSoapServer.h"
#include "platform/net/soap/testing/XmlCompare.h"

using namespace WSIntegracaoRavex;
using platform::net::soap::ContractError;
using platform::net::soap::Decimal;
using platform::net::soap::SoapFault;
using platform::net::soap::SoapVersion;
using platform::net::soap::XsDateTime;
using platform::net::soap::testing::CanonicalBody;
using platform::net::soap::testing::FakeSoapServer;
using platform::net::soap::testing::FaultAnswer;
using platform::net::soap::testing::ResultAnswer;

namespace {

// Serves both as the XML namespace of the operations and as the start of their SOAPAction: the
// operation name is appended after a slash.
const std::string kNs = "http://127.0.0.1/sivirafull/Service.asmx";

// Each test gets its own server object, so scripts and recorded calls do not carry over from one
// test to the next.
class RavexClient : public ::testing::Test {
protected:
    // The namespace is set before any port of the test exists. The path served here has to match
    // the one the tests pass to servico.Url.
    void SetUp() override
    {
        ::setenv("TALVO_RAVEX_NAMESPACE", kNs.c_str(), 1);
        servico.Serve("/sivirafull/Service.asmx");
    }

    FakeSoapServer servico;
};

// Reads a golden file next to the tests in full. A file that cannot be opened raises no error here
// but yields an empty text, so a wrong name shows up in the comparison that uses it.
std::string Arquivo(const char* nome)
{
    std::ifstream arquivo(std::filesystem::path(talvo::test::SourcePath("tests/integrations")) / nome);
    std::stringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// Trip, delivery and invoice share this pair of estimates, so it works on whichever contract is
// passed in. The times keep their milliseconds, which the golden texts expect as .000Z.
void Estimativas(Contract& c)
{
    c.SetDateTime("EstimativaInicio", XsDateTime::Parse("2026-03-04T14:00:00.000Z"));
    c.SetDateTime("EstimativaFim", XsDateTime::Parse("2026-03-04T18:30:00.000Z"));
}

// Builds a trip with one entry at each level: delivery, invoice, item. Every AddItem returns a
// reference into its parent, so filling the innermost item completes the trip without attaching
// anything afterwards.
Contract UmaViagem()
{
    Contract viagem(Viagem());
    viagem.SetString("Identificador", "98700");
    Estimativas(viagem);
    // Zero, a single space and an empty text are assigned here on purpose, to set them apart from
    // fields that are left alone.
    viagem.SetInt("IdCliente", 0);
    viagem.SetString("Origem", " ");
    viagem.SetString("Produto", "");
    viagem.SetDecimal("Peso", Decimal::Parse("1234.6"));
    Contract& entrega = viagem.AddItem("Entregas");
    entrega.SetInt("Sequencia", 1);
    Estimativas(entrega);
    Contract& nota = entrega.AddItem("NotasFiscais");
    nota.SetInt("Sequencia", 1);
    Estimativas(nota);
    Contract& item = nota.AddItem("Itens");
    // The largest value this field takes; 256 is refused in the address and sequence test below.
    item.SetInt("Sequencia", 255);
    item.SetDecimal("Quantidade", Decimal::Parse("2"));
    item.SetDecimal("ValorUnitario", Decimal::Parse("10.5"));
    item.SetDecimal("PesoUnitario", Decimal::Parse("1"));
    item.SetDecimal("PesoTotalBruto", Decimal::Parse("2"));
    item.SetDecimal("PesoTotalLiquido", Decimal::Parse("2"));
    item.SetDecimal("PesoLiquidoUnitario", Decimal::Parse("0"));
    item.SetDecimal("CubagemUnitaria", Decimal::Parse("0"));
    return viagem;
}

}

// The golden request: unassigned optional fields absent, assigned empty and blank texts present,
// required ones with their zero values, "Z" dates with milliseconds.
TEST_F(RavexClient, TheTripGoesAsTheGoldenRequestWithTheActionOfItsOperation)
{
    // The script is keyed by the full action, which must equal the one the client sends for the
    // answer to be found.
    servico.Script(kNs + "/ImportarViagem",
                   ResultAnswer(SoapVersion::Soap11, kNs, "ImportarViagem",
                                "<Id>4711</Id><Mensagem>Viagem importada</Mensagem>"));
    auto porta = GetSiviraFullWebServiceSoap(false, servico.Url("/sivirafull/Service.asmx"));
    const auto retorno = porta->ImportarViagem("frigo", "s3nha", UmaViagem());

    const auto chamada = servico.LastCall();
    EXPECT_EQ(chamada.action, kNs + "/ImportarViagem");
    EXPECT_EQ(CanonicalBody(chamada.body), CanonicalBody(Arquivo("WSIntegracaoRavex_ImportarViagem.xml")));
    ASSERT_TRUE(retorno);
    EXPECT_EQ(retorno->GetInt("Id"), 4711);
    EXPECT_EQ(retorno->GetString("Mensagem"), "Viagem importada");
    // The answer has no Identificador, and the returned contract must report that instead of
    // inventing a value.
    EXPECT_FALSE(retorno->IsStored("Identificador"));
}

// The empty Cnpj argument still has to appear as an element, because all six arguments are
// expected in the request.
TEST_F(RavexClient, TheCancelSendsItsSixArgumentsAndAFaultCarriesTheServicesText)
{
    servico.Script(kNs + "/CancelarViagem", FaultAnswer(SoapVersion::Soap11, "soap:Server", "Viagem inexistente"));
    auto porta = GetSiviraFullWebServiceSoap(false, servico.Url("/sivirafull/Service.asmx"));
    try {
        porta->CancelarViagem("frigo", "s3nha", 4711, "98700", "", "3");
        FAIL() << "no fault";
    } catch (const SoapFault& f) {
        // Searches for the service's text inside the message, leaving room for anything the
        // exception adds around it.
        EXPECT_NE(std::string(f.what()).find("Viagem inexistente"), std::string::npos);
    }
    // The body is checked after the catch block: the server recorded the request although it
    // answered with a fault.
    EXPECT_EQ(CanonicalBody(servico.LastCall().body),
              CanonicalBody("<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'><e:Body>"
                            "<CancelarViagem xmlns='" + kNs + "'><Login>frigo</Login><Senha>s3nha</Senha>"
                            "<IdViagem>4711</IdViagem><Identificador>98700</Identificador><Cnpj></Cnpj>"
                            "<Anomalia>3</Anomalia></CancelarViagem></e:Body></e:Envelope>"));
}

// Nothing is sent in this test; it reads the transport's settings right after a port is created.
// With true, a given address becomes the WSDL location as it stands, without ?WSDL being added.
TEST_F(RavexClient, AnAddressIsUsedUnchangedAndAnItemSequenceHoldsOneByte)
{
    EXPECT_EQ(GetSiviraFullWebServiceSoap(false, "http://127.0.0.1:1/x.asmx")->RIO().URL, "http://127.0.0.1:1/x.asmx");
    EXPECT_EQ(GetSiviraFullWebServiceSoap(true, "http://127.0.0.1:1/x.asmx")->RIO().WSDLLocation,
              "http://127.0.0.1:1/x.asmx");
    // Without an address, the built-in endpoint on the configured host; its WSDL with "?WSDL".
    ::setenv("TALVO_RAVEX_SERVIDOR", "http://127.0.0.1:1", 1);
    // Both ports are created while the variable is set and examined after it is removed, so the
    // address must be settled at creation and not looked up again later.
    const auto porUrl = GetSiviraFullWebServiceSoap(false, "");
    const auto porWsdl = GetSiviraFullWebServiceSoap(true, "");
    ::unsetenv("TALVO_RAVEX_SERVIDOR");
    EXPECT_EQ(porUrl->RIO().URL, "http://127.0.0.1:1/sivirafull/Service.asmx");
    EXPECT_EQ(porWsdl->RIO().WSDLLocation, "http://127.0.0.1:1/sivirafull/Service.asmx?WSDL");
    // The port chosen through the WSDL is the one whose name ends in Soap12.
    EXPECT_EQ(porWsdl->RIO().Service + "/" + porWsdl->RIO().Port, "SiviraFullWebService/SiviraFullWebServiceSoap12");
    Contract item(Item());
    // The range is 0 to 255. The values 256 and -1 are refused by the setter itself, before any
    // request is built from the item.
    item.SetInt("Sequencia", 0);
    EXPECT_THROW(item.SetInt("Sequencia", 256), ContractError);
    EXPECT_THROW(item.SetInt("Sequencia", -1), ContractError);
}

TEST_F(RavexClient, ANewTransportTakesItsTimeOutsFromTheSettings)
{
    ::setenv("TALVO_RAVEX_READ_TIMEOUT_MS", "1500", 1);
    ::setenv("TALVO_RAVEX_CONNECT_TIMEOUT_MS", "700", 1);
    // The time-outs are read while the transport is being created. The variables are removed
    // before the checks, which also keeps them from affecting later tests.
    auto porta = GetSiviraFullWebServiceSoap(false, "http://127.0.0.1:1/x.asmx");
    ::unsetenv("TALVO_RAVEX_READ_TIMEOUT_MS");
    ::unsetenv("TALVO_RAVEX_CONNECT_TIMEOUT_MS");
    // The read setting ends up as the limit for the whole call, 1500, while connecting has its own
    // limit of 700.
    EXPECT_EQ(porta->RIO().Options().totalTimeout.count(), 1500);
    EXPECT_EQ(porta->RIO().Options().connectTimeout.count(), 700);
}

namespace {

// Wraps an operation element in a SOAP 1.1 envelope, so the expected texts below need to spell out
// just the operation.
std::string Envelope(const std::string& Corpo)
{
    return "<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'><e:Body>" + Corpo + "</e:Body></e:Envelope>";
}

// One table row: the operation name, used for action and element alike, the call itself, and the
// arguments expected inside that element. The port is passed in as a parameter, so the rows can be
// written before it is created.
struct ChamadaSoap {
    const char* operacao;
    std::function<std::unique_ptr<Contract>(SiviraFullWebServiceSoap&)> chamar;
    std::string corpo;
};

}

// Each further operation of the SOAP port goes with its own action and arguments in slot order
// and reads its Retorno; GravarLog has no answer.
TEST_F(RavexClient, TheFurtherOperationsGoWithTheirActionAndArguments)
{
    // ViagemPrioritaria, QtdCaixas and PossuiOrdemEspecial are not assigned by the case that uses
    // this text. They are required fields and so are written with their zero values, unlike
    // unassigned optional ones.
    const std::string viagem = "<Viagem><Identificador>98700</Identificador>"
                               "<EstimativaInicio>2026-03-04T14:00:00.000Z</EstimativaInicio>"
                               "<EstimativaFim>2026-03-04T18:30:00.000Z</EstimativaFim>"
                               "<ViagemPrioritaria>0</ViagemPrioritaria><QtdCaixas>0</QtdCaixas>"
                               "<PossuiOrdemEspecial>false</PossuiOrdemEspecial></Viagem>";
    const std::vector<ChamadaSoap> casos{
        {"Autenticar", [](SiviraFullWebServiceSoap& p) { return p.Autenticar("frigo", "s3nha"); },
         "<Login>frigo</Login><Senha>s3nha</Senha>"},
        {"ImportarViagemFaturada",
         [](SiviraFullWebServiceSoap& p) {
             // The trip is a local of the callable and lives until the call has returned, so the
             // port can take it without a copy being kept elsewhere.
             Contract v(Viagem());
             v.SetString("Identificador", "98700");
             Estimativas(v);
             return p.ImportarViagemFaturada("frigo", "s3nha", v);
         },
         "<Login>frigo</Login><Senha>s3nha</Senha>" + viagem},
        {"CancelarViagemPlanejada",
         [](SiviraFullWebServiceSoap& p) { return p.CancelarViagemPlanejada("frigo", "s3nha", 12, "98700", "Pane"); },
         "<Login>frigo</Login><Senha>s3nha</Senha><IdViagem>12</IdViagem><Identificador>98700</Identificador>"
         "<Anomalia>Pane</Anomalia>"},
    };
    auto porta = GetSiviraFullWebServiceSoap(false, servico.Url("/sivirafull/Service.asmx"));
    for (const auto& caso : casos) {
        // Adds the operation's name to a failure message, since the assertions are shared by all
        // rows.
        SCOPED_TRACE(caso.operacao);
        servico.Script(kNs + "/" + caso.operacao,
                       ResultAnswer(SoapVersion::Soap11, kNs, caso.operacao, "<Id>7</Id><Mensagem>ok</Mensagem>"));
        const auto retorno = caso.chamar(*porta);
        EXPECT_EQ(servico.LastCall().action, kNs + "/" + caso.operacao);
        EXPECT_EQ(CanonicalBody(servico.LastCall().body),
                  CanonicalBody(Envelope("<" + std::string(caso.operacao) + " xmlns='" + kNs + "'>" + caso.corpo +
                                         "</" + caso.operacao + ">")));
        ASSERT_TRUE(retorno);
        EXPECT_EQ(retorno->GetInt("Id"), 7);
        EXPECT_EQ(retorno->GetString("Mensagem"), "ok");
    }

    // Kept out of the table because there is no returned contract to check; a reply is scripted
    // all the same, so that the call can complete, and the request is then compared.
    servico.Script(kNs + "/GravarLog", platform::net::soap::testing::EmptyResultAnswer(SoapVersion::Soap11, kNs, "GravarLog"));
    porta->GravarLog("frigo", "s3nha", "linha", "log.txt");
    EXPECT_EQ(CanonicalBody(servico.LastCall().body),
              CanonicalBody(Envelope("<GravarLog xmlns='" + kNs + "'><Login>frigo</Login><Senha>s3nha</Senha>"
                                     "<Texto>linha</Texto><Arquivo>log.txt</Arquivo></GravarLog>")));
}

// The HTTP ports take the trip id as text and send no SOAPAction; both carry the same operations.
TEST_F(RavexClient, TheHttpPortsTakeEveryScalarAsTextWithoutAction)
{
    // The GET and POST descriptions must behave alike, so the same steps run on each with a new
    // transport.
    for (const auto* info : {&SiviraFullWebServiceHttpGetInfo(), &SiviraFullWebServiceHttpPostInfo()}) {
        SCOPED_TRACE(info->name);
        EXPECT_EQ(std::string(info->ns), kNs);
        auto rio = std::make_shared<THTTPRIO>();
        rio->URL = servico.Url("/sivirafull/Service.asmx");
        platform::net::soap::PortType porta(*info, rio);
        // The key is empty because these ports send no action, and the server looks answers up by
        // action.
        servico.Script("", ResultAnswer(SoapVersion::Soap11, kNs, "CancelarViagemPlanejada", "<Id>0</Id>"));
        Contract pedido = porta.Request("CancelarViagemPlanejada");
        pedido.SetString("IdViagem", "A-12");
        // The field is text on these ports, so a number is refused even where the SOAP port takes
        // one. The earlier A-12 must remain in place, as the body below shows; the arguments left
        // unset do not appear in it.
        EXPECT_THROW(pedido.SetInt("IdViagem", 12), ContractError);
        const auto retorno = porta.Call(pedido);
        EXPECT_EQ(servico.LastCall().action, "");
        EXPECT_EQ(CanonicalBody(servico.LastCall().body),
                  CanonicalBody(Envelope("<CancelarViagemPlanejada xmlns='" + kNs +
                                         "'><IdViagem>A-12</IdViagem></CancelarViagemPlanejada>")));
        ASSERT_TRUE(retorno);
        // An Id of 0 is a real value in the answer and is read as such.
        EXPECT_EQ(retorno->GetInt("Id"), 0);
        // ImportarViagem is not among the operations of these ports, and asking for its request
        // fails at once, before anything is sent.
        EXPECT_THROW(porta.Request("ImportarViagem"), ContractError);
    }
}
