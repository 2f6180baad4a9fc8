/*
 * Plays the server side of a postal-code lookup so that client code can be tested over real HTTP.
 * A test registers addresses, the route set in the constructor hands each POST to Responde, and
 * the test then reads back what was asked. Responde checks the content type, identifies the
 * operation, records the call, and only then chooses between a fault, a scripted body and a search
 * of the registered addresses. The addresses, the scripted body and the recorded calls are shared
 * between test and handler under one mutex.
 */
#include "tests/integrations/FakeCep.h"

#include <algorithm>
#include <cctype>

namespace integrations::testing {

namespace {

// The text of the first element of that name (its start tag may carry attributes), unescaped.
std::string Valor(const std::string& xml, const std::string& nome)
{
    const auto inicio = xml.find("<" + nome);
    if (inicio == std::string::npos)
        return {};
    const auto corpo = xml.find('>', inicio);
    const auto fim = xml.find("</" + nome + ">", corpo);
    // A self-closed element such as <uf/> counts as empty, the same result as a missing one.
    if (corpo == std::string::npos || fim == std::string::npos || xml[corpo - 1] == '/')
        return {};
    std::string texto = xml.substr(corpo + 1, fim - corpo - 1);
    // &amp; is decoded last, so an escaped entity loses one level only: "&amp;lt;" becomes "&lt;"
    // and not "<".
    for (const auto& [entidade, letra] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                          std::pair{"&amp;", "&"}})
        for (auto p = texto.find(entidade); p != std::string::npos; p = texto.find(entidade, p + 1))
            texto.replace(p, std::string(entidade).size(), letra);
    return texto;
}

std::string Escape(const std::string& texto)
{
    std::string saida;
    for (char c : texto)
        saida += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return saida;
}

std::string Maiusculas(std::string texto)
{
    for (char& c : texto)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return texto;
}

std::string Envelope(const std::string& corpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>" +
           corpo + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The arrayType carries the item count, so two addresses give "CepStruct[2]" and none gives
// "CepStruct[0]" with no items.
std::string Resposta(const std::string& operacao, const std::vector<EnderecoCep>& enderecos)
{
    std::string itens;
    for (const auto& e : enderecos)
        itens += "<item xsi:type=\"NS2:CepStruct\"><cod_munic>" + Escape(e.cod_munic) + "</cod_munic><cep>" +
                 Escape(e.cep) + "</cep><endereco>" + Escape(e.endereco) + "</endereco><uf>" + Escape(e.uf) +
                 "</uf><nome_munic>" + Escape(e.nome_munic) + "</nome_munic><bairro>" + Escape(e.bairro) +
                 "</bairro></item>";
    return Envelope("<NS1:" + operacao + "Response xmlns:NS1=\"urn:U_ZVQ-IZVQCep\" "
                    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                    "xmlns:NS2=\"urn:ActionWebService\"><return xsi:type=\"NS2:CepStructArray\" "
                    "SOAP-ENC:arrayType=\"NS2:CepStruct[" + std::to_string(enderecos.size()) + "]\">" + itens +
                    "</return></NS1:" + operacao + "Response>");
}

}

FakeCep::FakeCep(std::string hashAut) : hashAut_(std::move(hashAut))
{
    // The handler captures this. The server is the last member declared, so it is built after the
    // state the handler uses and destroyed before it.
    servidor_.Route("POST", "/WS/ConsultaCepWS.dll/soap/IZVQCep",
                    [this](const platform::net::testing::RecordedRequest& pedido) { return Responde(pedido); });
}

void FakeCep::Endereco(EnderecoCep endereco)
{
    std::lock_guard lock(mutex_);
    enderecos_.push_back(std::move(endereco));
}

void FakeCep::RespostaBruta(std::optional<std::string> corpo)
{
    std::lock_guard lock(mutex_);
    bruta_ = std::move(corpo);
}

std::vector<ChamadaCep> FakeCep::Chamadas() const
{
    // The copy is made under the lock, so the caller's list does not change when later calls
    // arrive.
    std::lock_guard lock(mutex_);
    return chamadas_;
}

platform::net::testing::ScriptedResponse FakeCep::Responde(const platform::net::testing::RecordedRequest& pedido)
{
    // A SOAP 1.1 service takes its envelope as text/xml only.
    const std::string tipo = pedido.Header("Content-Type").value_or("");
    // The prefix test lets parameters such as "; charset=utf-8" through. A call refused here is
    // not recorded.
    if (tipo.rfind("text/xml", 0) != 0)
        return {415, {}, "Tipo de conteúdo não aceito: " + tipo, "text/plain"};
    // The service knows an operation by its exact SOAPAction and its element in the service's namespace.
    const std::string acao = pedido.Header("SOAPAction").value_or("");
    const std::string& xml = pedido.body;
    std::string operacao;
    // Header and body must name the same operation; otherwise operacao stays empty and the call
    // ends in a fault.
    for (const char* nome : {"ConsultaCep", "ConsultaEndereco"})
        if (acao == std::string("\"urn:U_ZVQ-IZVQCep#") + nome + "\"" &&
            xml.find(std::string("<") + nome + " xmlns=\"urn:U_ZVQ-IZVQCep\"") != std::string::npos)
            operacao = nome;
    ChamadaCep chamada{operacao, Valor(xml, "cep"), Valor(xml, "endereco"), Valor(xml, "uf"), 0, Valor(xml, "pInfo"),
                       Valor(xml, "pHashAut") == hashAut_};
    const std::string limite = Valor(xml, "limit");
    // A missing limit becomes 0, with which ConsultaEndereco finds nothing.
    chamada.limit = limite.empty() ? 0 : std::stoi(limite);
    std::lock_guard lock(mutex_);
    // Recorded before the checks below, so Chamadas also shows unknown operations and failed
    // authentications.
    chamadas_.push_back(chamada);
    const auto falha = [](const std::string& texto) {
        return platform::net::testing::ScriptedResponse{
            500, {}, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + texto +
                              "</faultstring></SOAP-ENV:Fault>"),
            "text/xml"};
    };
    if (operacao.empty())
        return falha("Operação desconhecida");
    if (!chamada.autenticada)
        return falha("Autenticação inválida");
    // A scripted answer goes only to a call the service takes.
    if (bruta_)
        return {200, {}, *bruta_, "text/xml"};
    std::vector<EnderecoCep> achados;
    for (const auto& e : enderecos_) {
        // ConsultaCep needs the exact code. ConsultaEndereco looks for the text anywhere in the
        // street, ignoring case, and an empty uf accepts every state.
        const bool serve =
            operacao == "ConsultaCep"
                ? e.cep == chamada.cep
                : (chamada.uf.empty() || e.uf == chamada.uf) &&
                      Maiusculas(e.endereco).find(Maiusculas(chamada.endereco)) != std::string::npos;
        // The limit applies to ConsultaEndereco alone: with limit 2 and three matches, the first
        // two registered are returned.
        if (serve && (operacao == "ConsultaCep" || static_cast<int>(achados.size()) < chamada.limit))
            achados.push_back(e);
    }
    return {200, {}, Resposta(operacao, achados), "text/xml; charset=utf-8"};
}

}
