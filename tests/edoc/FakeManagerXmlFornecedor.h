#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// The document manager's download of supplier NF-e of our own on 127.0.0.1 ("/ManagerAPIWeb/nfe/xml"):
// the account in Basic authentication, the group and CNPJ in headers; the XML of a key it holds, else
// the manager's not-found exception. Its "/ManagerAPIWeb/nfe/imprime" names the address of the DANFE of a key
// it holds, a PDF it serves itself.
namespace edoc::testing {

class FakeManagerXmlFornecedor {
public:
    FakeManagerXmlFornecedor(std::string grupo, std::string usuario, std::string senha, std::string delimitador = "|");
    ~FakeManagerXmlFornecedor();

    int Porta() const;
    // The answer for the key: the document's text, or any other text (an exception, an HTML page).
    void Documento(const std::string& chave, const std::string& resposta);
    // The keys asked for, as received (decoded), in order.
    std::vector<std::string> Chaves() const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
