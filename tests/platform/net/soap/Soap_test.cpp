/*
 * Drives a SOAP client end to end against an in-process server, plus one group of checks that only
 * resolves addresses. Static tables describe the port, its operations and their contracts; a
 * PortType built on them turns a filled Contract into an envelope, posts it through a shared
 * THTTPRIO and reads the answer back into a Contract. A test scripts the answer under the
 * operation's action before calling, then inspects both the returned object and the last request
 * the server received. The port and the test share one THTTPRIO, so settings changed on it after
 * the port is built still apply to the next call.
 */
#include "platform/net/soap/Soap.h"

#include <gtest/gtest.h>

#include "platform/net/soap/testing/FakeSoapServer.h"
#include "platform/net/soap/testing/XmlCompare.h"

using namespace platform::net::soap;
using namespace platform::net::soap::testing;

namespace {

// Serves as contract namespace and port namespace alike, and is also the start of the action:
// namespace, port name, a slash and the operation name, so Echo on this port is scripted and
// expected under the text ending in IEcho/Echo.
const char* kNs = "http://tempuri.org/";

const MemberInfo kAnswerMembers[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Texto", Kind::String, nullptr, nullptr, nullptr, kNillable},
};
// The tables are passed as bare pointers, so the count beside each one must be changed together
// with its array; here 2 stands for Codigo and Texto.
const ContractType kAnswer{"urn:answer", "Answer", kAnswerMembers, 2};

// Required members are written even when nobody sets them: numero appears with the value 0, and an
// unset texto still appears as an empty element.
const MemberInfo kEchoParams[] = {
    {"numero", Kind::Int, nullptr, nullptr, nullptr, kRequired},
    {"texto", Kind::String, nullptr, nullptr, nullptr, kRequired | kNillable},
};
const ContractType kEchoRequest{kNs, "Echo", kEchoParams, 2};
const ContractType kPingRequest{kNs, "Ping", nullptr, 0};
// The operations point at the contract tables instead of holding them, so those tables have to
// live as long as the port; namespace scope takes care of that.
const OperationInfo kOperations[] = {{"Echo", &kEchoRequest, &kAnswer}, {"Ping", &kPingRequest, &kAnswer}};
const PortTypeInfo kPort{"IEcho", kNs, kOperations, 2};

// Member order matters here: port is initialised from rio, so rio must be declared before it. The
// server is declared first and therefore destroyed last, after the client objects that talk to it.
struct Fixture : ::testing::Test {
  FakeSoapServer fake;
  std::shared_ptr<THTTPRIO> rio = std::make_shared<THTTPRIO>();
  PortType port{kPort, rio};

  Fixture() {
    fake.Serve("/Echo.svc");
    // The port already exists when the address is filled in, which works because it holds the same
    // THTTPRIO and not settings of its own.
    rio->URL = fake.Url("/Echo.svc");
  }
  // Leaves texto unset on purpose, so the callers also exercise a required member without a value.
  // The result is null when the answer carries no result object.
  std::unique_ptr<Contract> Echo(int numero) {
    Contract request = port.Request("Echo");
    request.SetInt("numero", numero);
    return port.Call(request);
  }
};

}  // namespace

TEST_F(Fixture, Soap11RequestCarriesActionHeaderAndWrappedParameters) {
  // Only Codigo is in the scripted result, so the checks below can tell a member that was absent
  // from one that arrived empty.
  fake.Script("http://tempuri.org/IEcho/Echo", ResultAnswer(SoapVersion::Soap11, kNs, "Echo",
                                                            "<Codigo xmlns=\"urn:answer\">7</Codigo>"));
  auto answer = Echo(0);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->GetInt("Codigo"), 7);
  EXPECT_FALSE(answer->IsStored("Texto"));
  const SoapCall call = fake.LastCall();
  EXPECT_EQ(call.action, "http://tempuri.org/IEcho/Echo");
  EXPECT_NE(call.contentType.find("text/xml"), std::string::npos);
  // The expected envelope is broken over lines for reading, so the comparison must go through
  // CanonicalXml on both sides; comparing the raw strings would fail on layout alone.
  EXPECT_EQ(CanonicalXml(call.body), CanonicalXml(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"
      xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><Echo xmlns="http://tempuri.org/">
      <numero>0</numero><texto/></Echo></s:Body></s:Envelope>)"));
}

TEST_F(Fixture, Soap12CarriesTheActionInTheContentTypeAndTheHeaderElements) {
  rio->Version = SoapVersion::Soap12;
  rio->SOAPHeaders.push_back({"Token", "Token", "segredo-123", true});
  fake.Script("http://tempuri.org/IEcho/Ping", ResultAnswer(SoapVersion::Soap12, kNs, "Ping", ""));
  auto answer = port.Call(port.Request("Ping"));
  ASSERT_TRUE(answer);
  const SoapCall call = fake.LastCall();
  // SOAP 1.2 has no SOAPAction header and puts the action in a parameter of the content type. The
  // server reports it in the same field for both versions, hence the same check as in the 1.1
  // test.
  EXPECT_EQ(call.action, "http://tempuri.org/IEcho/Ping");
  EXPECT_NE(call.contentType.find("application/soap+xml"), std::string::npos);
  EXPECT_EQ(CanonicalHeader(call.body), CanonicalXml(R"(<s:Header xmlns:s="http://www.w3.org/2003/05/soap-envelope">
      <Token xmlns="Token">segredo-123</Token></s:Header>)"));
  EXPECT_EQ(CanonicalBody(call.body), CanonicalXml(R"(<Ping xmlns="http://tempuri.org/"/>)"));
}

TEST_F(Fixture, HooksSeeRequestAndAnswerWithoutTheSecret) {
  // The ampersand gives this value two spellings, plain in memory and escaped in XML. The answer
  // echoes it too, so masking has to cover the request header and the received text; the last
  // check searches for the part common to both spellings.
  rio->SOAPHeaders.push_back({"Token", "Token", "s3cr&t", true});
  std::string logged;
  rio->OnBeforeExecute = [&](const std::string& text) { logged += text; };
  rio->OnAfterExecute = [&](const std::string& text) { logged += text; };
  fake.Script("http://tempuri.org/IEcho/Ping",
              ResultAnswer(SoapVersion::Soap11, kNs, "Ping", "<Texto xmlns=\"urn:answer\">eco s3cr&amp;t</Texto>"));
  auto answer = port.Call(port.Request("Ping"));
  EXPECT_EQ(answer->GetString("Texto"), "eco s3cr&t");
  // The posted body must still hold the real value while the hooks see asterisks, so masking may
  // touch only the text handed to the hooks, never what is sent or what is parsed into the answer.
  EXPECT_NE(fake.LastCall().body.find("s3cr&amp;t"), std::string::npos);
  EXPECT_NE(logged.find("<Token xmlns=\"Token\">***</Token>"), std::string::npos);
  EXPECT_EQ(logged.find("s3cr"), std::string::npos);
}

// Basic authentication goes with the post; its password, sent in the body too, reaches no hook.
TEST_F(Fixture, BasicAuthenticationGoesWithThePostAndItsPasswordStaysHidden) {
  rio->Auth = platform::net::HttpAuth::Basic("leitor", "p4ss");
  std::string logged;
  rio->OnBeforeExecute = [&](const std::string& text) { logged += text; };
  fake.Script("http://tempuri.org/IEcho/Echo", ResultAnswer(SoapVersion::Soap11, kNs, "Echo", ""));
  Contract request = port.Request("Echo");
  request.SetInt("numero", 1);
  // The password is repeated as an ordinary parameter, which shows that masking goes by the value
  // and is not limited to the header elements.
  request.SetString("texto", "p4ss");
  port.Call(request);
  EXPECT_EQ(fake.LastCall().authorization, "Basic bGVpdG9yOnA0c3M=");
  EXPECT_NE(fake.LastCall().body.find("<texto>p4ss</texto>"), std::string::npos);
  EXPECT_NE(logged.find("<texto>***</texto>"), std::string::npos);
  EXPECT_EQ(logged.find("p4ss"), std::string::npos);
}

TEST_F(Fixture, FaultsRaiseWithCodeAndReason) {
  // Only the version of the answer changes in this loop; the client keeps its default, which is
  // 1.1. A fault must therefore be recognised from the envelope that arrives, although 1.1 and 1.2
  // lay out code and reason differently.
  for (auto version : {SoapVersion::Soap11, SoapVersion::Soap12}) {
    fake.Script("http://tempuri.org/IEcho/Echo", FaultAnswer(version, "s:Server", "Carga não encontrada"));
    try {
      Echo(1);
      // Reached only when the call did not throw. FAIL leaves the whole test at once, so the
      // second version is not tried after a failure in the first.
      FAIL();
    } catch (const SoapFault& fault) {
      EXPECT_EQ(fault.code(), "s:Server");
      EXPECT_STREQ(fault.what(), "Carga não encontrada");
      EXPECT_EQ(fault.status(), 500);
    }
  }
}

TEST_F(Fixture, MalformedAndNon200AnswersRaise) {
  struct Case { int status; const char* body; };
  // Status 200 does not make an answer good: the cases cover broken XML, a root that is not an
  // envelope, and an envelope whose body holds some other element. The other two fail by their
  // status. In each case the error carries the HTTP status, so the parsing failures report 200.
  const Case cases[] = {{200, "<not xml"},
                        {200, "<a/>"},
                        {503, "Service Unavailable"},
                        {404, "<html/>"},
                        {200, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><Outra/></s:Body></s:Envelope>"}};
  for (const auto& c : cases) {
    SoapAnswer answer;
    answer.status = c.status;
    answer.body = c.body;
    fake.Script("http://tempuri.org/IEcho/Echo", answer);
    try {
      Echo(1);
      // Unlike FAIL this does not leave the test, so the remaining cases still run; the body in
      // the message tells which one did not throw.
      ADD_FAILURE() << c.body;
    } catch (const SoapError& error) {
      EXPECT_EQ(error.status(), c.status) << c.body;
    }
  }
}

TEST_F(Fixture, AbsentOrNilResultGivesNoObject) {
  fake.Script("http://tempuri.org/IEcho/Echo", EmptyResultAnswer(SoapVersion::Soap11, kNs, "Echo"));
  EXPECT_EQ(Echo(1), nullptr);
  fake.Script("http://tempuri.org/IEcho/Echo", ResultAnswer(SoapVersion::Soap11, kNs, "Echo", ""));
  SoapAnswer nil = EmptyResultAnswer(SoapVersion::Soap11, kNs, "Echo");
  const std::string empty = "<EchoResponse xmlns=\"http://tempuri.org/\"/>";
  // Swaps the empty response element for one holding a nil result. If the helper ever spells that
  // element differently, find returns npos and replace throws out_of_range, so the test fails
  // instead of quietly checking the wrong answer.
  nil.body.replace(nil.body.find(empty), empty.size(),
                   "<EchoResponse xmlns=\"http://tempuri.org/\"><EchoResult i:nil=\"true\"/></EchoResponse>");
  fake.Script("http://tempuri.org/IEcho/Echo", nil);
  EXPECT_EQ(Echo(1), nullptr);
}

TEST_F(Fixture, TimeOutRaises) {
  SoapAnswer slow = ResultAnswer(SoapVersion::Soap11, kNs, "Echo", "");
  slow.delay = std::chrono::seconds(60);  // held until the fake stops
  fake.Script("http://tempuri.org/IEcho/Echo", slow);
  // The limit of 200 ms is far below the 60 s delay, so the call can end in time only if the
  // client gives up by itself.
  rio->Options().totalTimeout = std::chrono::milliseconds(200);
  try {
    Echo(1);
    FAIL();
  } catch (const platform::net::HttpError& error) {
    EXPECT_EQ(error.cause(), platform::net::HttpError::Cause::Timeout);
  }
}

// No call is made, so the loopback ports need no listener. With an empty address the base and the
// binding's path are joined into URL; with the WSDL flag set, that same address plus ?wsdl goes
// into WSDLLocation, Service and Port are filled from the binding, and URL stays empty.
TEST(SoapBinding, EmptyAddressTakesTheDefaultEndpointOrItsWsdl) {
  const ServiceBinding binding{"/VEV.WebService/Cargas.svc", "Cargas", "BasicHttpBinding_ICargas"};
  auto plain = BindTransport(binding, "http://127.0.0.1:1", false, "", nullptr);
  EXPECT_EQ(plain->URL, "http://127.0.0.1:1/VEV.WebService/Cargas.svc");
  EXPECT_EQ(plain->WSDLLocation, "");
  auto wsdl = BindTransport(binding, "http://127.0.0.1:1", true, "", nullptr);
  EXPECT_EQ(wsdl->WSDLLocation, "http://127.0.0.1:1/VEV.WebService/Cargas.svc?wsdl");
  EXPECT_EQ(wsdl->Service, "Cargas");
  EXPECT_EQ(wsdl->Port, "BasicHttpBinding_ICargas");
  EXPECT_EQ(wsdl->URL, "");
  // An explicit address wins and needs no base. A transport passed in is filled and returned as
  // the same object, so settings its owner made beforehand are not lost to a new one.
  auto given = std::make_shared<THTTPRIO>();
  EXPECT_EQ(BindTransport(binding, "", false, "http://127.0.0.1:2/x/Cargas.svc", given), given);
  EXPECT_EQ(given->URL, "http://127.0.0.1:2/x/Cargas.svc");
  // With neither a base nor an address there is nothing to bind to, and this must fail here and
  // not at the first call.
  EXPECT_THROW(BindTransport(binding, "", false, "", nullptr), SoapError);
}

namespace {

// An RPC/encoded port: unqualified typed parameters, the result array inside the response element.
const MemberInfo kItemMembers[] = {{"cep", Kind::String, nullptr, nullptr, nullptr, 0}};
const ContractType kItem{"urn:ActionWebService", "Item", kItemMembers, 1};
// The fifth field names the element of each array entry: return holds a run of item elements, each
// read as a kItem contract.
const MemberInfo kListaMembers[] = {{"return", Kind::ContractList, &kItem, nullptr, "item", 0}};
const ContractType kLista{"urn:ActionWebService", "Lista", kListaMembers, 1};
const MemberInfo kBuscaParams[] = {{"chave", Kind::String, nullptr, nullptr, nullptr, kRequired},
                                   {"limite", Kind::Int, nullptr, nullptr, nullptr, kRequired}};
// The empty namespace leaves the parameters unqualified; the Busca element itself still goes out
// in the namespace of the port.
const ContractType kBuscaRequest{"", "Busca", kBuscaParams, 2};
const OperationInfo kRpcOperations[] = {{"Busca", &kBuscaRequest, &kLista}};
// The placeholder in the action template is replaced by the operation's name, so Busca is sent as
// urn:U-IBusca#Busca, the key the test scripts.
const PortTypeInfo kRpcPort{"IBusca", "urn:U-IBusca", kRpcOperations, 1, "urn:U-IBusca#%operationName%", "utf-8", "", true};

}  // namespace

TEST(SoapRpc, EncodedRequestIsTypedAndUnqualifiedAndTheArrayIsRead) {
  FakeSoapServer fake;
  fake.Serve("/soap/IBusca");
  fake.Script("urn:U-IBusca#Busca",
              {200, R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"
                  xmlns:NS2="urn:ActionWebService"><SOAP-ENV:Body><NS1:BuscaResponse xmlns:NS1="urn:U-IBusca">
                  <return><item><cep>79002000</cep></item><item><cep>79002001</cep></item></return>
                  </NS1:BuscaResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)"});
  auto rio = std::make_shared<THTTPRIO>();
  rio->URL = fake.Url("/soap/IBusca");
  PortType port{kRpcPort, rio};
  Contract request = port.Request("Busca");
  request.SetString("chave", "a&b");
  request.SetInt("limite", 30);
  const auto answer = port.Call(request);
  ASSERT_TRUE(answer);
  // Stops the test here if the count is wrong, because the next line indexes the second entry,
  // counted from zero.
  ASSERT_EQ(answer->ItemCount("return"), 2u);
  EXPECT_EQ(answer->Item("return", 1).GetString("cep"), "79002001");
  // The empty xmlns on each parameter cancels the default namespace inherited from Busca. The type
  // attribute takes its prefix from the XML Schema namespace, string for chave and int for limite,
  // as the encoded style requires.
  EXPECT_EQ(CanonicalXml(fake.LastCall().body), CanonicalXml(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"
      xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><Busca xmlns="urn:U-IBusca"
      s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><chave xmlns="" i:type="x:string"
      xmlns:x="http://www.w3.org/2001/XMLSchema">a&amp;b</chave><limite xmlns="" i:type="x:int"
      xmlns:x="http://www.w3.org/2001/XMLSchema">30</limite></Busca></s:Body></s:Envelope>)"));
}
