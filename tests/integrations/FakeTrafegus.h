#pragma once

#include "platform/net/Json.h"
#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

// The trip-monitoring provider of layout "T" of our own on 127.0.0.1: HTTP Basic with one account
// and one application code in "X-App-Trafegus"; the registries of vehicles, drivers, assistants
// and carriers (search by key, send), the trip insert and its status changes. Scripted answers
// replace a path's next answers.
namespace integrations::testing {

class FakeTrafegus {
public:
    static constexpr const char* kVeiculos = "/veiculos";
    static constexpr const char* kMotoristas = "/motoristas";
    static constexpr const char* kAjudantes = "/ajudantes";
    static constexpr const char* kTransportadores = "/transportadores";
    static constexpr const char* kViagens = "/viagens";

    FakeTrafegus(std::string usuario, std::string senha, std::string aplicacao);

    std::string Url() const { return servidor_.BaseUrl(); }
    // A key that a search may ask for ("/veiculos" and a plate, say), with the code of an entity
    // already registered, or unknown until a send registers it when the code is empty. A registered
    // entity takes updates (PUT) under its key and under its code.
    void Chave(const std::string& registro, const std::string& chave, const std::string& codigo = "");
    // A trip inserted earlier, whose status may be changed.
    void Conhece(const std::string& codigo);
    void Roteiro(const std::string& caminho, std::vector<platform::net::testing::ScriptedResponse> respostas);
    std::vector<platform::net::testing::RecordedRequest> Pedidos() const { return servidor_.Requests(); }
    // The trips inserted, by code, and the status each was last given.
    std::map<std::string, int> Viagens() const;

private:
    using Resposta = platform::net::testing::ScriptedResponse;
    using Pedido = platform::net::testing::RecordedRequest;

    Resposta Busca(const std::string& registro, const std::string& chave);
    Resposta Envio(const std::string& registro, const Pedido& pedido);
    Resposta Atualizacao(const std::string& registro, const std::string& codigo, const Pedido& pedido);
    Resposta Viagem(const Pedido& pedido);
    Resposta Status(const std::string& codigo, const Pedido& pedido);
    bool Autorizado(const Pedido& pedido) const;
    void Responde(const std::string& metodo, const std::string& caminho,
                  std::function<Resposta(const Pedido&)> resposta);

    std::string usuario_, senha_, aplicacao_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Resposta>> roteiros_;
    // Per registry, the code of each key ("" while unknown).
    std::map<std::string, std::map<std::string, std::string>> cadastros_;
    std::map<std::string, int> viagens_;
    int proximo_ = 7000;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
