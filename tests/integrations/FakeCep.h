#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The postal-code service of our own on 127.0.0.1: IZVQCep over RPC/encoded SOAP, answering the
// addresses it was given; a wrong authentication text gets a fault.
namespace integrations::testing {

struct EnderecoCep {
    std::string cod_munic;
    std::string cep;  // eight digits
    std::string endereco;
    std::string uf;
    std::string nome_munic;
    std::string bairro;
};

// A call as the fake keeps it: the operation and its search values, never the authentication text.
struct ChamadaCep {
    std::string operacao;
    std::string cep;
    std::string endereco;
    std::string uf;
    int limit = 0;
    std::string info;
    bool autenticada = false;
};

class FakeCep {
public:
    explicit FakeCep(std::string hashAut);

    // "http://127.0.0.1:<port>", the deployment's [cep] servidor.
    std::string Servidor() const { return servidor_.BaseUrl(); }
    void Endereco(EnderecoCep endereco);
    // The body answered to each call the service takes, in place of its answer (a text that is no SOAP), until reset.
    void RespostaBruta(std::optional<std::string> corpo);
    std::vector<ChamadaCep> Chamadas() const;

private:
    platform::net::testing::ScriptedResponse Responde(const platform::net::testing::RecordedRequest& pedido);

    std::string hashAut_;
    mutable std::mutex mutex_;
    std::vector<EnderecoCep> enderecos_;
    std::optional<std::string> bruta_;
    std::vector<ChamadaCep> chamadas_;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
