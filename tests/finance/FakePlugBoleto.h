#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace finance::testing {

// The boleto registration service of our own, on 127.0.0.1: registration, consult, print
// request on one server and the rendered PDFs' download on another, as the service has them.
// Answers the service's account only (its three headers), refuses a slip without its account
// number as a failure of the batch, and records every request.
class FakePlugBoleto {
public:
    FakePlugBoleto(std::string CnpjSoftwareHouse, std::string Token, std::string CnpjCedente);
    ~FakePlugBoleto();

    std::string UrlApi() const { return api_.BaseUrl(); }
    std::string UrlImpressao() const { return impressao_.BaseUrl(); }

    // The next registrations answer this instead of registering (status and body as given).
    void ProximaInclusao(platform::net::testing::ScriptedResponse Resposta);
    // A registered slip in that situation; "FALHA" makes its print request fail with the motive.
    void Situacao(const std::string& Id, const std::string& Situacao, const std::string& Motivo = {});
    // The download of the next protocol answers "not yet" this many times first.
    void DownloadsPendentes(int Vezes) { pendentes_ = Vezes; }
    // The download gives this body in place of the PDF.
    void ConteudoDownload(std::string Corpo) { conteudo_ = std::move(Corpo); }

    std::vector<platform::net::testing::RecordedRequest> Requisicoes() const;
    // The ids registered so far, in order.
    std::vector<std::string> Registrados() const;

private:
    platform::net::testing::ScriptedResponse Inclui(const platform::net::testing::RecordedRequest& R);
    platform::net::testing::ScriptedResponse Consulta(const platform::net::testing::RecordedRequest& R);
    platform::net::testing::ScriptedResponse Imprime(const platform::net::testing::RecordedRequest& R);
    bool Autorizado(const platform::net::testing::RecordedRequest& R) const;

    std::string cnpjSh_, token_, cnpjCedente_;
    platform::net::testing::LoopbackHttpServer api_;
    platform::net::testing::LoopbackHttpServer impressao_;
    mutable std::mutex mutex_;
    std::deque<platform::net::testing::ScriptedResponse> inclusoes_;
    struct Boleto {
        std::string nossoNumero, situacao = "REGISTRADO", motivo;
    };
    std::map<std::string, Boleto> boletos_;
    std::vector<std::string> ordem_;
    int protocolos_ = 0;
    int pendentes_ = 0;
    std::string conteudo_;
};

// A one-page PDF whose page reads the lines.
std::string PdfSimples(const std::vector<std::string>& Linhas);

}
