/*
 * Serves a single POST route whose handler, Responde, tests the scripted status first, then the
 * account, then the file, and answers with the first failure. The test may change the status
 * between requests, so it is atomic.
 */
#include "tests/edoc/FakeManagerEDocImportaXml.h"

#include "platform/net/Base64.h"

namespace edoc::testing {

FakeManagerEDocImportaXml::FakeManagerEDocImportaXml(std::string grupo, std::string usuario, std::string senha)
    : grupo_(std::move(grupo)), usuario_(std::move(usuario)), senha_(std::move(senha))
{
    // The handler reads the fields through this; the server is declared after them, so it is
    // destroyed before them.
    servidor_.Route("POST", "/ManagerAPIWeb/nfe/importa",
                    [this](const platform::net::testing::RecordedRequest& pedido) { return Responde(pedido); });
}

void FakeManagerEDocImportaXml::Status(int status)
{
    status_ = status;
}

platform::net::testing::ScriptedResponse
FakeManagerEDocImportaXml::Responde(const platform::net::testing::RecordedRequest& pedido) const
{
    platform::net::testing::ScriptedResponse resposta;
    resposta.contentType = "text/plain; charset=utf-8";
    resposta.status = status_;
    if (status_ != 200) {
        resposta.body = "<html>Service Unavailable</html>";
        return resposta;
    }
    // A missing header becomes an empty text and fails the prefix test, so substr(6) runs only on
    // a value at least six characters long.
    const std::string autorizacao = pedido.Header("Authorization").value_or("");
    const bool conta = autorizacao.rfind("Basic ", 0) == 0 &&
                       platform::net::Base64Decode(autorizacao.substr(6)) == usuario_ + ":" + senha_ &&
                       pedido.Header("grupo").value_or("") == grupo_ && pedido.Header("encode").value_or("") == "true";
    const bool arquivo = !pedido.FormField("arquivo").value_or("").empty();
    resposta.body = !conta      ? "EXCEPTION|EspdManAPIWebException|Usuário ou senha inválidos"
                    : !arquivo ? "EXCEPTION|EspdManAPIWebException|Arquivo não informado"
                               : "OK|Documento importado";
    return resposta;
}

}
