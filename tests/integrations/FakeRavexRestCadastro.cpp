/*
 * Sets up the loopback server's routes for master data: creations that hand out numbered ids,
 * lookups answered from maps the caller supplies, and updates that echo the id in the path.
 * Cadastro wires the fixed set, while Transportadora and Alteravel add one route per call.
 * Creations keep their counters in proximos_, under mutex_, and leave the answer to Criado.
 */
#include "tests/integrations/FakeRavexRest.h"

namespace integrations::testing {

using platform::net::Json;
using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace {

ScriptedResponse Resposta(int status, const Json& corpo)
{
    return {status, {}, platform::net::ToJsonText(corpo), "application/json"};
}

// The path of a resource, without its query.
std::string Caminho(const std::string& Recurso)
{
    return Recurso.substr(0, Recurso.find('?'));
}

}

void FakeRavexRest::Cria(const std::string& caminho, int primeiro,
                         const std::function<void(const std::string&)>& criado)
{
    {
        std::lock_guard lock(mutex_);
        // emplace keeps an existing counter, so registering a path again continues its numbering
        // instead of going back to primeiro.
        proximos_.emplace(caminho, primeiro);
    }
    servidor_.Route("POST", caminho, [this, caminho, criado](const RecordedRequest& pedido) {
        int* proximo;
        {
            std::lock_guard lock(mutex_);
            // The pointer outlives the lock because std::map elements stay in place when others
            // are inserted. Criado takes the mutex itself before reading through it.
            proximo = &proximos_[caminho];
        }
        return Criado(pedido, caminho, *proximo, criado);
    });
}

void FakeRavexRest::Busca(const std::string& caminho, const std::map<std::string, std::string>& achados,
                          const std::function<std::string(const RecordedRequest&)>& chave)
{
    servidor_.Route("GET", caminho, [this, caminho, achados, chave](const RecordedRequest& pedido) {
        if (!Autorizado(pedido))
            return Planejado(pedido, caminho, "");
        const auto achado = achados.find(chave(pedido));
        if (achado == achados.end())
            return Resposta(200, Json{{"success", false}, {"message", "Registro não encontrado"}});
        return Resposta(200, Json{{"success", true}, {"data", Json{{"id", achado->second}}}});
    });
}

void FakeRavexRest::Cadastro(const std::map<std::string, std::string>& estados,
                             const std::map<std::string, std::string>& cidades)
{
    const auto nada = [](const std::string&) {};
    Cria(kGrupo, 8001, nada);
    Cria(kPonto, 8101, nada);
    Cria(kProduto, 8201, nada);
    Cria(kTipoVeiculo, 8501, nada);
    Cria(kVeiculo, 8601, nada);
    Cria(kPedido, 8301, [this](const std::string& id) {
        std::string itens = kItensPedido;
        itens.replace(itens.find(":id_pedido"), 10, id);
        // Gives the order's items a block of ten ids: order 8301 starts at 8401 and order 8302 at
        // 8411, so an eleventh item would run into the next block.
        Cria(itens, 8401 + (std::stoi(id) - 8301) * 10, [](const std::string&) {});
    });
    Busca(Caminho(kEstado), estados, [](const RecordedRequest& p) {
        return p.QueryField("pais").value_or("") == "Brasil" ? p.QueryField("sigla").value_or("") : std::string();
    });
    Busca(Caminho(kCidade), cidades, [](const RecordedRequest& p) {
        // With estadoId=3 and nome=Santos the key is "3/Santos", so cidades must be keyed that
        // way.
        return p.QueryField("estadoId").value_or("") + "/" + p.QueryField("nome").value_or("");
    });
}

void FakeRavexRest::Transportadora(const std::string& cnpj, const std::string& id)
{
    std::map<std::string, std::string> achada;
    // An empty id leaves the map empty, so the constant key finds nothing and the lookup answers
    // success false.
    if (!id.empty())
        achada[""] = id;
    Busca(kTransportadora + cnpj, achada, [](const RecordedRequest&) { return std::string(); });
}

void FakeRavexRest::Alteravel(const std::string& caminho)
{
    const std::string id = caminho.substr(caminho.rfind('/') + 1);
    servidor_.Route("PUT", caminho, [this, id](const RecordedRequest& pedido) {
        if (!Autorizado(pedido))
            return Resposta(401, Json{{"message", "Authorization has been denied for this request."}});
        return Resposta(200, Json{{"success", true}, {"id", id}, {"data", id}});
    });
}

}
