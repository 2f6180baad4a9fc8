#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeRavex.h"

#include "hostdb/HostDb.h"
#include "integrations/U_MonitoramentoViagem.h"

#include <cstdlib>

using integrations::testing::FakeRavex;

namespace {

const std::string kNs = "http://127.0.0.1/sivirafull/Service.asmx";

// The demo database with branch 83's Ravex address and password at a service of our own, as the host does.
class DemoRavexTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ::setenv("TALVO_RAVEX_NAMESPACE", kNs.c_str(), 1);
        hostdb::LoadDemo(db.Session());
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET WEB_SERVICE_URL = :U, WEB_SERVICE_SENHA = 'demo' "
                    "WHERE CODIGO_EMPRESA = 83",
                    {{"U", platform::text::Variant(fake.Url())}});
    }

    FakeRavex fake{kNs, "talvo", "demo"};
};

}

// Two stops (the customer's address and the other customer's delivery place), sent and recorded as "A".
TEST_F(DemoRavexTest, TheDemoManifestIsSentWithItsTwoStops)
{
    std::string envio, retorno, mensagem;
    int codigo = 0;
    EnviarViagemRavex(envio, retorno, codigo, 83, 98700, true, mensagem);
    EXPECT_EQ(mensagem, "4711 - Viagem importada");
    const std::string corpo = fake.Pedidos().at(0).body;
    EXPECT_NE(corpo.find("<Codigo>44.555.666/0007-01</Codigo>"), std::string::npos) << corpo;
    EXPECT_NE(corpo.find("<Codigo>IPE-02</Codigo>"), std::string::npos);
    EXPECT_NE(corpo.find("<Valor>14340.6</Valor>"), std::string::npos);
    EXPECT_NE(corpo.find("<Peso>21240</Peso>"), std::string::npos);
    const auto linha = db->Execute("SELECT STATUS_MONITORAMENTO, PROTOCOLO_ENVIO_MONI FROM TALVO_VEN.ROMANEIO "
                                   "WHERE SEQUENCIAL_ROMANEIO = 98700")
                           .rows.at(0);
    EXPECT_EQ(linha.at(0).AsString() + "/" + linha.at(1).AsString(), "A/4711");
}
