#include "host/ManagerEDocDemo.h"

#include "platform/os/Settings.h"

#ifdef TALVO_WITH_FAKE_MANAGER
#include "tests/edoc/FakeAverbacaoATM.h"
#include "tests/edoc/FakeCheckoutCartao.h"
#include "tests/edoc/FakeManagerEDoc.h"
#include "tests/edoc/FakeManagerEDocCTe.h"
#include "tests/edoc/FakeManagerImpressao.h"
#include "tests/edoc/FakeManagerMDFe.h"
#include "tests/edoc/FakeManagerNFSe.h"
#include "tests/edoc/FakeManagerPDV.h"
#include "tests/edoc/FakeManagerXmlFornecedor.h"

#include <cstdlib>
#include <fstream>
#endif

namespace talvo::host {

#ifdef TALVO_WITH_FAKE_MANAGER
namespace {

// The password of a run when the deployment gives none: random, never shown.
std::string SenhaAleatoria()
{
    std::ifstream aleatorio("/dev/urandom", std::ios::binary);
    const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string senha;
    for (int i = 0; i < 20; ++i)
        senha += letras[static_cast<unsigned char>(aleatorio.get()) % (sizeof letras - 1)];
    return senha;
}

class ManagerLocal : public ManagerEDocDemo {
public:
    explicit ManagerLocal(edoc::testing::ContaManager conta)
        : manager(conta), cte(manager, conta.delimitador), mdfe(manager, conta.delimitador),
          impressao(manager, conta.delimitador, &cte),
          nfse(manager, conta.delimitador), nfce(manager, conta.delimitador), sat(conta)
    {
    }
    BaseManagerNFSe* BaseNFSe() override { return &nfse; }
    edoc::testing::FakeManagerEDoc* Manager() override { return &manager; }
    ICheckoutCartao* CheckoutCartao() override { return &checkout; }
    edoc::testing::FakeManagerEDoc manager;
    edoc::testing::FakeManagerCTe cte;
    edoc::testing::FakeManagerMDFe mdfe;
    edoc::testing::FakeManagerImpressao impressao;
    std::unique_ptr<edoc::testing::FakeAverbacaoATM> averbacao;
    edoc::testing::FakeManagerNFSe nfse;
    edoc::testing::FakeManagerNFCe nfce;
    // The SAT manager of the demo's SAT terminal, on a port of its own.
    edoc::testing::FakeSAT sat;
    edoc::testing::FakeCheckoutCartao checkout;
    // The supplier documents the XML import downloads, on a port of its own.
    std::unique_ptr<edoc::testing::FakeManagerXmlFornecedor> xmlFornecedor;
};

// The insurers' endorsement service of the demo, when the deployment names none: its address
// becomes the setting and the insurers using it get a random password only the service knows.
void IniciaAverbacaoDemo(platform::db::Session& session, ManagerLocal& local)
{
    if (platform::os::Settings::Current().Find("averbacao", "servidor"))
        return;
    const auto conta = session.Execute("SELECT MAX(USUARIO_WEB_SERVICE) FROM TALVO_FIS.SEGURADORA"
                                       " WHERE UTILIZA_WEB_SERVICE = 1");
    if (conta.rows.empty() || conta.rows[0][0].IsNull())
        return;
    const std::string senha = SenhaAleatoria();
    local.averbacao = std::make_unique<edoc::testing::FakeAverbacaoATM>(conta.rows[0][0].AsString(), senha);
    session.Execute("UPDATE TALVO_FIS.SEGURADORA SET SENHA_WEB_SERVICE = :SENHA WHERE UTILIZA_WEB_SERVICE = 1",
                    {{"SENHA", senha}});
    setenv(platform::os::Settings::EnvironmentName("averbacao", "servidor").c_str(),
           local.averbacao->Servidor().c_str(), 1);
    platform::os::Settings::SetCurrent(platform::os::Settings(platform::os::Settings::DefaultFiles()));
}

// The supplier-XML download of the companies with an import account: their address and a random password
// go into TALVO_NFE.PARAMETROS, and the received documents of TALVO_FIS.MDE_XMLNFE are served by key, as is
// every NF-e the demo's manager authorised (a note one demo company issues to another).
void IniciaXmlFornecedorDemo(platform::db::Session& session, ManagerLocal& local)
{
    const auto conta = session.Execute("SELECT XML_GRUPO, XML_USUARIO, EDOC_DELIMITADOR FROM TALVO_NFE.PARAMETROS "
                                       "WHERE XML_USUARIO IS NOT NULL ORDER BY CODIGO_EMPRESA");
    if (conta.rows.empty())
        return;
    const std::string senha = SenhaAleatoria();
    const auto& primeira = conta.rows[0];
    local.xmlFornecedor = std::make_unique<edoc::testing::FakeManagerXmlFornecedor>(
        primeira[0].AsString(), primeira[1].AsString(), senha, primeira[2].AsString());
    local.xmlFornecedor->Origem([&manager = local.manager](const std::string& chave) { return manager.XmlAutorizado(chave); });
    session.Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_HOST = '127.0.0.1', XML_PORTA = :PORTA, XML_SENHA = :SENHA "
                    "WHERE XML_USUARIO IS NOT NULL",
                    {{"PORTA", local.xmlFornecedor->Porta()}, {"SENHA", senha}});
    const auto documentos =
        session.Execute("SELECT CHAVE, ARQUIVO_XML FROM TALVO_FIS.MDE_XMLNFE WHERE ARQUIVO_XML IS NOT NULL");
    for (const auto& documento : documentos.rows)
        local.xmlFornecedor->Documento(documento[0].AsString(), documento[1].AsString());
    // The destined-notes service beside it lists the received documents with their state.
    const auto destinadas = session.Execute("SELECT CHAVE_ACESSO, SITUACAO_NFE FROM TALVO_FIS.MDE_CONSULTARETORNO "
                                            "WHERE CHAVE_ACESSO IS NOT NULL AND SITUACAO_NFE IS NOT NULL");
    for (const auto& nota : destinadas.rows)
        local.xmlFornecedor->Destinada(nota[0].AsString(), nota[1].AsString());
    if (platform::os::Settings::Current().Find("mde", "servidor"))
        return;
    setenv(platform::os::Settings::EnvironmentName("mde", "servidor").c_str(), local.xmlFornecedor->Servidor().c_str(), 1);
    platform::os::Settings::SetCurrent(platform::os::Settings(platform::os::Settings::DefaultFiles()));
}

}

std::unique_ptr<ManagerEDocDemo> IniciaManagerEDocDemo(platform::db::Session& session)
{
    const auto& settings = platform::os::Settings::Current();
    if (settings.Get("edoc", "fake_manager", "1") != "1")
        return nullptr;
    const auto conta = session.Execute("SELECT EDOC_GRUPO, EDOC_USUARIO, EDOC_DELIMITADOR FROM TALVO_NFE.PARAMETROS "
                                       "ORDER BY CODIGO_EMPRESA");
    if (conta.rows.empty())
        return nullptr;
    const auto& primeira = conta.rows[0];
    const std::string senha = settings.Find("edoc", "password").value_or(SenhaAleatoria());
    auto local = std::make_unique<ManagerLocal>(edoc::testing::ContaManager{
        primeira[0].AsString(), primeira[1].AsString(), senha, primeira[2].AsString()});
    session.Execute("UPDATE TALVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :PORTA, EDOC_SENHA = :SENHA",
                    {{"PORTA", local->manager.Porta()}, {"SENHA", senha}});
    session.Execute("UPDATE TALVO_PDV.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :PORTA, EDOC_SENHA = :SENHA",
                    {{"PORTA", local->manager.Porta()}, {"SENHA", senha}});
    session.Execute("UPDATE TALVO_PDV.PDV SET SAT_IP = '127.0.0.1', SAT_PORTA = :PORTA, SAT_SENHA = :SENHA "
                    "WHERE SAT_SIGN_AC IS NOT NULL",
                    {{"PORTA", std::to_string(local->sat.Porta())}, {"SENHA", senha}});
    // The demo's certificate expires in 30 days: the console warns of it.
    local->manager.VencimentoCertificado(
        session.Execute("SELECT TO_CHAR(SYSDATE + 30, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL").rows.at(0).at(0).AsString());
    IniciaAverbacaoDemo(session, *local);
    IniciaXmlFornecedorDemo(session, *local);
    return local;
}
#else
std::unique_ptr<ManagerEDocDemo> IniciaManagerEDocDemo(platform::db::Session&)
{
    return nullptr;
}
#endif

}
