/*
 * Checks the ApisulLog service contracts and its client port without the real service. The type
 * tests build a Contract or read one from XML and check member order, namespaces and value ranges
 * against the descriptor tables. The port test runs GetISMP against a FakeSoapServer, which has to
 * be given its path and answers before the first call, and then compares the request body it
 * recorded. Both sides of an XML comparison go through the canonical form.
 */
#include "integrations/ApisulLog.h"

#include <gtest/gtest.h>

#include "platform/net/soap/Serializer.h"
#include "platform/net/soap/testing/FakeSoapServer.h"
#include "platform/net/soap/testing/XmlCompare.h"

using namespace ApisulLog;
using platform::net::soap::ContractError;
using platform::net::soap::ReadElement;
using platform::net::soap::SoapVersion;
using platform::net::soap::WriteElement;
using platform::net::soap::testing::CanonicalBody;
using platform::net::soap::testing::CanonicalXml;
using platform::net::soap::testing::FakeSoapServer;

namespace {

// Common start of the data contract namespaces; each test appends the part that belongs to the
// declaring type.
const std::string kDados = "http://schemas.datacontract.org/2004/07/";

}

TEST(ApisulLogTypes, ServiceValuesAndMemberCounts)
{
    // The counts catch a member lost or added in the descriptor tables, which the XML tests with
    // their few members would not notice.
    EXPECT_EQ(ISMPInfo.count, 12u);
    EXPECT_STREQ(ISMPInfo.ns, "http://tempuri.org/");
    EXPECT_EQ(platform::net::soap::SoapAction(ISMPInfo, ISMPInfo.Operation("InsereSMP")),
              "http://tempuri.org/ISMP/InsereSMP");
    EXPECT_EQ(SMPModeloIntegracao.count, 20u);
    EXPECT_EQ(VeiculoModeloIntegracao.count, 26u);
    EXPECT_EQ(PreSMPVeiculoModeloIntegracao.count, 23u);
    EXPECT_EQ(std::string(RetornoBuscaSMP.ns), kDados + "ApisulLog.Integracao.Modelo.Retorno");
    EXPECT_EQ(std::string(RetornoInserePreSMP.ns), kDados + "ApisulLog.Negocio.Integracao.Modelo.Retorno");
}

// A derived reply writes its base types' members first, each in its declaring type's namespace.
TEST(ApisulLogTypes, TheInsertReplyWritesTheBaseMembersFirstInTheirNamespace)
{
    // The members are set in a mixed order on purpose: the output follows the descriptor, with the
    // base types' members first. The empty lists are set explicitly and so appear as empty
    // elements.
    Contract retorno(RetornoInsereSMP);
    retorno.SetInt("NumeroSMP", 15);
    retorno.SetLong("IdSMP", 900015);
    retorno.SetInt("AnoSMP", 2024);
    retorno.AddItem("MensagensSucesso").SetString("Mensagem", "ok");
    retorno.SetEmptyList("MensagensAviso");
    retorno.SetBoolean("TransacaoOk", true);
    retorno.SetEmptyList("MensagensErro");
    const std::string base = kDados + "ApisulLog.Modelo.Retorno";
    EXPECT_EQ(CanonicalXml(WriteElement(retorno, "InsereSMPResult", "http://tempuri.org/")),
              CanonicalXml("<InsereSMPResult xmlns='http://tempuri.org/' xmlns:b='" + base + "' xmlns:r='" + kDados +
                           "ApisulLog.Integracao.Modelo.Retorno'><b:MensagensErro/><b:TransacaoOk>true</b:TransacaoOk>"
                           "<b:MensagensAviso/><b:MensagensSucesso><b:RetornoMensagem><b:Mensagem>ok</b:Mensagem>"
                           "</b:RetornoMensagem></b:MensagensSucesso><r:AnoSMP>2024</r:AnoSMP><r:IdSMP>900015</r:IdSMP>"
                           "<r:NumeroSMP>15</r:NumeroSMP></InsereSMPResult>"));
}

TEST(ApisulLogTypes, AReplyWithoutTheFlagIsARefusalWithoutMessages)
{
    // The members are found although the namespace 'x' is not the contract's. A missing boolean
    // reads as false and a missing list has no items, so a truncated reply cannot pass for a
    // success.
    const Contract retorno = ReadElement("<r xmlns='x'><NumeroSMP>3</NumeroSMP></r>", RetornoInsereSMP);
    EXPECT_FALSE(retorno.GetBoolean("TransacaoOk"));
    EXPECT_EQ(retorno.ItemCount("MensagensErro"), 0u);
    EXPECT_EQ(retorno.GetInt("NumeroSMP"), 3);
}

TEST(ApisulLogTypes, ShortAndUnsignedByteMembersKeepTheirRange)
{
    // One member holds 0 to 255 and the other -32768 to 32767. The first value outside is rejected
    // when set, and the same check applies to a value read from XML.
    Contract veiculo(VeiculoModeloIntegracao);
    veiculo.SetInt("IdTipoFaturamento", 255);
    veiculo.SetInt("AnoModelo", -32768);
    EXPECT_EQ(veiculo.GetInt("IdTipoFaturamento"), 255);
    EXPECT_THROW(veiculo.SetInt("IdTipoFaturamento", 256), ContractError);
    EXPECT_THROW(veiculo.SetInt("IdTipoFaturamento", -1), ContractError);
    EXPECT_THROW(veiculo.SetInt("AnoModelo", 32768), ContractError);
    EXPECT_THROW(ReadElement("<v xmlns='x'><IdTipoFaturamento>-1</IdTipoFaturamento></v>", VeiculoModeloIntegracao),
                 ContractError);
}

TEST(ApisulLogTypes, AReprogrammedStopWritesTheStopsElementsBeforeItsStatus)
{
    ASSERT_EQ(SMPPontoReprogramacaoModeloIntegracao.count, 24u);
    // The count asserted above keeps these indexes inside the array. The first 23 tags must match
    // the plain stop's one by one, since the descriptor's order is the order of the elements on
    // the wire.
    for (std::size_t i = 0; i < 23; ++i)
        EXPECT_STREQ(SMPPontoReprogramacaoModeloIntegracao.members[i].tag, SMPPontoModeloIntegracao.members[i].tag);
    EXPECT_STREQ(SMPPontoReprogramacaoModeloIntegracao.members[23].tag, "StatusPonto");
}

TEST(ApisulLogTypes, TheSearchReplyReadsTheNestedSmp)
{
    // The inner members carry a different namespace from the reply around them, as they belong to
    // another declaring type.
    const Contract retorno = ReadElement(
        "<r xmlns='" + kDados + "ApisulLog.Integracao.Modelo.Retorno'><TransacaoOk>true</TransacaoOk><SMP>"
        "<Status xmlns='" + kDados + "ApisulLog.Integracao.Modelo'>Em viagem</Status><Veiculos xmlns='" + kDados +
        "ApisulLog.Integracao.Modelo'><VeiculoModeloIntegracao><Placa>ABC1234</Placa></VeiculoModeloIntegracao>"
        "</Veiculos></SMP></r>",
        RetornoBuscaSMP);
    // GetContract gives a pointer, so ASSERT stops the test before the lines below dereference a
    // null one.
    ASSERT_NE(retorno.GetContract("SMP"), nullptr);
    EXPECT_EQ(retorno.GetContract("SMP")->GetString("Status"), "Em viagem");
    EXPECT_EQ(retorno.GetContract("SMP")->Item("Veiculos", 0).GetString("Placa"), "ABC1234");
}

TEST(ApisulLogPort, OperationsSendTheTokenFirstThenTheirArguments)
{
    FakeSoapServer servidor;
    const std::string caminho = "/ApisulLog.Integracao.SMP.svc";
    servidor.Serve(caminho);
    // Answers are scripted by SOAP action, one for each operation called below. The scripted empty
    // result is what makes BuscaListaSMP return null.
    for (const char* operacao : {"BuscaListaSMP", "InserePontoSMP"})
        servidor.Script(std::string("http://tempuri.org/ISMP/") + operacao,
                        platform::net::soap::testing::EmptyResultAnswer(SoapVersion::Soap11, "http://tempuri.org/",
                                                                        operacao));
    const auto porta = GetISMP(false, servidor.Url(caminho));
    EXPECT_EQ(porta->BuscaListaSMP(7), nullptr);
    EXPECT_EQ(CanonicalBody(servidor.LastCall().body),
              CanonicalXml("<BuscaListaSMP xmlns='http://tempuri.org/'><token>7</token></BuscaListaSMP>"));

    // Each stop has only its identifier set, and the expected body shows that members never set
    // are left out. The list sits between the token and idSMP, in the order of the operation's
    // parameters.
    std::vector<Contract> pontos(2, Contract(SMPPontoModeloIntegracao));
    pontos[0].SetString("Identificador", "1");
    pontos[1].SetString("Identificador", "201");
    porta->InserePontoSMP(7, &pontos, 900015);
    EXPECT_EQ(CanonicalBody(servidor.LastCall().body),
              CanonicalXml("<InserePontoSMP xmlns='http://tempuri.org/'><token>7</token>"
                           "<m:listPontoSMP xmlns:m='" + kDados + "ApisulLog.Integracao.Modelo'>"
                           "<m:SMPPontoModeloIntegracao><m:Identificador>1</m:Identificador></m:SMPPontoModeloIntegracao>"
                           "<m:SMPPontoModeloIntegracao><m:Identificador>201</m:Identificador></m:SMPPontoModeloIntegracao>"
                           "</m:listPontoSMP><idSMP>900015</idSMP></InserePontoSMP>"));
}
