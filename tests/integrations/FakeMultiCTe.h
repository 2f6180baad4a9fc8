#pragma once

// A loopback fake of the freight platform's services "Cargas.svc", "NFe.svc", "CTe.svc" and
// "MDFe.svc" as the Multi CT-e window calls them: answers scripted per operation, in order (the last one repeats), calls recorded.
// A call without the platform's token in its header, or not a SOAP 1.2 call of the service's own operation, is
// refused before any scripted answer.

#include "platform/net/soap/testing/FakeSoapServer.h"
#include "platform/net/testing/LoopbackHttpServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace integrations::testing {

using platform::net::soap::testing::SoapAnswer;

struct ChamadaMultiCTe {
    std::string operacao{};
    std::string corpo{};
};

class FakeMultiCTe {
public:
    FakeMultiCTe();

    // The API row's URL: the services answer below it.
    std::string Url() const { return server_.BaseUrl(); }

    // A new script starts again from its first answer.
    void Respostas(const std::string& operacao, std::vector<SoapAnswer> respostas);
    std::vector<ChamadaMultiCTe> Chamadas(const std::string& operacao = {}) const;

    // The demo's platform: every load accepted, waiting for its NF-e, and cancelled when asked; every
    // NF-e accepted and linked, and the CT-e and MDF-e of the demo's load 92400 issued.
    void RespostasDemo();

    static SoapAnswer Protocolos(int codigo, int carga, int pedido, const std::string& mensagem = {});
    static SoapAnswer Codigo(const std::string& operacao, int codigo, const std::string& mensagem = {});
    static SoapAnswer Situacao(const std::string& situacao);
    // The NF-e service's upload answer: its code and the token of the XML. Whatever the script, an upload whose
    // XML is not an authorised NF-e the national schema takes, under its own key, is refused (XmlRecusado).
    static SoapAnswer Token(int codigo, const std::string& token);
    static SoapAnswer XmlRecusado(const std::string& motivo);
    // The CT-e and MDF-e services' retrievals (FakeMultiCTeDocumentos.cpp).
    struct CTe {
        int numero;
        std::vector<int> pedidos;
        std::string situacao = "Autorizada";
        std::string dataEmissao = "16/12/2026 14:30:00";
        std::string pdf = PdfBase64();
        std::string xml = "<cteProc/>";
        // Empty: a key made of the number.
        std::string chave{};
    };
    struct MDFe {
        int numero;
        std::string status = "Autorizado";
        std::string dataEmissao = "16/12/2026 15:00:00";
        std::string pdf = PdfBase64();
    };
    static SoapAnswer CTes(int codigo, const std::vector<CTe>& ctes, int total);
    static SoapAnswer MDFes(int codigo, const std::vector<MDFe>& mdfes);
    // The demo's CT-e 3.00 of an order: the demo carrier's freight for the demo company, issued at that ISO
    // date and time, and its access key of that year and month ("yymm").
    static std::string ChaveCTeDemo(int numero, const std::string& anoMes);
    static std::string CTeDemo(int numero, const std::string& emissao);
    // A valid PDF of one page, and it in Base64.
    static std::string PdfDeUmaPagina();
    static std::string PdfBase64();

    static SoapAnswer Cancelamento(const std::string& situacao, const std::string& data,
                                   const std::string& rejeicao = {});

private:
    platform::net::testing::LoopbackHttpServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<SoapAnswer>> respostas_;
    std::map<std::string, std::size_t> servidas_;
    std::vector<ChamadaMultiCTe> chamadas_;
};

}
