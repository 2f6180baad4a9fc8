/*
 * Answers endorsement calls over a loopback HTTP server with an outcome chosen beforehand. Each
 * POST is searched as plain text for the key, user and password; a wrong account gets the refusal
 * 002, and otherwise the scripted outcome selects the answer document. That document is escaped,
 * set as text inside the SOAP envelope and converted to ISO-8859-1. The outcome and the protocol
 * counter live in one shared state under its mutex, since the request handler and the test's own
 * calls both use them.
 */
#include "tests/edoc/FakeAverbacaoATM.h"

#include "platform/net/testing/LoopbackHttpServer.h"

#include <mutex>

namespace edoc::testing {

namespace {

// The answer document travels as text inside the return element, so its markup has to be escaped
// or it would become part of the envelope. Quotes can stay because the result is element content,
// not an attribute.
std::string Escapa(const std::string& texto)
{
    std::string out;
    for (char c : texto) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The answer is written in ISO-8859-1, as it declares.
std::string Latin1(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // A two-byte UTF-8 sequence becomes one byte: C3 A7 gives (03 << 6) | 27 = E7, the Latin-1
        // "ç". The length check keeps a lead byte at the very end from reading past the text.
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The CT-e's key in the posted XML: the first run of 44 digits.
std::string Chave(const std::string& corpo)
{
    std::size_t inicio = 0, n = 0;
    // Any other character restarts the count, so shorter numbers such as a 14-digit CNPJ are
    // passed over. A longer run of digits yields its first 44.
    for (std::size_t i = 0; i < corpo.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(corpo[i]))) {
            if (n++ == 0)
                inicio = i;
            if (n == 44)
                return corpo.substr(inicio, 44);
        } else {
            n = 0;
        }
    }
    // A body without a key still gives 44 characters, so the fixed offsets Documento cuts stay in
    // range.
    return std::string(44, '0');
}

// Finds the tag written plainly, without prefix or attributes, and returns the raw text between
// its ends, entities not decoded. The 2 covers the angle brackets of the opening tag: for "senha"
// the value starts 7 characters on. A missing opening or closing tag gives an empty text.
std::string Campo(const std::string& corpo, const std::string& tag)
{
    const auto a = corpo.find("<" + tag + ">");
    const auto b = corpo.find("</" + tag + ">");
    return a == std::string::npos || b == std::string::npos ? std::string() : corpo.substr(a + tag.size() + 2, b - a - tag.size() - 2);
}

// The parts are cut from the key by position: the CNPJ at 6 (14 digits), the series at 22 (3) and
// the number at 25 (9). Passing through an integer drops the leading zeros, so "000000123" is
// answered as 123.
std::string Documento(const std::string& chave, const std::string& marca, const std::string& detalhe)
{
    return "<Resposta><" + marca + "><NUMDOC>" + std::to_string(std::stol(chave.substr(25, 9))) + "</NUMDOC><SERIEDOC>" +
           std::to_string(std::stoi(chave.substr(22, 3))) + "</SERIEDOC><FILIALDOC>1</FILIALDOC><CNPJEMISSOR>" +
           chave.substr(6, 14) + "</CNPJEMISSOR>" + detalhe + "</" + marca + "></Resposta>";
}

}

struct FakeAverbacaoATM::Estado {
    std::string usuario, senha;
    std::mutex mutex;
    DesfechoAverbacao desfecho = DesfechoAverbacao::Averbado;
    int protocolo = 0;
    // Declared last so that it is destroyed first, while the mutex and the texts its handler uses
    // still exist.
    platform::net::testing::LoopbackHttpServer servidor;
};

FakeAverbacaoATM::FakeAverbacaoATM(std::string usuario, std::string senha) : estado_(std::make_shared<Estado>())
{
    estado_->usuario = std::move(usuario);
    estado_->senha = std::move(senha);
    // The state owns the server and the server keeps this handler; a shared pointer captured here
    // would close a cycle and the state would never be freed.
    std::weak_ptr<Estado> fraco = estado_;
    estado_->servidor.Route("POST", "/index.soap", [fraco](const platform::net::testing::RecordedRequest& pedido) {
        auto estado = fraco.lock();
        platform::net::testing::ScriptedResponse resposta;
        resposta.contentType = "text/xml; charset=ISO-8859-1";
        if (!estado)
            return resposta;
        std::lock_guard<std::mutex> trava(estado->mutex);
        const std::string chave = Chave(pedido.body);
        // Every call advances the counter, refused ones included, so no two answers share a
        // number: the first is 0580100000001, the next 0580100000002.
        const std::string protocolo = "0580" + std::to_string(100000000 + ++estado->protocolo);
        const std::string comProtocolo =
            "<PROTOCOLO><DATA>02/12/2026</DATA><HORA>08:10:00</HORA><PROTOCOLONUMERO>" + protocolo +
            "</PROTOCOLONUMERO></PROTOCOLO>";
        std::string documento;
        // The account is checked ahead of the script, so with a wrong user or password the chosen
        // outcome has no effect.
        const bool conta = Campo(pedido.body, "usuario") == estado->usuario && Campo(pedido.body, "senha") == estado->senha;
        if (!conta) {
            documento = Documento(chave, "ERRO",
                                  "<ERRODETALHE><CODIGO>002</CODIGO><DESCCOMPLETA>Usuário ou senha inválidos"
                                  "</DESCCOMPLETA></ERRODETALHE>");
        } else {
            switch (estado->desfecho) {
            case DesfechoAverbacao::Averbado: documento = Documento(chave, "AVERBADO", comProtocolo); break;
            case DesfechoAverbacao::Teste: documento = Documento(chave, "teste", comProtocolo); break;
            case DesfechoAverbacao::SemData:
                // Endorsed with a protocol number, but without its date and time.
                documento = Documento(chave, "AVERBADO",
                                      "<PROTOCOLO><PROTOCOLONUMERO>" + protocolo + "</PROTOCOLONUMERO></PROTOCOLO>");
                break;
            case DesfechoAverbacao::Erro:
                documento = Documento(chave, "ERRO",
                                      "<ERRODETALHE><CODIGO>105</CODIGO><VALORENVIADO>98000</VALORENVIADO>"
                                      "<VALORESPERADO>50000</VALORESPERADO><LIMITE>50000</LIMITE>"
                                      "<DESCCOMPLETA>Valor acima do limite da apólice</DESCCOMPLETA></ERRODETALHE>");
                break;
            case DesfechoAverbacao::Erro001:
                // Unlike the other refusals, this one carries a protocol inside the error detail.
                documento = Documento(chave, "ERRO",
                                      "<ERRODETALHE><CODIGO>001</CODIGO><DESCCOMPLETA>Documento já averbado"
                                      "</DESCCOMPLETA>" + comProtocolo + "</ERRODETALHE>");
                break;
            // The inner document is cut short while the envelope around it stays well formed, so
            // the fault shows when the returned text is itself parsed.
            case DesfechoAverbacao::Invalido: documento = "<Resposta><AVERBADO><NUMDOC>1</NUMDOC>"; break;
            }
        }
        resposta.body = Latin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                        "<SOAP-ENV:Body><NS1:averbaCTe20Response xmlns:NS1=\"urn:ATMWebSvr\"><return>" +
                        Escapa(documento) + "</return></NS1:averbaCTe20Response></SOAP-ENV:Body></SOAP-ENV:Envelope>");
        return resposta;
    });
}

FakeAverbacaoATM::~FakeAverbacaoATM() = default;

void FakeAverbacaoATM::Roteiro(DesfechoAverbacao desfecho)
{
    // Taken under the handler's mutex, so a change applies between two answers and not in the
    // middle of one.
    std::lock_guard<std::mutex> trava(estado_->mutex);
    estado_->desfecho = desfecho;
}

std::string FakeAverbacaoATM::Servidor() const
{
    return estado_->servidor.BaseUrl();
}

std::vector<std::string> FakeAverbacaoATM::Pedidos() const
{
    std::vector<std::string> corpos;
    for (const auto& p : estado_->servidor.Requests())
        corpos.push_back(p.body);
    return corpos;
}

std::string FakeAverbacaoATM::UltimoSoapAction() const
{
    return estado_->servidor.LastRequest().Header("SOAPAction").value_or("");
}

}
