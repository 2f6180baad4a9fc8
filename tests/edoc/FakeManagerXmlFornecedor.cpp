/*
 * Answers, from a loopback HTTP server, the requests a client makes for supplier documents, and
 * keeps a record of what was asked. The constructor stores the account and registers the routes;
 * the setters then script the answers, and the getters read back the record. Handlers and test
 * code meet only in the shared Estado, whose mutex guards the scripts and the record on both
 * sides. The account fields are written before the routes are registered and only read afterwards.
 */
#include "tests/edoc/FakeManagerXmlFornecedor.h"

#include "tests/edoc/FakeManagerEDoc.h"

#include "platform/net/Base64.h"
#include "platform/net/Url.h"
#include "platform/net/testing/LoopbackHttpServer.h"

#include <mutex>

namespace edoc::testing {

// Holds the scripts, the record and the server whose handlers use them. The server is declared
// last, so it is destroyed first, while the maps and the mutex are still alive. Excecao and
// ContaValida take no lock and may be called with the mutex held; Sincroniza and Destinadas lock
// it themselves, so their callers must not hold it.
struct FakeManagerXmlFornecedor::Estado {
    std::string grupo, usuario, senha, delimitador;
    mutable std::mutex mutex;
    std::map<std::string, std::string> documentos;
    std::function<std::string(const std::string&)> origem;
    std::vector<std::string> chaves;
    std::map<std::string, std::string> destinadas;
    std::string sincronismo;
    int sincronizacoes = 0;
    std::string formaSincronismo;
    std::vector<std::string> consultas;
    platform::net::testing::LoopbackHttpServer servidor;

    // Joins the three parts with the configured delimiter: with "|", a not-found answer reads
    // "EXCEPTION|EspdManNFeHandleNotFoundException|XML não encontrado".
    std::string Excecao(const std::string& nome, const std::string& texto) const
    {
        return "EXCEPTION" + delimitador + nome + delimitador + texto;
    }

    // Accepts a request only when the Basic credentials and the group match, "encode" is exactly
    // "true" and a CNPJ is present. The CNPJ's value is not compared, so a test may send one of
    // its choosing.
    bool ContaValida(const platform::net::testing::RecordedRequest& pedido) const
    {
        const std::string autorizacao = pedido.Header("Authorization").value_or("");
        const std::string basic = "Basic ";
        // Searching backwards from position 0 makes this a prefix test. A missing header has
        // become an empty text and fails here, before substr is reached.
        if (autorizacao.rfind(basic, 0) != 0)
            return false;
        return platform::net::Base64Decode(autorizacao.substr(basic.size())) == usuario + ":" + senha &&
               pedido.Header("grupo").value_or("") == grupo && pedido.Header("encode").value_or("") == "true" &&
               !pedido.Header("cnpj").value_or("").empty();
    }

    // Looks for group, user and password as one run, in that order, with the leading "&" and the
    // closing ";". Other text may stand before or after the run, but reordered or encoded values
    // do not match.
    bool CookieValido(const platform::net::testing::RecordedRequest& pedido) const
    {
        const std::string cookie = pedido.Header("Cookie").value_or("");
        return cookie.find("&grupo=" + grupo + "&usuario=" + usuario + "&senha=" + senha + ";") != std::string::npos;
    }

    // Counts the request and notes its form before checking it, so a refused synchronisation also
    // shows in Sincronizacoes and FormaSincronismo. The cookie and the form field "arquivo" with
    // "Documento=dfe" must both be right to get the scripted answer.
    platform::net::testing::ScriptedResponse Sincroniza(const platform::net::testing::RecordedRequest& pedido)
    {
        std::lock_guard trava(mutex);
        ++sincronizacoes;
        formaSincronismo = pedido.version + " " + pedido.Header("Content-Type").value_or("") + " " +
                           pedido.Header("Accept").value_or("");
        const bool pedidoDfe = pedido.FormField("arquivo").value_or("") == "Documento=dfe";
        // This exception is written out with commas, so the delimiter given to the constructor
        // does not change it.
        if (!CookieValido(pedido) || !pedidoDfe)
            return {200, {}, "EXCEPTION,EspdAPIWebAuthenticationException,Usuário ou senha inválidos", "text/plain"};
        // An empty script stands for the default, "137|Nenhum documento localizado" with the "|"
        // delimiter. A scripted answer is not used up: it is repeated until RespostaSincronismo
        // replaces it.
        return {200, {}, sincronismo.empty() ? "137" + delimitador + "Nenhum documento localizado" : sincronismo,
                "text/plain"};
    }

    // Takes the search condition and the group out of the SOAP body by plain text search, then
    // lists the told notes whose key the condition quotes. A wrong group gives an empty list, not
    // a fault.
    platform::net::testing::ScriptedResponse Destinadas(const platform::net::testing::RecordedRequest& pedido)
    {
        std::lock_guard trava(mutex);
        const std::string& xml = pedido.body;
        // Finds the opening tag without its ">", so attributes may follow the name: from <grupo
        // xsi:type="xsd:string">A</grupo> it takes "A". A failed step passes npos along, and the
        // result is then empty. Entities are not decoded, so the quotes around a key must arrive
        // as plain apostrophes.
        const auto valor = [&xml](const std::string& nome) {
            const auto inicio = xml.find("<" + nome);
            const auto corpo = inicio == std::string::npos ? inicio : xml.find('>', inicio);
            const auto fim = corpo == std::string::npos ? corpo : xml.find("</" + nome + ">", corpo);
            return fim == std::string::npos ? std::string() : xml.substr(corpo + 1, fim - corpo - 1);
        };
        const std::string condicao = valor("customwhere");
        // Recorded ahead of the filter, so a search that finds nothing, or names another group, is
        // kept too.
        consultas.push_back(condicao);
        std::string itens;
        int quantos = 0;
        for (const auto& [chave, situacao] : destinadas) {
            if (condicao.find("'" + chave + "'") == std::string::npos || valor("grupo") != grupo)
                continue;
            ++quantos;
            // In the 44-digit access key the state, year and month, CNPJ, model and series take
            // 2+4+14+2+3 = 25 digits, so the note's number is the nine from index 25, leading
            // zeros kept. A key given to Destinada needs at least 25 characters, or substr throws.
            itens += "<item xsi:type=\"NS2:NFeStruct\"><chave>" + chave + "</chave><situacao>" + situacao +
                     "</situacao><nnf>" + chave.substr(25, 9) + "</nnf></item>";
        }
        // The size in arrayType is the count made in the loop, so it agrees with the items that
        // follow.
        return {200, {},
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>"
                "<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_ZVQ-IZVQ\" "
                "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:NS2=\"urn:U_ZVQ\">"
                "<return xsi:type=\"NS2:NFeStructArray\" SOAP-ENC:arrayType=\"NS2:NFeStruct[" +
                    std::to_string(quantos) + "]\">" + itens +
                    "</return></NS1:ConsultaNotasDestinadasResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>",
                "text/xml"};
    }
};

FakeManagerXmlFornecedor::FakeManagerXmlFornecedor(std::string grupo, std::string usuario, std::string senha,
                                                   std::string delimitador)
    : estado_(std::make_shared<Estado>())
{
    estado_->grupo = std::move(grupo);
    estado_->usuario = std::move(usuario);
    estado_->senha = std::move(senha);
    estado_->delimitador = std::move(delimitador);
    // The state owns the server and the server keeps the handlers, so a shared pointer captured
    // here would form a cycle and the state would never be freed. Each handler that needs the
    // state locks the weak pointer, and answers a default response when the state is gone.
    std::weak_ptr<Estado> fraco = estado_;
    estado_->servidor.Route("GET", "/ManagerAPIWeb/nfe/xml", [fraco](const platform::net::testing::RecordedRequest& pedido) {
        platform::net::testing::ScriptedResponse resposta;
        resposta.contentType = "text/plain; charset=utf-8";
        auto estado = fraco.lock();
        if (!estado)
            return resposta;
        // Held until the answer is built, the call to the origin included. The function given to
        // Origem must therefore not call back into this fake, as the mutex is not recursive.
        std::lock_guard trava(estado->mutex);
        const std::string chave = pedido.QueryField("ChaveNota").value_or("");
        // Noted before the account is checked, so Chaves also lists the keys of refused requests.
        estado->chaves.push_back(chave);
        if (!estado->ContaValida(pedido)) {
            resposta.body = estado->Excecao("EspdManAPIWebException", "Usuário ou senha inválidos");
            return resposta;
        }
        const auto documento = estado->documentos.find(chave);
        // A key given an answer gets it as it stands, an empty one too; another is looked up at the origin.
        const std::string achado = documento != estado->documentos.end() ? documento->second
                                   : estado->origem                      ? estado->origem(chave)
                                                                         : std::string();
        // Documento(chave, "") makes the key known and sends an empty body, while an empty text
        // from the origin leads to the not-found exception.
        const bool conhecida = documento != estado->documentos.end() || !achado.empty();
        resposta.body = conhecida ? achado : estado->Excecao("EspdManNFeHandleNotFoundException", "XML não encontrado");
        return resposta;
    });
    // No lock is taken here because Sincroniza takes it; locking in both places would block the
    // handler on itself. The IZVQ route below follows the same rule.
    estado_->servidor.Route("POST", "/ManagerAPIWeb/nfe/envia", [fraco](const platform::net::testing::RecordedRequest& pedido) {
        auto estado = fraco.lock();
        return estado ? estado->Sincroniza(pedido) : platform::net::testing::ScriptedResponse{};
    });
    estado_->servidor.Route("POST", "/XmlDbWS.dll/soap/IZVQ", [fraco](const platform::net::testing::RecordedRequest& pedido) {
        auto estado = fraco.lock();
        return estado ? estado->Destinadas(pedido) : platform::net::testing::ScriptedResponse{};
    });
    // The DANFE: "imprime" with Url=1 names the address of the PDF, which this fake serves.
    estado_->servidor.Route("GET", "/ManagerAPIWeb/nfe/imprime", [fraco](const platform::net::testing::RecordedRequest& pedido) {
        platform::net::testing::ScriptedResponse resposta;
        resposta.contentType = "text/plain; charset=utf-8";
        auto estado = fraco.lock();
        if (!estado)
            return resposta;
        std::lock_guard trava(estado->mutex);
        const std::string chave = pedido.QueryField("ChaveNota").value_or("");
        // The account is checked before the key. Only keys given through Documento count as held
        // here; the origin is not asked, so a key it alone knows gets the print exception.
        if (!estado->ContaValida(pedido))
            resposta.body = estado->Excecao("EspdManAPIWebException", "Usuário ou senha inválidos");
        else if (estado->documentos.find(chave) == estado->documentos.end())
            resposta.body = estado->Excecao("EspdManImpressaoException", "Documento " + chave + " não encontrado");
        else
            resposta.body = estado->servidor.Url("/ManagerAPIWeb/nfe/danfe?ChaveNota=" + platform::net::UrlEncode(chave));
        return resposta;
    });
    // Needs no state, hence no capture: the PDF is made from the key in the address, whether or
    // not the key was given to Documento.
    estado_->servidor.Route("GET", "/ManagerAPIWeb/nfe/danfe", [](const platform::net::testing::RecordedRequest& pedido) {
        return platform::net::testing::ScriptedResponse{
            200, {}, PdfDeTeste("DANFE " + pedido.QueryField("ChaveNota").value_or("")), "application/pdf"};
    });
}

FakeManagerXmlFornecedor::~FakeManagerXmlFornecedor() = default;

std::string FakeManagerXmlFornecedor::Servidor() const
{
    return estado_->servidor.BaseUrl();
}

// A second call for the same key replaces its situation, so a test can move a note from one state
// to another between searches.
void FakeManagerXmlFornecedor::Destinada(const std::string& chave, const std::string& situacao)
{
    std::lock_guard trava(estado_->mutex);
    estado_->destinadas[chave] = situacao;
}

void FakeManagerXmlFornecedor::RespostaSincronismo(const std::string& resposta)
{
    std::lock_guard trava(estado_->mutex);
    estado_->sincronismo = resposta;
}

int FakeManagerXmlFornecedor::Sincronizacoes() const
{
    std::lock_guard trava(estado_->mutex);
    return estado_->sincronizacoes;
}

// Empty until the first synchronisation arrives; after that, each one overwrites it.
std::string FakeManagerXmlFornecedor::FormaSincronismo() const
{
    std::lock_guard trava(estado_->mutex);
    return estado_->formaSincronismo;
}

// Returns a copy made under the lock, so the caller can go through it while the server goes on
// recording.
std::vector<std::string> FakeManagerXmlFornecedor::Consultas() const
{
    std::lock_guard trava(estado_->mutex);
    return estado_->consultas;
}

int FakeManagerXmlFornecedor::Porta() const
{
    return estado_->servidor.port();
}

void FakeManagerXmlFornecedor::Documento(const std::string& chave, const std::string& resposta)
{
    std::lock_guard trava(estado_->mutex);
    estado_->documentos[chave] = resposta;
}

// Consulted only for keys without an answer from Documento. Passing an empty function turns the
// lookup off, and such keys are then not found.
void FakeManagerXmlFornecedor::Origem(std::function<std::string(const std::string&)> origem)
{
    std::lock_guard trava(estado_->mutex);
    estado_->origem = std::move(origem);
}

std::vector<std::string> FakeManagerXmlFornecedor::Chaves() const
{
    std::lock_guard trava(estado_->mutex);
    return estado_->chaves;
}

}
