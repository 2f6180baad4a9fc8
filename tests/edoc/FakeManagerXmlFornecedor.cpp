#include "tests/edoc/FakeManagerXmlFornecedor.h"

#include "tests/edoc/FakeManagerEDoc.h"

#include "platform/net/Base64.h"
#include "platform/net/Url.h"
#include "platform/net/testing/LoopbackHttpServer.h"

#include <mutex>

namespace edoc::testing {

struct FakeManagerXmlFornecedor::Estado {
    std::string grupo, usuario, senha, delimitador;
    mutable std::mutex mutex;
    std::map<std::string, std::string> documentos;
    std::vector<std::string> chaves;
    platform::net::testing::LoopbackHttpServer servidor;

    std::string Excecao(const std::string& nome, const std::string& texto) const
    {
        return "EXCEPTION" + delimitador + nome + delimitador + texto;
    }

    bool ContaValida(const platform::net::testing::RecordedRequest& pedido) const
    {
        const std::string autorizacao = pedido.Header("Authorization").value_or("");
        const std::string basic = "Basic ";
        if (autorizacao.rfind(basic, 0) != 0)
            return false;
        return platform::net::Base64Decode(autorizacao.substr(basic.size())) == usuario + ":" + senha &&
               pedido.Header("grupo").value_or("") == grupo && pedido.Header("encode").value_or("") == "true" &&
               !pedido.Header("cnpj").value_or("").empty();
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
    std::weak_ptr<Estado> fraco = estado_;
    estado_->servidor.Route("GET", "/ManagerAPIWeb/nfe/xml", [fraco](const platform::net::testing::RecordedRequest& pedido) {
        platform::net::testing::ScriptedResponse resposta;
        resposta.contentType = "text/plain; charset=utf-8";
        auto estado = fraco.lock();
        if (!estado)
            return resposta;
        std::lock_guard trava(estado->mutex);
        const std::string chave = pedido.QueryField("ChaveNota").value_or("");
        estado->chaves.push_back(chave);
        if (!estado->ContaValida(pedido)) {
            resposta.body = estado->Excecao("EspdManAPIWebException", "Usuário ou senha inválidos");
            return resposta;
        }
        const auto documento = estado->documentos.find(chave);
        resposta.body = documento != estado->documentos.end()
                            ? documento->second
                            : estado->Excecao("EspdManNFeHandleNotFoundException", "XML não encontrado");
        return resposta;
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
        if (!estado->ContaValida(pedido))
            resposta.body = estado->Excecao("EspdManAPIWebException", "Usuário ou senha inválidos");
        else if (estado->documentos.find(chave) == estado->documentos.end())
            resposta.body = estado->Excecao("EspdManImpressaoException", "Documento " + chave + " não encontrado");
        else
            resposta.body = estado->servidor.Url("/ManagerAPIWeb/nfe/danfe?ChaveNota=" + platform::net::UrlEncode(chave));
        return resposta;
    });
    estado_->servidor.Route("GET", "/ManagerAPIWeb/nfe/danfe", [](const platform::net::testing::RecordedRequest& pedido) {
        return platform::net::testing::ScriptedResponse{
            200, {}, PdfDeTeste("DANFE " + pedido.QueryField("ChaveNota").value_or("")), "application/pdf"};
    });
}

FakeManagerXmlFornecedor::~FakeManagerXmlFornecedor() = default;

int FakeManagerXmlFornecedor::Porta() const
{
    return estado_->servidor.port();
}

void FakeManagerXmlFornecedor::Documento(const std::string& chave, const std::string& resposta)
{
    std::lock_guard trava(estado_->mutex);
    estado_->documentos[chave] = resposta;
}

std::vector<std::string> FakeManagerXmlFornecedor::Chaves() const
{
    std::lock_guard trava(estado_->mutex);
    return estado_->chaves;
}

}
