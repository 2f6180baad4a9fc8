/*
 * Answers every operation on a single path: Atende takes the operation from the SOAPAction header,
 * finds the element of that name in the body, checks the login and then gives a scripted answer or
 * acts on the trips. Refusals of the service are ordinary answers with id 0, while a call it
 * cannot understand gets a fault or an HTTP error. The trips, their next number and the scripts
 * share mutex_, and Viagens hands out a copy.
 */
#include "tests/integrations/FakeRavex.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace integrations::testing {

using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace {

constexpr const char* kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";

// A missing element reads as empty text, so callers need no null test. libxml2 returns an
// allocated copy, which is freed once it is in the string.
std::string Texto(const xmlNode* no)
{
    if (!no)
        return {};
    xmlChar* conteudo = xmlNodeGetContent(no);
    std::string texto = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
    xmlFree(conteudo);
    return texto;
}

// The first child element of that name in that namespace.
const xmlNode* Filho(const xmlNode* pai, const std::string& nome, const std::string& ns)
{
    // A null parent yields null, which lets calls be nested without a test between them.
    // Namespaces are compared by URI, so the client may choose any prefix.
    for (const xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(n->name) && n->ns &&
            ns == reinterpret_cast<const char*>(n->ns->href))
            return n;
    return nullptr;
}

std::string Escapa(const std::string& texto)
{
    std::string saida;
    for (char c : texto)
        saida += c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string(1, c);
    return saida;
}

ScriptedResponse Xml(int status, std::string corpo)
{
    return {status, {}, std::move(corpo), "text/xml; charset=utf-8"};
}

}

FakeRavex::FakeRavex(std::string ns, std::string login, std::string senha)
    : ns_(std::move(ns)), login_(std::move(login)), senha_(std::move(senha))
{
    servidor_.Route("POST", kCaminho, [this](const RecordedRequest& p) { return Atende(p); });
}

void FakeRavex::Roteiro(const std::string& operacao, std::vector<ScriptedResponse> respostas)
{
    std::lock_guard lock(mutex_);
    auto& fila = roteiros_[operacao];
    // Appends, so successive calls for one operation queue up behind each other.
    fila.insert(fila.end(), respostas.begin(), respostas.end());
}

std::map<int, std::string> FakeRavex::Viagens() const
{
    std::lock_guard lock(mutex_);
    return viagens_;
}

// Atende passes the trip number as id on success and 0 on refusal. It takes no lock, so it can be
// called with mutex_ held.
std::string FakeRavex::Resposta(const std::string& operacao, int id, const std::string& mensagem) const
{
    return std::string("<soap:Envelope xmlns:soap=\"") + kEnvelope + "\"><soap:Body><" + operacao +
           "Response xmlns=\"" + ns_ + "\"><" + operacao + "Result><Id>" + std::to_string(id) + "</Id><Mensagem>" +
           Escapa(mensagem) + "</Mensagem></" + operacao + "Result></" + operacao + "Response></soap:Body></soap:Envelope>";
}

std::string FakeRavex::Falha(const std::string& texto)
{
    return std::string("<soap:Envelope xmlns:soap=\"") + kEnvelope +
           "\"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + Escapa(texto) +
           "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

ScriptedResponse FakeRavex::Atende(const RecordedRequest& pedido)
{
    std::string acao = pedido.Header("SOAPAction").value_or("");
    // SOAP 1.1 clients usually send the action in quotes, which are dropped here. With the
    // namespace "urn:x", the action "urn:x/ImportarViagem" leaves the operation ImportarViagem.
    if (acao.size() >= 2 && acao.front() == '"')
        acao = acao.substr(1, acao.size() - 2);
    if (acao.rfind(ns_ + "/", 0) != 0)
        return Xml(500, Falha("Ação desconhecida: " + acao));
    const std::string operacao = acao.substr(ns_.size() + 1);
    // A SOAP 1.1 service takes its envelope as text/xml only.
    const std::string tipo = pedido.Header("Content-Type").value_or("");
    if (tipo.rfind("text/xml", 0) != 0)
        return {415, {}, "Tipo de conteúdo não aceito: " + tipo, "text/plain"};
    // A body that is not well-formed gives a null document and ends in the 400 below. The nodes
    // found belong to doc, which must live as long as they are read; NONET keeps the parser off
    // the network.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(pedido.body.data(), static_cast<int>(pedido.body.size()), nullptr, nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    const xmlNode* corpo = doc ? Filho(xmlDocGetRootElement(doc.get()), "Body", kEnvelope) : nullptr;
    // The body must carry the element the header names; a mismatch between the two is refused like
    // an unreadable body.
    const xmlNode* chamada = corpo ? Filho(corpo, operacao, ns_) : nullptr;
    if (!chamada)
        return Xml(400, Falha("Requisição inválida"));
    // Wrong credentials get status 200 with id 0, not a fault, and leave the script queue
    // untouched.
    if (Texto(Filho(chamada, "Login", ns_)) != login_ || Texto(Filho(chamada, "Senha", ns_)) != senha_)
        return Xml(200, Resposta(operacao, 0, "Usuário ou senha inválidos"));
    // A scripted answer goes only to a call the service takes: its operation, in its namespace, with its login.
    std::lock_guard lock(mutex_);
    // The lock is held until the return, so finding a trip and changing it are one step. A
    // scripted import stores no trip and uses up no number.
    if (auto& fila = roteiros_[operacao]; !fila.empty()) {
        ScriptedResponse roteirizada = fila.front();
        fila.pop_front();
        return roteirizada;
    }
    if (operacao == "ImportarViagem") {
        // The trip is stored under the number that the answer then reports and advances: the first
        // import gets 4711, the next 4712. A missing Identificador is stored as empty text.
        viagens_[proximo_] = Texto(Filho(Filho(chamada, "Viagem", ns_), "Identificador", ns_));
        return Xml(200, Resposta(operacao, proximo_++, "Viagem importada"));
    }
    if (operacao == "CancelarViagem") {
        // A missing or non-numeric id becomes 0, which no trip has because numbering starts at
        // 4711, so it is refused as not found.
        const int id = std::atoi(Texto(Filho(chamada, "IdViagem", ns_)).c_str());
        const auto viagem = viagens_.find(id);
        if (viagem == viagens_.end() || viagem->second == "C")
            return Xml(200, Resposta(operacao, 0, "Viagem não encontrada"));
        // The mark overwrites the identifier, and a second cancel of the same trip is refused by
        // the test above.
        viagem->second = "C";
        return Xml(200, Resposta(operacao, id, "Viagem cancelada"));
    }
    return Xml(500, Falha("Operação não atendida: " + operacao));
}

}
