#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The document manager's download of supplier NF-e of our own on 127.0.0.1 ("/ManagerAPIWeb/nfe/xml"):
// the account in Basic authentication, the group and CNPJ in headers; the XML of a key it holds, else
// the manager's not-found exception. Beside it, the DF-e synchronisation ("/ManagerAPIWeb/nfe/envia", the
// account in the manager's cookie), the destined-notes service IZVQ ("/XmlDbWS.dll/soap/IZVQ", RPC/encoded)
// over the notes it was told of, and "/ManagerAPIWeb/nfe/imprime", which names the address of the DANFE of a
// key it holds, a PDF it serves itself.
namespace edoc::testing {

class FakeManagerXmlFornecedor {
public:
    FakeManagerXmlFornecedor(std::string grupo, std::string usuario, std::string senha, std::string delimitador = "|");
    ~FakeManagerXmlFornecedor();

    int Porta() const;
    // The answer for the key: the document's text, or any other text (an exception, an HTML page).
    void Documento(const std::string& chave, const std::string& resposta);
    // Where a key it was not given is looked up: the authorised XML of the issuing side, empty when unknown.
    void Origem(std::function<std::string(const std::string&)> origem);
    // The keys asked for, as received (decoded), in order.
    std::vector<std::string> Chaves() const;

    // "http://127.0.0.1:<port>", the deployment's [mde] servidor.
    std::string Servidor() const;
    // A note issued to the firm that the destined-notes service lists, with its state ("AUTORIZADA", ...).
    void Destinada(const std::string& chave, const std::string& situacao);
    // The answer of the next synchronisations ("137" + delimiter + ... by default).
    void RespostaSincronismo(const std::string& resposta);
    int Sincronizacoes() const;
    // The last synchronisation's HTTP version, content type and accepted types, blank-separated.
    std::string FormaSincronismo() const;
    // The conditions of the destined-notes searches, in order.
    std::vector<std::string> Consultas() const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
