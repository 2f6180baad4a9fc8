#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include "platform/net/Json.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The REST login of the trip-monitoring provider of layout "X" of our own on 127.0.0.1: a form
// login with the password grant that hands out bearer tokens. Scripted answers replace its next answers
// to logins it takes (a form body with the grant and the account); any other login is refused first.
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

    // The invoiced trip: its lookup by identifier (the manifest number appended), its send, the
    // deliveries of a trip, the invoices of a delivery, the items of an invoice and the trip's cancel.
    static constexpr const char* kViagemIdentificador = "/api/viagemfaturada/identificador/";
    static constexpr const char* kViagem = "/api/viagemfaturada";
    static constexpr const char* kLocalizaEntrega =
        "/api/viagemfaturada/:id_viagem_monitoramento/entregas/pontoreferencia/:id_integracao_ravex_pedido";
    static constexpr const char* kEntregas = "/api/viagemfaturada/:id_viagem_monitoramento/entregas";
    static constexpr const char* kNotas =
        "/api/viagemfaturada/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notasfiscais";
    static constexpr const char* kItensNota = "/api/viagemfaturada/:id_viagem_monitoramento/entregas/"
                                              ":id_entrega_monitoramento/notasfiscais/:id_integracao_monitoramento_nota/itens";
    static constexpr const char* kCancelaViagem = "/api/viagemfaturada/:id_viagem_monitoramento/cancelar";

    // The order and cargo registry: states and cities found by their query fields, carriers by the
    // CNPJ appended; the sends answer new ids, an order's items under the id its order received.
    static constexpr const char* kGrupo = "/api/gruporeferencia";
    static constexpr const char* kEstado = "/api/estados?sigla=:sigla&pais=:pais";
    static constexpr const char* kCidade = "/api/cidades?estadoId=:estadoId&nome=:nome";
    static constexpr const char* kPonto = "/api/pontoreferencia";
    static constexpr const char* kProduto = "/api/produtos";
    static constexpr const char* kPedido = "/api/pedidos";
    static constexpr const char* kItensPedido = "/api/pedidos/:id_pedido/itens";
    static constexpr const char* kTipoVeiculo = "/api/tiposveiculo";
    static constexpr const char* kTransportadora = "/api/transportadoras/cnpj/";
    static constexpr const char* kVeiculo = "/api/veiculos";

    FakeRavexRest(std::string usuario, std::string senha);

    // Takes the registry: states by abbreviation and cities by state id and name ("12/DOURADOS"),
    // each with its id. New ids: groups from 8001, points 8101, products 8201, orders 8301, order
    // items 8401 (8411 for the second order, and so on), vehicle types 8501, vehicles 8601.
    void Cadastro(const std::map<std::string, std::string>& estados, const std::map<std::string, std::string>& cidades);
    // The carrier of that CNPJ with its id; without id, a carrier it does not know.
    void Transportadora(const std::string& cnpj, const std::string& id);
    // The update of a registered object at that path answers its id.
    void Alteravel(const std::string& caminho);

    // Takes the invoiced trip of that manifest, its deliveries at those reference points: each send
    // answers a new id (trip 7001, deliveries from 7101, invoices from 7201, items from 7301), and a
    // lookup finds what was sent.
    void ViagemFaturada(const std::string& identificador, const std::vector<std::string>& pontos);
    // The ids already given, as the manifest's rows hold them before a resend.
    void ViagemEnviada(const std::string& identificador, const std::string& viagem);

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

    platform::net::testing::ScriptedResponse Criado(const platform::net::testing::RecordedRequest& pedido,
                                                    const std::string& caminho, int& proximo,
                                                    const std::function<void(const std::string&)>& criado);
    void RotasViagem(const std::string& viagem);
    void RotasEntrega(const std::string& viagem, const std::string& entrega);
    void RotasNota(const std::string& viagem, const std::string& entrega, const std::string& nota);
    void Cria(const std::string& caminho, int primeiro, const std::function<void(const std::string&)>& criado);
    void Busca(const std::string& caminho, const std::map<std::string, std::string>& achados,
               const std::function<std::string(const platform::net::testing::RecordedRequest&)>& chave);

    std::string usuario_, senha_;
    std::vector<std::string> pontos_;
    std::map<std::string, std::string> viagens_;   // identifier -> trip id
    std::set<std::string> entregasEnviadas_;      // trip id + "/" + reference point
    int proximaEntrega_ = 7101, proximaNota_ = 7201, proximoItem_ = 7301;
    std::map<std::string, int> proximos_;  // registry path -> its next id
    platform::net::Json rotas_ = platform::net::Json::array();
    std::map<std::string, platform::net::testing::ScriptedResponse> proprias_;
    mutable std::mutex mutex_;
    std::deque<platform::net::testing::ScriptedResponse> roteiro_;
    std::set<std::string> tokens_;
    int logins_ = 0;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
