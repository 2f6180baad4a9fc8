/*
 * Checks the XML copies kept of Ravex requests and answers, without a database or a server.
 * Contracts are filled by hand, turned into text by MontaXmlEnvelope or SerializaObjetoXml, and
 * compared with expected XML. Dates in the copies appear in local time, so the fixture fixes the
 * zone for each test and restores it afterwards. The last test covers the conversion from an
 * application date to a UTC instant, which needs no fixture.
 */
#include "integrations/U_IntegracaoMonitoramento.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "integrations/WSIntegracaoRavex.h"
#include "platform/net/soap/testing/XmlCompare.h"

using namespace U_IntegracaoMonitoramento;
using platform::net::soap::Decimal;
using platform::net::soap::XsDateTime;
using platform::net::soap::testing::CanonicalXml;

namespace {

const std::string kUrl = "http://127.0.0.1/sivirafull/Service.asmx";
// Opens the envelope and the body; each expected text must close both. The Body has no prefix and
// no default namespace applies, so unlike the envelope it belongs to no namespace.
const std::string kEnvelope = "<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'><Body>";

// Copies at the workstation's time zone of UTC-3.
class RavexCopia : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TALVO_RAVEX_NAMESPACE", kUrl.c_str(), 1);
        // getenv may return null, and its pointer may go stale after setenv, so the value is
        // copied before the zone is changed.
        const char* tz = std::getenv("TZ");
        anterior_ = tz ? tz : "";
        temTz_ = tz != nullptr;
        ::setenv("TZ", "<-03>3", 1);
        ::tzset();
    }
    // Runs after a failed assertion as well, so the zone does not leak into the next test. tzset
    // has to follow the change for the C library to take it up.
    void TearDown() override
    {
        if (temTz_)
            ::setenv("TZ", anterior_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string anterior_;
    // Tells an unset TZ from an empty one. The two can mean different zones, so an unset variable
    // must be removed again and not set to "".
    bool temTz_ = false;
};

}

TEST_F(RavexCopia, AnEmptyTripCopiesAll32FieldsWithTheirZeroTexts)
{
    // Nothing is set, so this shows the text of each kind of unset field: integers give 0, the
    // boolean gives False, and strings, dates, decimals and lists give empty elements.
    const Contract viagem(WSIntegracaoRavex::Viagem());
    const std::string campos =
        "<Identificador/><EstimativaInicio/><EstimativaFim/><IdCliente>0</IdCliente><IdEmbarcador>0</IdEmbarcador>"
        "<IdUnidade>0</IdUnidade><CNPJUnidade/><IdCooperativa>0</IdCooperativa><IdTransportadora>0</IdTransportadora>"
        "<CodigoOrigem/><Origem/><CodigoDestino/><Destino/><TemperaturaMinima>0</TemperaturaMinima>"
        "<TemperaturaMaxima>0</TemperaturaMaxima><Produto/><Observacoes/><Motorista/><Placa/><FoneMotorista/><Tipo/>"
        "<Peso/><Valor/><Cubagem/><ViagemPrioritaria>0</ViagemPrioritaria><Entregas/><NumeroOrdemCarregamento/>"
        "<QtdCaixas>0</QtdCaixas><PossuiOrdemEspecial>False</PossuiOrdemEspecial><InicioCarregamento/>"
        "<FimCarregamento/><InicioPreFrio/>";
    const std::string copia = MontaXmlEnvelope(&viagem, "frigo", "", TServico::ImportarViagem, false, kUrl);
    // The declaration is checked on the raw text, because the comparison below succeeds with an
    // expected text that has none.
    EXPECT_EQ(copia.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope", 0), 0u);
    EXPECT_EQ(CanonicalXml(copia),
              CanonicalXml(kEnvelope + "<ImportarViagem xmlns='" + kUrl +
                           "'><Login xmlns=''>frigo</Login><Senha xmlns=''/><Viagem xmlns=''>" + campos +
                           "</Viagem></ImportarViagem></Body></soap:Envelope>"));
}

TEST_F(RavexCopia, DatesShowInLocalTimeAndDecimalsInGeneralForm)
{
    Contract nota(WSIntegracaoRavex::NotaFiscal());
    // Day 46085 is 4 March 2026 and 14/24 of a day is 14:00. The instant stays 14:00 UTC, and only
    // the copy shows it as 11:00 in the fixture's zone.
    nota.SetDateTime("EstimativaInicio", InstanteUTC(platform::text::DateTime(46085.0 + 14.0 / 24)));
    nota.SetDecimal("Peso", Decimal::Parse("1234.6"));
    nota.SetDecimal("Valor", Decimal::Parse("25340"));
    // A decimal that was set to zero is written as "0", without its extra zeros, while
    // PesoLiquido, never set, is written empty.
    nota.SetDecimal("Cubagem", Decimal::Parse("0.000"));
    nota.SetString("Numero", "");
    nota.SetBoolean("OrdemEspecial", true);
    EXPECT_EQ(nota.GetDateTime("EstimativaInicio").Text(), "2026-03-04T14:00:00.000Z");

    platform::net::soap::XmlWriter xml;
    // Writes the fields alone, without an envelope, so the checks can look for single elements.
    SerializaObjetoXml(xml, &nota, TServico::ImportarViagem, false);
    const std::string texto = xml.Xml();
    for (const char* esperado : {"<EstimativaInicio>2026-03-04 11:00:00</EstimativaInicio>", "<Peso>1234.6</Peso>",
                                 "<Valor>25340</Valor>", "<Cubagem>0</Cubagem>", "<PesoLiquido></PesoLiquido>",
                                 "<Numero></Numero>",
                                 "<OrdemEspecial>True</OrdemEspecial>", "<Itens></Itens>"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << " in " << texto;
}

TEST_F(RavexCopia, TheAnswerCopyNestsTwoResponseElementsOfTheOperation)
{
    Contract retorno(WSIntegracaoRavex::Retorno2());
    retorno.SetInt("Id", 4711);
    retorno.SetString("Mensagem", "Viagem cancelada");
    // The flag true asks for the answer form. The outer element is in the service's namespace and
    // the inner one in none, and the user and password passed in do not appear.
    EXPECT_EQ(CanonicalXml(MontaXmlEnvelope(&retorno, "frigo", "s3nha", TServico::CancelarViagem, true, kUrl)),
              CanonicalXml(kEnvelope + "<CancelarViagemResponse xmlns='" + kUrl +
                           "'><CancelarViagemResponse xmlns=''><Id>4711</Id><Mensagem>Viagem cancelada</Mensagem>"
                           "<Identificador/></CancelarViagemResponse></CancelarViagemResponse></Body></soap:Envelope>"));
}

TEST_F(RavexCopia, AMissingAnswerFailsTheCopy)
{
    // A null object with the answer flag must throw instead of giving an envelope with nothing
    // inside.
    EXPECT_THROW(MontaXmlEnvelope(nullptr, "", "", TServico::ImportarViagem, true, kUrl), std::runtime_error);
}

TEST(RavexInstante, TheZeroDateAndMillisecondsGoAsUtcInstants)
{
    // Day 0 is a real instant here and is not treated as "no date".
    EXPECT_EQ(InstanteUTC(platform::text::DateTime(0.0)).Text(), "1899-12-30T00:00:00.000Z");
    // Half a day gives 12:00, and 0.25 / 86400 of a day is a quarter of a second, so the
    // milliseconds must read exactly 250.
    EXPECT_EQ(InstanteUTC(platform::text::DateTime(46085.5 + 0.25 / 86400)).Text(), "2026-03-04T12:00:00.250Z");
}
