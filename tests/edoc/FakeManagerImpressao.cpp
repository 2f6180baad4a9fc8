/*
 * Answers print requests in two steps: Imprime either records a printer job or returns a link, and
 * Pdf serves that link by asking the NF-e or CT-e fake for the authorised XML and rendering it.
 * Scripted failures act on the first step only. Both steps and the test's readers share Estado
 * under its mutex.
 */
#include "tests/edoc/FakeManagerImpressao.h"

#include "tests/edoc/Danfe.h"

#include "platform/net/Url.h"

#include <map>
#include <mutex>

namespace edoc::testing {

namespace {

std::string Campo(const std::map<std::string, std::string>& p, const std::string& nome)
{
    const auto v = p.find(nome);
    return v == p.end() ? std::string() : v->second;
}

}

struct FakeManagerImpressao::Estado {
    std::string d;
    mutable std::mutex mutex;
    std::map<std::string, FalhaImpressao> falhas;
    std::vector<ImpressaoManager> impressos;
    std::vector<std::string> baixados;

    std::string Imprime(const std::string& tipo, const RequisicaoManager& r, int porta)
    {
        std::lock_guard lock(mutex);
        const std::string chave = Campo(r.parametros, "ChaveNota");
        const auto falha = falhas.find(chave);
        const bool pdf = Campo(r.parametros, "url") == "1" || Campo(r.parametros, "Url") == "1";
        // This failure hits printer jobs and links alike; SemEndereco matters only to links.
        if (falha != falhas.end() && falha->second == FalhaImpressao::Excecao)
            return "EXCEPTION" + d + "EspdManImpressaoException" + d + "Documento " + chave + " não encontrado";
        if (pdf) {
            // Excecao has already returned, so a failure found here is SemEndereco.
            if (falha != falhas.end())
                return {};
            // The type travels in the link because Pdf serves the three kinds of document from one
            // path.
            return "http://127.0.0.1:" + std::to_string(porta) + "/ManagerAPIWeb/impressao/pdf?tipo=" + tipo +
                   "&ChaveNota=" + platform::net::UrlEncode(chave);
        }
        impressos.push_back({tipo, chave, Campo(r.parametros, "Impressora")});
        return "OK" + d + "Documento enviado para a impressora";
    }

    // An NF-e the manager authorised prints as its DANFE, a CT-e as its DACTE; a document it holds
    // no XML of (set authorised by the test itself) as a page naming it.
    std::string Pdf(const RequisicaoManager& r, const FakeManagerEDoc& manager, const FakeManagerCTe* cte)
    {
        // Held while XmlAutorizado takes the other fake's lock, so the order is this mutex first,
        // then that one.
        std::lock_guard lock(mutex);
        const std::string chave = Campo(r.parametros, "ChaveNota");
        baixados.push_back(chave);
        const std::string tipo = Campo(r.parametros, "tipo");
        if (const std::string xml = tipo == "nfe" ? manager.XmlAutorizado(chave) : std::string(); !xml.empty())
            return DanfePdf(xml);
        if (const std::string xml = tipo == "cte" && cte ? cte->XmlAutorizado(chave) : std::string(); !xml.empty())
            return DactePdf(xml);
        // Reached by NFS-e, by a document with no authorised XML, and by a CT-e when no CT-e fake
        // was given.
        return PdfDeTeste(tipo + " " + chave);
    }
};

FakeManagerImpressao::FakeManagerImpressao(FakeManagerEDoc& manager, std::string delimitador, const FakeManagerCTe* cte)
    : estado_(std::make_shared<Estado>())
{
    estado_->d = std::move(delimitador);
    // The handlers keep Estado alive themselves but only point to manager and cte, which must
    // outlive the requests. The port is read at each request, not at registration.
    for (const char* tipo : {"nfe", "cte", "nfse"})
        manager.Rota(std::string("/ManagerAPIWeb/") + tipo + "/imprime",
                     [estado = estado_, &manager, tipo = std::string(tipo)](const RequisicaoManager& r) {
                         return estado->Imprime(tipo, r, manager.Porta());
                     });
    manager.Rota("/ManagerAPIWeb/impressao/pdf",
                 [estado = estado_, &manager, cte](const RequisicaoManager& r) { return estado->Pdf(r, manager, cte); });
    manager.ArquivoSemConta("/ManagerAPIWeb/impressao/pdf");
    manager.Rota("/ManagerAPIWeb/printmanager", [d = estado_->d](const RequisicaoManager&) {
        return "OK" + d + "Documento enviado para o gerenciador de impressão";
    });
}

void FakeManagerImpressao::RoteiroFalha(const std::string& chave, FalhaImpressao falha)
{
    std::lock_guard lock(estado_->mutex);
    estado_->falhas[chave] = falha;
}

std::vector<ImpressaoManager> FakeManagerImpressao::Impressos() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->impressos;
}

std::vector<std::string> FakeManagerImpressao::PdfsBaixados() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->baixados;
}

}
