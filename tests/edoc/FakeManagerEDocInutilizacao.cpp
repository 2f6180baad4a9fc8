/*
 * Answers number disabling for NF-e and NFS-e through one shared Estado: both routes lead to
 * Trata, which prefers the scripted answer to the granted one, and the test reads back the paths.
 */
#include "tests/edoc/FakeManagerEDocInutilizacao.h"

#include <mutex>

namespace edoc::testing {

struct FakeManagerInutilizacao::Estado {
    mutable std::mutex mutex;
    std::string resposta;
    std::vector<std::string> caminhos;

    std::string Trata(const RequisicaoManager& r)
    {
        std::lock_guard lock(mutex);
        // Recorded before the account check, so refused requests are listed too.
        caminhos.push_back(r.caminho);
        if (!r.contaValida)
            return "EXCEPTION,EspdManAPIWebException,Usuário ou senha inválidos";
        if (!resposta.empty())
            return resposta;
        // NFIni 15 gives 135260000015|102| and the text; without NFIni the protocol is just the
        // fixed part.
        const auto inicial = r.parametros.find("NFIni");
        return "1352600000" + (inicial == r.parametros.end() ? std::string() : inicial->second) +
               "|102|OK,Inutilização de número homologado";
    }
};

FakeManagerInutilizacao::FakeManagerInutilizacao(FakeManagerEDoc& manager) : estado_(std::make_shared<Estado>())
{
    for (const char* caminho : {"/ManagerAPIWeb/nfe/inutiliza", "/ManagerAPIWeb/nfse/inutiliza"})
        manager.Rota(caminho, [estado = estado_](const RequisicaoManager& r) { return estado->Trata(r); });
}

void FakeManagerInutilizacao::Resposta(const std::string& resposta)
{
    std::lock_guard lock(estado_->mutex);
    estado_->resposta = resposta;
}

std::vector<std::string> FakeManagerInutilizacao::Caminhos() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->caminhos;
}

}
