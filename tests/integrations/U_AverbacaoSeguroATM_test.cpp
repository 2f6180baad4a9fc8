/*
 * Checks the insurance endorsement client against a loopback SOAP 1.1 server: the envelope it
 * sends, the text it returns, the address it uses and the masking of account data. Each exchange
 * scripts an answer under the operation's SOAP action, calls the port and then inspects the result
 * or the text sent.
 */
#include "integrations/U_AverbacaoSeguroATM.h"

#include "platform/net/soap/testing/FakeSoapServer.h"
#include "platform/net/soap/testing/XmlCompare.h"

#include <gtest/gtest.h>

using namespace platform::net::soap;
using namespace platform::net::soap::testing;
using U_AverbacaoSeguroATM::GetATMWebSvrPortType;

namespace {

class AverbacaoATMTest : public ::testing::Test {
protected:
    void SetUp() override { fake.Serve("/index.soap"); }
    // corpo goes into the envelope as it stands, so the caller escapes any markup meant as text.
    // The prolog and the content type must name the same encoding.
    void Responde(const std::string& corpo, int status = 200)
    {
        SoapAnswer resposta;
        resposta.status = status;
        resposta.contentType = "text/xml; charset=ISO-8859-1";
        resposta.body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
                        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>" +
                        corpo + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        fake.Script("urn:ATMWebSvr#averbaCTe20", resposta);
    }
    FakeSoapServer fake;
};

}

TEST_F(AverbacaoATMTest, AverbaCTe20SendsTheGoldenEnvelopeInLatin1AndReadsTheAnswerText)
{
    // The answer is XML carried as text: "&lt;Resposta&gt;" in the envelope must reach the caller
    // as "<Resposta>", unescaped exactly once.
    Responde("<NS1:averbaCTe20Response xmlns:NS1=\"urn:ATMWebSvr\"><return>&lt;Resposta&gt;&lt;AVERBADO/&gt;"
             "&lt;/Resposta&gt;</return></NS1:averbaCTe20Response>");
    const auto porta = GetATMWebSvrPortType(false, fake.Url("/index.soap"));
    const std::string resposta = porta->averbaCTe20("frigorifico", "s3nh@", "58001", "<cteProc>Ação</cteProc>");
    EXPECT_EQ(resposta, "<Resposta><AVERBADO/></Resposta>");
    const auto chamada = fake.LastCall();
    EXPECT_EQ(chamada.action, "urn:ATMWebSvr#averbaCTe20");
    EXPECT_EQ(chamada.contentType, "text/xml; charset=ISO-8859-1");
    EXPECT_EQ(chamada.body.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
    // In ISO-8859-1 "ç" and "ã" take one byte each, E7 and E3, where UTF-8 takes two. The escape
    // \xE3 ends at "o" because that is no hexadecimal digit.
    EXPECT_NE(chamada.body.find("A\xE7\xE3o"), std::string::npos) << "the text goes in ISO-8859-1";
    // Both sides are brought to canonical form, so the indentation of the literal does not count.
    // The CT-e document stays escaped text inside xmlCTe instead of becoming child elements.
    EXPECT_EQ(CanonicalBody(chamada.body), CanonicalXml(R"(<averbaCTe20 xmlns="urn:ATMWebSvr">
        <usuario>frigorifico</usuario><senha>s3nh@</senha><codatm>58001</codatm>
        <xmlCTe>&lt;cteProc&gt;Ação&lt;/cteProc&gt;</xmlCTe></averbaCTe20>)"));
}

TEST_F(AverbacaoATMTest, TheAddressIsTheDeploymentsServerOrTheOneGiven)
{
    const auto dada = GetATMWebSvrPortType(false, "https://averba.example/index.soap");
    EXPECT_EQ(dada->RIO().URL, "https://averba.example/index.soap");
    EXPECT_THROW(GetATMWebSvrPortType(), SoapError) << "no server set, no address";
}

TEST_F(AverbacaoATMTest, AFaultEchoingTheAccountNeverShowsItsSecrets)
{
    SoapAnswer falha = FaultAnswer(SoapVersion::Soap11, "SOAP-ENV:Server", "Conta frigorifico/s3nh@ recusada");
    // SOAP 1.1 over HTTP carries a fault with status 500, so the client has to read the body of a
    // failed response.
    falha.status = 500;
    fake.Script("urn:ATMWebSvr#averbaCTe20", falha);
    auto rio = std::make_shared<THTTPRIO>();
    // The user name is listed along with the password, which is why both halves of the echoed
    // account come out as "***" below.
    rio->Secrets = {"frigorifico", "s3nh@"};
    std::string enviado;
    // The hook's text is kept to show that masking covers the outgoing envelope as well as the
    // fault's message.
    rio->OnBeforeExecute = [&](const std::string& texto) { enviado = texto; };
    const auto porta = GetATMWebSvrPortType(false, fake.Url("/index.soap"), rio);
    try {
        porta->averbaCTe20("frigorifico", "s3nh@", "58001", "<cte/>");
        FAIL() << "a fault raises";
    } catch (const SoapFault& e) {
        EXPECT_EQ(std::string(e.what()), "Conta ***/*** recusada");
    }
    EXPECT_EQ(enviado.find("s3nh@"), std::string::npos);
    EXPECT_NE(enviado.find("<senha>***</senha>"), std::string::npos);
}
