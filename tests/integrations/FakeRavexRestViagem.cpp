/*
 * Plays the life of a trip, where each accepted creation opens the routes of the next level: trip,
 * deliveries, notes, items. The trip's POST goes through ViagemEnviada to RotasViagem, and from
 * there Criado numbers each new record and calls back to register what hangs below it. Handlers
 * share viagens_, pontos_, entregasEnviadas_ and the counters under mutex_, which is released
 * before routes are registered or callbacks run. ViagemFaturada has to set the stops before the
 * trip is sent, since RotasViagem copies them at that moment.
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

// Replaces the first occurrence of the marker only, and returns the template unchanged when the
// marker is absent.
std::string Troca(std::string Molde, const std::string& Marcador, const std::string& Valor)
{
    const auto onde = Molde.find(Marcador);
    if (onde != std::string::npos)
        Molde.replace(onde, Marcador.size(), Valor);
    return Molde;
}

// Gives an empty string when the body is not an object or lacks the member, so callers can compare
// the result without a separate check.
std::string Campo(const std::string& Corpo, const char* Nome)
{
    const Json objeto = platform::net::ParseJson(Corpo);
    return objeto.is_object() && objeto.contains(Nome) ? platform::net::JsonScalarText(objeto[Nome]) : std::string();
}

std::string CaminhoEntrega(const char* Molde, const std::string& Viagem, const std::string& Entrega)
{
    return Troca(Troca(Molde, ":id_viagem_monitoramento", Viagem), ":id_entrega_monitoramento", Entrega);
}

}

void FakeRavexRest::ViagemFaturada(const std::string& identificador, const std::vector<std::string>& pontos)
{
    {
        std::lock_guard lock(mutex_);
        // Replaces the stops of an earlier call. Routes already registered for a trip keep the
        // stops they were built with.
        pontos_ = pontos;
    }
    const std::string busca = std::string(kViagemIdentificador) + identificador;
    servidor_.Route("GET", busca, [this, busca, identificador](const RecordedRequest& pedido) {
        std::string viagem;
        {
            std::lock_guard lock(mutex_);
            // Looked up on each request, so the same route changes from not found to found once
            // ViagemEnviada has stored the trip.
            const auto achada = viagens_.find(identificador);
            if (achada != viagens_.end())
                viagem = achada->second;
        }
        // A caller without authorization is not told that the trip is missing; it falls through to
        // Planejado with an empty id.
        if (viagem.empty() && Autorizado(pedido))
            return Resposta(200, Json{{"success", false}, {"message", "Viagem não encontrada"}});
        return Planejado(pedido, busca, viagem);
    });
    servidor_.Route("POST", kViagem, [this](const RecordedRequest& pedido) {
        const std::string identificador = Campo(pedido.body, "identificador");
        const std::string viagem = "7001";
        ScriptedResponse resposta = Planejado(pedido, kViagem, viagem);
        // A refused or scripted failure leaves viagens_ alone, so the search goes on answering
        // that the trip does not exist.
        if (resposta.status == 200)
            ViagemEnviada(identificador, viagem);
        return resposta;
    });
}

void FakeRavexRest::ViagemEnviada(const std::string& identificador, const std::string& viagem)
{
    {
        std::lock_guard lock(mutex_);
        viagens_[identificador] = viagem;
    }
    RotasViagem(viagem);
}

// Numbers a new record in two steps, so that a failed attempt uses up no id. With proximo at 8301,
// an answer of 200 whose data is "8301" moves it to 8302 and calls criado("8301"); a scripted 500
// leaves 8301 for the next attempt.
ScriptedResponse FakeRavexRest::Criado(const RecordedRequest& pedido, const std::string& caminho, int& proximo,
                                       const std::function<void(const std::string&)>& criado)
{
    std::string id;
    {
        std::lock_guard lock(mutex_);
        id = std::to_string(proximo);
    }
    ScriptedResponse resposta = Planejado(pedido, caminho, id);
    // An answer scripted in its place creates nothing.
    if (resposta.status != 200 || Campo(resposta.body, "data") != id)
        return resposta;
    {
        std::lock_guard lock(mutex_);
        ++proximo;
    }
    // Runs without the lock, because callbacks such as the delivery's take mutex_ themselves. The
    // routes it adds are in place before the answer carrying the id is returned.
    criado(id);
    return resposta;
}

void FakeRavexRest::RotasViagem(const std::string& viagem)
{
    std::vector<std::string> pontos;
    {
        std::lock_guard lock(mutex_);
        pontos = pontos_;
    }
    for (const std::string& ponto : pontos) {
        const std::string caminho =
            Troca(Troca(kLocalizaEntrega, ":id_viagem_monitoramento", viagem), ":id_integracao_ravex_pedido", ponto);
        servidor_.Route("GET", caminho, [this, caminho, viagem, ponto](const RecordedRequest& pedido) {
            bool enviada;
            {
                std::lock_guard lock(mutex_);
                // The key joins trip and stop, as in "7001/55". It is inserted when a delivery for
                // that stop is accepted, so this search fails before the POST and succeeds after
                // it.
                enviada = entregasEnviadas_.count(viagem + "/" + ponto) > 0;
            }
            if (!enviada && Autorizado(pedido))
                return Resposta(200, Json{{"success", false}, {"message", "Entrega não encontrada"}});
            return Planejado(pedido, caminho, ponto);
        });
    }
    const std::string entregas = Troca(kEntregas, ":id_viagem_monitoramento", viagem);
    servidor_.Route("POST", entregas, [this, entregas, viagem](const RecordedRequest& pedido) {
        const std::string ponto = Campo(pedido.body, "pontoReferenciaId");
        // The counter is a member passed by reference, so deliveries of different trips draw from
        // one sequence.
        return Criado(pedido, entregas, proximaEntrega_, [this, viagem, ponto](const std::string& entrega) {
            {
                std::lock_guard lock(mutex_);
                entregasEnviadas_.insert(viagem + "/" + ponto);
            }
            RotasEntrega(viagem, entrega);
        });
    });
    const std::string cancela = Troca(kCancelaViagem, ":id_viagem_monitoramento", viagem);
    servidor_.Route("PUT", cancela, [this, cancela, viagem](const RecordedRequest& pedido) {
        return Planejado(pedido, cancela, "Viagem " + viagem + " cancelada");
    });
}

void FakeRavexRest::RotasEntrega(const std::string& viagem, const std::string& entrega)
{
    const std::string notas = CaminhoEntrega(kNotas, viagem, entrega);
    servidor_.Route("POST", notas, [this, notas, viagem, entrega](const RecordedRequest& pedido) {
        return Criado(pedido, notas, proximaNota_,
                      [this, viagem, entrega](const std::string& nota) { RotasNota(viagem, entrega, nota); });
    });
}

void FakeRavexRest::RotasNota(const std::string& viagem, const std::string& entrega, const std::string& nota)
{
    const std::string itens = Troca(CaminhoEntrega(kItensNota, viagem, entrega), ":id_integracao_monitoramento_nota", nota);
    servidor_.Route("POST", itens, [this, itens](const RecordedRequest& pedido) {
        // Nothing hangs below an item, so the callback is empty and Criado just advances the
        // counter.
        return Criado(pedido, itens, proximoItem_, [](const std::string&) {});
    });
}

}
