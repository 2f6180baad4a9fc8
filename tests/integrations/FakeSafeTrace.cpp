/*
 * Answers SOAP calls over a loopback HTTP route and keeps a record of what each one carried.
 * Atende checks the content type, parses the envelope, records the call, takes the next scripted
 * answer if the call qualifies, and then builds the reply. Responde fills the queue and Chamadas
 * copies the record; both share mutex_ with the handler, so a test may use them while requests
 * arrive.
 */
#include "tests/integrations/FakeSafeTrace.h"

#include "platform/net/Base64.h"
#include "platform/xml/XMLDoc.h"

#include <libxml/tree.h>

namespace integrations::testing {

namespace {

using platform::net::testing::ScriptedResponse;

// Matches the local name and ignores the namespace. A null parent gives null, which lets lookups
// be chained through elements that may be absent.
const xmlNode* Filho(const xmlNode* no, const char* nome)
{
    for (const xmlNode* filho = no ? no->children : nullptr; filho; filho = filho->next)
        if (filho->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(filho->name)) == nome)
            return filho;
    return nullptr;
}

std::string Texto(const xmlNode* no)
{
    if (!no)
        return {};
    // xmlNodeGetContent returns an allocated copy, so it has to be released with xmlFree once the
    // string is built.
    xmlChar* texto = xmlNodeGetContent(no);
    std::string resultado(reinterpret_cast<const char*>(texto));
    xmlFree(texto);
    return resultado;
}

// Works character by character, so an ampersand it has just written is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c".
std::string Escape(const std::string& texto)
{
    std::string saida;
    for (char c : texto)
        saida += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return saida;
}

std::string Envelope(const std::string& corpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<S:Body>" + corpo + "</S:Body></S:Envelope>";
}

ScriptedResponse Xml(int status, const std::string& corpo)
{
    return {status, {{"Content-Type", "text/xml; charset=utf-8"}}, Envelope(corpo)};
}

}

// The handler captures this. servidor_ is the last member declared, so it is destroyed first,
// while the queue, the record and the mutex still exist.
FakeSafeTrace::FakeSafeTrace(std::string usuario, std::string senha)
    : usuario_(std::move(usuario)), senha_(std::move(senha))
{
    servidor_.Route("POST", kCaminho, [this](const platform::net::testing::RecordedRequest& pedido) { return Atende(pedido); });
}

void FakeSafeTrace::Responde(RespostaSafeTrace resposta)
{
    std::lock_guard trava(mutex_);
    respostas_.push_back(std::move(resposta));
}

std::vector<ChamadaSafeTrace> FakeSafeTrace::Chamadas() const
{
    std::lock_guard trava(mutex_);
    return chamadas_;
}

ScriptedResponse FakeSafeTrace::Atende(const platform::net::testing::RecordedRequest& pedido)
{
    // A SOAP 1.1 service takes its envelope as text/xml only.
    const std::string tipo = pedido.Header("Content-Type").value_or("");
    // A prefix test, so "text/xml; charset=utf-8" passes. A call refused here, or for malformed
    // XML below, does not appear in Chamadas.
    if (tipo.rfind("text/xml", 0) != 0)
        return {415, {}, "Tipo de conteúdo não aceito: " + tipo, "text/plain"};
    ChamadaSafeTrace chamada;
    chamada.metodo = pedido.method;
    chamada.autenticada = pedido.Header("Authorization").value_or("") ==
                          "Basic " + platform::net::Base64Encode(usuario_ + ":" + senha_);
    chamada.acao = pedido.Header("SOAPAction").value_or("");
    auto documento = platform::xml::TXMLDocument::Create();
    try {
        documento->LoadFromXML(pedido.body);
    } catch (const platform::xml::EXMLDocError&) {
        return Xml(500, "<S:Fault><faultcode>S:Client</faultcode><faultstring>Envelope inválido</faultstring></S:Fault>");
    }
    const xmlNode* operacao = Filho(Filho(documento->DocumentElement()->GetDOMNode(), "Body"), "xml");
    chamada.xml = Texto(Filho(operacao, "xml"));
    chamada.codigoEmpresa = Texto(Filho(operacao, "codigoEmpresa"));
    // This comparison is recorded for the test to inspect and has no effect on the answer; access
    // depends on the Authorization header.
    chamada.senhaConfere = Texto(Filho(operacao, "senha")) == senha_;
    // The reply declares the namespace the request used for its operation element, or an empty one
    // if it had none.
    const std::string servico = operacao && operacao->ns ? reinterpret_cast<const char*>(operacao->ns->href) : "";
    RespostaSafeTrace resposta{RespostaSafeTrace::Tipo::Texto, "OK", 200};
    {
        std::lock_guard trava(mutex_);
        // Recording comes before the refusals below, so unauthenticated calls and those without an
        // operation can be inspected too. They leave the scripted answers queued for the next call
        // that qualifies.
        chamadas_.push_back(chamada);
        if (chamada.autenticada && operacao && !respostas_.empty()) {
            resposta = respostas_.front();
            respostas_.pop_front();
        }
    }
    if (!chamada.autenticada)
        return {401, {{"WWW-Authenticate", "Basic realm=\"safetrace\""}}, "Unauthorized"};
    // A body without the operation's element is no call of the service.
    if (!operacao)
        return Xml(500, "<S:Fault><faultcode>S:Client</faultcode><faultstring>Operação não informada</faultstring></S:Fault>");
    if (resposta.tipo == RespostaSafeTrace::Tipo::Status)
        return {resposta.status, {{"Content-Type", "text/plain"}}, resposta.texto};
    // A fault goes out with status 500 whatever the scripted status says; that field counts for
    // Tipo::Status alone.
    if (resposta.tipo == RespostaSafeTrace::Tipo::Falha)
        return Xml(500, "<S:Fault><faultcode>S:Server</faultcode><faultstring>" + Escape(resposta.texto) +
                            "</faultstring></S:Fault>");
    return Xml(200, "<ns2:xmlResponse xmlns:ns2=\"" + Escape(servico) + "\"><return>" + Escape(resposta.texto) +
                        "</return></ns2:xmlResponse>");
}

}
