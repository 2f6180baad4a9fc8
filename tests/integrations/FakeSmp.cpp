/*
 * Serves a small SOAP 1.1 service that inserts, searches and cancels SMPs held in memory. Atende
 * takes the operation from the SOAPAction header, finds the element of that name in the body,
 * checks the token, and then gives a scripted answer or calls Insere, Busca or Cancela. Those
 * three return member XML, which Resposta wraps in the operation's result element. The mutex
 * covers the scripts, the stored SMPs and the numbering, and Atende holds it while they run.
 */
#include "tests/integrations/FakeSmp.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace integrations::testing {

using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace {

// The constants below are built from this one, so it must stay first: strings in one source file
// are initialized in order of definition.
const std::string kDados = "http://schemas.datacontract.org/2004/07/";
const std::string kModelo = kDados + "ApisulLog.Integracao.Modelo";
const std::string kChamada = kDados + "ApisulLog.Integracao.Modelo.Chamada";
const std::string kRetorno = kDados + "ApisulLog.Integracao.Modelo.Retorno";
const std::string kRetornoBase = kDados + "ApisulLog.Modelo.Retorno";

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
const xmlNode* Filho(const xmlNode* pai, const char* nome, const std::string& ns)
{
    // An element without a namespace is skipped before its href is read. One with the right name
    // in another namespace counts as absent, so a request with wrong namespaces is refused or
    // treated as incomplete.
    for (const xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == nome && n->ns &&
            ns == reinterpret_cast<const char*>(n->ns->href))
            return n;
    return nullptr;
}

// Counts by local name without looking at the namespace. A missing list gives 0, the same as an
// empty one.
int Itens(const xmlNode* lista, const char* item)
{
    int n = 0;
    for (const xmlNode* i = lista ? lista->children : nullptr; i; i = i->next)
        n += i->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(i->name)) == item;
    return n;
}

// These two characters are the ones that would break element text; the result is not meant for
// attribute values, where quotes matter.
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

// The request's number and year under the key element of the search or the cancel.
std::string Chave(const xmlNode* chave)
{
    // Number 15 of 2025 gives "15/2025", the form Insere stores. If both elements are missing the
    // result is "/", which matches no stored SMP.
    return Texto(Filho(chave, "NumeroSMP", kChamada)) + "/" + Texto(Filho(chave, "AnoSMP", kChamada));
}

}

FakeSmp::FakeSmp(int token) : token_(token)
{
    servidor_.Route("POST", kCaminho, [this](const RecordedRequest& p) { return Atende(p); });
}

void FakeSmp::Roteiro(const std::string& operacao, std::vector<ScriptedResponse> respostas)
{
    std::lock_guard lock(mutex_);
    auto& fila = roteiros_[operacao];
    // Appends, so answers queued by an earlier call for the same operation are given first.
    fila.insert(fila.end(), respostas.begin(), respostas.end());
}

std::map<std::string, std::string> FakeSmp::SMPs() const
{
    std::lock_guard lock(mutex_);
    return smps_;
}

// For "BuscaSMP" this writes BuscaSMPResponse around BuscaSMPResult and binds the prefixes a and i
// for the members. The members go in as they are, so any text in them must already be escaped.
std::string FakeSmp::Resposta(const std::string& operacao, const std::string& membros)
{
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" + operacao +
           "Response xmlns=\"http://tempuri.org/\"><" + operacao + "Result xmlns:a=\"" + kRetorno +
           "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" + membros + "</" + operacao + "Result></" +
           operacao + "Response></s:Body></s:Envelope>";
}

std::string FakeSmp::Falha(const std::string& texto)
{
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
           "<faultcode>s:Client</faultcode><faultstring>" +
           Escapa(texto) + "</faultstring></s:Fault></s:Body></s:Envelope>";
}

// Declares the prefix b on its own element, so the list can be placed in any result. With no
// messages it still writes the empty element.
std::string FakeSmp::Lista(const char* nome, const std::vector<std::pair<int, std::string>>& mensagens)
{
    std::string xml = std::string("<b:") + nome + " xmlns:b=\"" + kRetornoBase + "\">";
    for (const auto& [codigo, texto] : mensagens)
        xml += "<b:RetornoMensagem><b:Codigo>" + std::to_string(codigo) + "</b:Codigo><b:Mensagem>" + Escapa(texto) +
               "</b:Mensagem></b:RetornoMensagem>";
    return xml + "</b:" + nome + ">";
}

std::string FakeSmp::Base(bool ok, const std::vector<std::pair<int, std::string>>& erros)
{
    return Lista("MensagensErro", erros) + "<b:TransacaoOk xmlns:b=\"" + kRetornoBase + "\">" + (ok ? "true" : "false") +
           "</b:TransacaoOk>";
}

ScriptedResponse FakeSmp::Atende(const RecordedRequest& pedido)
{
    std::string acao = pedido.Header("SOAPAction").value_or("");
    if (acao.size() >= 2 && acao.front() == '"')
        acao = acao.substr(1, acao.size() - 2);
    if (acao.rfind(kAcao, 0) != 0)
        return Xml(500, Falha("Ação desconhecida: " + acao));
    // What follows the prefix is the operation, so ".../ISMP/BuscaSMP" leaves "BuscaSMP". The body
    // must then hold an element of that same name.
    const std::string operacao = acao.substr(std::string(kAcao).size());
    // A SOAP 1.1 service takes its envelope as text/xml only.
    const std::string tipo = pedido.Header("Content-Type").value_or("");
    if (tipo.rfind("text/xml", 0) != 0)
        return {415, {}, "Tipo de conteúdo não aceito: " + tipo, "text/plain"};
    // Held until the method returns, because Insere, Busca and Cancela use smps_ and proximo_
    // without locking. They must not lock it themselves, as std::mutex is not recursive.
    std::lock_guard lock(mutex_);
    // Owns the tree that the node pointers below point into, so none of them may be kept after the
    // return. A failed parse gives null and ends in the 400 answer.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(pedido.body.data(), static_cast<int>(pedido.body.size()), nullptr, nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    const std::string envelope = "http://schemas.xmlsoap.org/soap/envelope/";
    const xmlNode* corpo = doc ? Filho(xmlDocGetRootElement(doc.get()), "Body", envelope) : nullptr;
    const xmlNode* chamada = corpo ? Filho(corpo, operacao.c_str(), "http://tempuri.org/") : nullptr;
    if (!chamada)
        return Xml(400, Falha("Requisição inválida"));
    // A wrong token is an application error: HTTP status 200 with message code 401 and TransacaoOk
    // false. It leaves the scripted answers untouched.
    if (Texto(Filho(chamada, "token", "http://tempuri.org/")) != std::to_string(token_))
        return Xml(200, Resposta(operacao, Base(false, {{401, "Token inválido"}})));
    // A scripted answer stands for the service's own, given only to a call it would take.
    if (auto& fila = roteiros_[operacao]; !fila.empty()) {
        ScriptedResponse roteirizada = fila.front();
        fila.pop_front();
        return roteirizada;
    }
    if (operacao == "InsereSMP")
        return Xml(200, Resposta(operacao, Insere(Filho(chamada, "smp", kModelo))));
    if (operacao == "BuscaSMP")
        return Xml(200, Resposta(operacao, Busca(Filho(chamada, "buscaSMPModeloIntegracao", kChamada))));
    if (operacao == "CancelaSMP")
        return Xml(200, Resposta(operacao, Cancela(Filho(chamada, "cancelaSMPModeloIntegracao", kChamada))));
    return Xml(500, Falha("Operação não atendida: " + operacao));
}

std::string FakeSmp::Insere(const xmlNode* smp)
{
    // Errors are gathered before answering, so an SMP lacking both vehicle and driver gets codes
    // 10 and 11 together. A refusal uses up no number.
    std::vector<std::pair<int, std::string>> erros;
    if (!Itens(Filho(smp, "Veiculos", kModelo), "VeiculoModeloIntegracao"))
        erros.push_back({10, "Veículo não informado"});
    if (!Itens(Filho(smp, "Motoristas", kModelo), "MotoristaModeloIntegracao"))
        erros.push_back({11, "Motorista não informado"});
    if (!erros.empty())
        return Base(false, erros) + Lista("MensagensAviso", {}) + Lista("MensagensSucesso", {});
    // "2025-03-01T08:00:00" gives "2025". A missing date gives an empty year, not an error.
    const std::string ano = Texto(Filho(smp, "DataInicioViagem", kModelo)).substr(0, 4);
    // One counter runs across the years. The first insert takes 15, is stored as "15/2025" for a
    // 2025 trip and answers IdSMP 900015.
    const int numero = proximo_++;
    smps_[std::to_string(numero) + "/" + ano] = "Aguardando Início";
    return Base(true) + Lista("MensagensAviso", {{30, "Rota calculada pelo sistema"}}) +
           Lista("MensagensSucesso", {{20, "SMP " + std::to_string(numero) + " cadastrada"}}) + "<a:AnoSMP>" + ano +
           "</a:AnoSMP><a:IdSMP>" + std::to_string(900000 + numero) + "</a:IdSMP><a:NumeroSMP>" +
           std::to_string(numero) + "</a:NumeroSMP>";
}

std::string FakeSmp::Busca(const xmlNode* chave)
{
    const auto smp = smps_.find(Chave(chave));
    if (smp == smps_.end())
        return Base(false, {{40, "SMP não encontrada"}});
    return Base(true) + "<a:SMP xmlns:c=\"" + kModelo + "\"><c:Status>" + Escapa(smp->second) + "</c:Status></a:SMP>";
}

std::string FakeSmp::Cancela(const xmlNode* chave)
{
    const auto smp = smps_.find(Chave(chave));
    if (smp == smps_.end())
        return Base(false, {{40, "SMP não encontrada"}});
    // The entry stays in the map, so a later search reports "Cancelada" and a second cancel
    // succeeds as well.
    smp->second = "Cancelada";
    return Base(true) + "<a:SMPCancelada>true</a:SMPCancelada>";
}

}
