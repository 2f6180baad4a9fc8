#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The traceability service of our own on 127.0.0.1: LeitorCarnesWS.xml over document-style SOAP
// behind HTTP Basic authentication, answering in the namespace of the request. It answers "OK" unless a scripted answer comes first: a text,
// a SOAP fault or an HTTP status without envelope.
namespace integrations::testing {

struct ChamadaSafeTrace {
    std::string metodo;
    bool autenticada = false;
    std::string acao;
    std::string xml;
    std::string codigoEmpresa;
    bool senhaConfere = false;
};

struct RespostaSafeTrace {
    enum class Tipo { Texto, Falha, Status };
    Tipo tipo = Tipo::Texto;
    std::string texto;
    int status = 200;
};

class FakeSafeTrace {
public:
    static constexpr const char* kCaminho = "/safetrace/LeitorCarnesWS";

    FakeSafeTrace(std::string usuario, std::string senha);

    std::string Url() const { return servidor_.Url(kCaminho); }
    void Responde(RespostaSafeTrace resposta);
    std::vector<ChamadaSafeTrace> Chamadas() const;

private:
    platform::net::testing::ScriptedResponse Atende(const platform::net::testing::RecordedRequest& pedido);

    std::string usuario_, senha_;
    mutable std::mutex mutex_;
    std::deque<RespostaSafeTrace> respostas_;
    std::vector<ChamadaSafeTrace> chamadas_;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
