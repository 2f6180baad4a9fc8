#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include "platform/net/Json.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The REST login of the trip-monitoring provider of layout "X" of our own on 127.0.0.1: a form
// login with the password grant that hands out bearer tokens. Scripted answers replace its next ones.
// Its route planner answers, to a bearer it handed out, the routes it was given, their items and
// the cancel of a planner return.
namespace integrations::testing {

class FakeRavexRest {
public:
    static constexpr const char* kLogin = "/token";

    static constexpr const char* kRotas = "/api/roteirizacao/rotas";
    static constexpr const char* kItens = "/api/roteirizacao/rotas/:id_rota/itens";
    static constexpr const char* kCancelaRota = "/api/roteirizacao/:roteiro_integracao_ravex/cancelar";
    static constexpr const char* kCancelaPedido = "/api/roteirizacao/:roteiro_integracao_ravex/pedidos/cancelar";

    FakeRavexRest(std::string usuario, std::string senha);

    // A planned route with its plate, distance and items ("numero" and "ordemCarregamento" objects).
    void Rota(const std::string& id, const std::string& placa, double metros, const platform::net::Json& pedidos);
    // An answer of its own for a planner path in place of the planned one.
    void Responde(const std::string& metodo, const std::string& caminho,
                  platform::net::testing::ScriptedResponse resposta);
    void Desfaz(const std::string& metodo, const std::string& caminho);
    void Cancelavel(const std::string& idRetorno);

    std::string Url() const { return servidor_.BaseUrl(); }
    void Roteiro(std::vector<platform::net::testing::ScriptedResponse> respostas);
    std::vector<platform::net::testing::RecordedRequest> Pedidos() const { return servidor_.Requests(); }
    int Logins() const;
    bool Autorizado(const platform::net::testing::RecordedRequest& pedido) const;

private:
    platform::net::testing::ScriptedResponse Login(const platform::net::testing::RecordedRequest& pedido);

    platform::net::testing::ScriptedResponse Planejado(const platform::net::testing::RecordedRequest& pedido,
                                                       const std::string& caminho, const platform::net::Json& dados);

    std::string usuario_, senha_;
    platform::net::Json rotas_ = platform::net::Json::array();
    std::map<std::string, platform::net::testing::ScriptedResponse> proprias_;
    mutable std::mutex mutex_;
    std::deque<platform::net::testing::ScriptedResponse> roteiro_;
    std::set<std::string> tokens_;
    int logins_ = 0;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
