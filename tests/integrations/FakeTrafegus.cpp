/*
 * Imitates a JSON registry and trip service, keeping registered codes in cadastros_ and trip
 * statuses in viagens_. Routes pass through Responde, which checks credentials and content type
 * and gives any scripted answer before calling the real handler. The constructor opens the POST
 * routes; Envio, Viagem, Chave and Conhece then add the routes of the records they make known.
 * Handlers take mutex_ for themselves, so it must be free whenever one is called or a method that
 * locks it is used.
 */
#include "tests/integrations/FakeTrafegus.h"

#include "platform/net/Base64.h"

namespace integrations::testing {

using platform::net::Json;
using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace {

ScriptedResponse Corpo(int status, const Json& corpo)
{
    return {status, {}, platform::net::ToJsonText(corpo), "application/json"};
}

// The entity a registry's send wraps, the key member of its object and the code member it answers.
struct Registro {
    const char* caminho;
    const char* entidade;
    const char* chave;
    const char* codigo;
};
// Drives both the POST routes made by the constructor and the checks in Envio and Atualizacao. The
// member that answers an update is chosen in Atualizacao, not here.
const Registro kRegistros[] = {
    {FakeTrafegus::kVeiculos, "veiculo", "placa", "codigo_veiculo"},
    {FakeTrafegus::kMotoristas, "motorista", "cpf_motorista", "codigo_motorista"},
    {FakeTrafegus::kAjudantes, "ajudante", "cpf_ajudante", "codigo_embarcador"},
    {FakeTrafegus::kTransportadores, "transportador", "documento_transportador", "codigo_transportador"},
};

const Registro& RegistroDe(const std::string& caminho)
{
    for (const auto& r : kRegistros)
        if (caminho == r.caminho)
            return r;
    throw std::invalid_argument("no Trafegus registry " + caminho);
}

// Malformed JSON and valid JSON that is not an object, such as an array, both give nullopt, so
// handlers have a single case to refuse.
std::optional<Json> Objeto(const std::string& corpo)
{
    try {
        Json json = platform::net::ParseJson(corpo);
        if (json.is_object())
            return json;
    } catch (const platform::net::JsonError&) {
    }
    return std::nullopt;
}

// "2025-01-31T08:00:00.000Z" or with an offset, "2025-01-31T08:00:00.000-03:00"
bool DataHora(const Json& valor)
{
    // A value that is not a string becomes empty and fails the size test, which also guards the
    // index reads that follow.
    const std::string texto = valor.is_string() ? valor.get<std::string>() : "";
    const bool data = texto.size() >= 24 && texto[4] == '-' && texto[10] == 'T' && texto[19] == '.';
    const bool utc = texto.size() == 24 && texto.back() == 'Z';
    // The date, time and milliseconds fill positions 0 to 22, so the sign of "-03:00" sits at 23,
    // its colon at 26, and the length is 29. Separators and length are what is tested; month 13
    // would pass.
    const bool fuso = texto.size() == 29 && (texto[23] == '+' || texto[23] == '-') && texto[26] == ':';
    return data && (utc || fuso);
}

}

FakeTrafegus::FakeTrafegus(std::string usuario, std::string senha, std::string aplicacao)
    : usuario_(std::move(usuario)), senha_(std::move(senha)), aplicacao_(std::move(aplicacao))
{
    for (const auto& r : kRegistros) {
        const std::string caminho = r.caminho;
        Responde("POST", caminho, [this, caminho](const RecordedRequest& p) { return Envio(caminho, p); });
    }
    Responde("POST", kViagens, [this](const RecordedRequest& p) { return Viagem(p); });
}

// Wraps a handler in the checks common to the service, in this order: account and application
// (401), content type for methods other than GET (415), scripted answer, handler. A refused call
// therefore uses up no scripted answer.
void FakeTrafegus::Responde(const std::string& metodo, const std::string& caminho,
                            std::function<ScriptedResponse(const RecordedRequest&)> resposta)
{
    servidor_.Route(metodo, caminho, [this, caminho, resposta](const RecordedRequest& pedido) {
        // Every call, scripted or not, needs the account and the application code.
        if (!Autorizado(pedido))
            return Corpo(401, Json{{"error", "Acesso negado"}});
        // A body it reads is JSON, sent as application/json.
        if (pedido.method != "GET" && pedido.Header("Content-Type").value_or("").rfind("application/json", 0) != 0)
            return Corpo(415, Json{{"error", "Unsupported Media Type"}});
        {
            std::lock_guard lock(mutex_);
            // The queue belongs to the path and not to the method, so a GET and a PUT on one path
            // take from the same script.
            if (auto& fila = roteiros_[caminho]; !fila.empty()) {
                ScriptedResponse roteirizada = fila.front();
                fila.pop_front();
                return roteirizada;
            }
        }
        // Called after the lock is released, because the handlers lock mutex_ themselves.
        return resposta(pedido);
    });
}

void FakeTrafegus::Chave(const std::string& registro, const std::string& chave, const std::string& codigo)
{
    // Called for its exception: an unknown registry throws here, before any state or route
    // changes.
    RegistroDe(registro);
    {
        std::lock_guard lock(mutex_);
        cadastros_[registro][chave] = codigo;
    }
    Responde("GET", registro + "/" + chave, [this, registro, chave](const RecordedRequest&) { return Busca(registro, chave); });
    // An empty code stands for a key the registry does not hold: its GET answers not found and no
    // update route is opened.
    if (codigo.empty())
        return;
    // An update may name the record by key or by code. With key "ABC1234" and code "77", both
    // "/ABC1234" and "/77" under the registry reach the same handler.
    for (const std::string& caminho : {registro + "/" + chave, registro + "/" + codigo})
        Responde("PUT", caminho,
                 [this, registro, codigo](const RecordedRequest& p) { return Atualizacao(registro, codigo, p); });
}

void FakeTrafegus::Conhece(const std::string& codigo)
{
    {
        std::lock_guard lock(mutex_);
        // Zero means that no status has been sent yet, since Status accepts just 1 and 2. Calling
        // this again for a known trip sets it back to 0.
        viagens_[codigo] = 0;
    }
    Responde("PUT", std::string(kViagens) + "/" + codigo + "/status",
             [this, codigo](const RecordedRequest& p) { return Status(codigo, p); });
}

void FakeTrafegus::Roteiro(const std::string& caminho, std::vector<ScriptedResponse> respostas)
{
    std::lock_guard lock(mutex_);
    // Replaces whatever was still queued for the path, so an empty vector clears the script.
    roteiros_[caminho].assign(respostas.begin(), respostas.end());
}

std::map<std::string, int> FakeTrafegus::Viagens() const
{
    std::lock_guard lock(mutex_);
    return viagens_;
}

bool FakeTrafegus::Autorizado(const RecordedRequest& pedido) const
{
    return pedido.Header("Authorization").value_or("") ==
               "Basic " + platform::net::Base64Encode(usuario_ + ":" + senha_) &&
           pedido.Header("X-App-Trafegus").value_or("") == aplicacao_;
}

ScriptedResponse FakeTrafegus::Busca(const std::string& registro, const std::string& chave)
{
    std::lock_guard lock(mutex_);
    // Read at request time, so a code changed by a later Chave or Envio shows up through the route
    // already registered. An unknown key yields an empty code and the not-found answer.
    const std::string codigo = cadastros_[registro][chave];
    if (codigo.empty())
        return Corpo(200, Json{{"mensagem", "Registro não encontrado"}});
    return Corpo(200, Json{{"codigo", codigo}, {"chave", chave}});
}

ScriptedResponse FakeTrafegus::Envio(const std::string& registro, const RecordedRequest& pedido)
{
    const Registro& r = RegistroDe(registro);
    const auto corpo = Objeto(pedido.body);
    // Expects the entity's name around an array of exactly one object, as in
    // {"veiculo":[{"placa":"ABC1234"}]}. Any other shape is a 400.
    if (!corpo || !corpo->contains(r.entidade) || !(*corpo)[r.entidade].is_array() || (*corpo)[r.entidade].size() != 1)
        return Corpo(400, Json{{"error", std::string("Esperado {\"") + r.entidade + "\":[ ... ]}"}});
    const Json& objeto = (*corpo)[r.entidade].front();
    const std::string chave = objeto.is_object() ? objeto.value(r.chave, "") : "";
    // A missing key is refused with status 200 and an "error" array, so a client has to read the
    // body to notice it.
    if (chave.empty())
        return Corpo(200, Json{{"error", Json::array({std::string("Campo obrigatório: ") + r.chave})}});
    std::string codigo;
    {
        std::lock_guard lock(mutex_);
        // Registries and trips draw from the same counter, so a generated code is not repeated
        // between them. Sending a key again stores a new code over the old one.
        codigo = std::to_string(++proximo_);
        cadastros_[registro][chave] = codigo;
    }
    // Opens the search for the new key. Update routes come from Chave alone.
    Responde("GET", registro + "/" + chave, [this, registro, chave](const RecordedRequest&) { return Busca(registro, chave); });
    return Corpo(200, Json{{r.codigo, codigo}});
}

// An update is the registry's flat object with its key member; the vehicle's code comes back nested.
ScriptedResponse FakeTrafegus::Atualizacao(const std::string& registro, const std::string& codigo,
                                           const RecordedRequest& pedido)
{
    const Registro& r = RegistroDe(registro);
    const auto corpo = Objeto(pedido.body);
    // Unlike in Envio, the key member is read straight from the top-level object, with no entity
    // name or array around it.
    if (!corpo || corpo->value(r.chave, "").empty())
        return Corpo(400, Json{{"error", std::string("Campo obrigatório: ") + r.chave}});
    if (registro == kVeiculos)
        return Corpo(200, Json{{"veiculo", {{"codigo", codigo}}}});
    // The code is the one given to Chave when the route was made; it is not looked up again in
    // cadastros_.
    return Corpo(200, Json{{registro == kAjudantes ? "codigo_embarcador" : "codigo", codigo}});
}

ScriptedResponse FakeTrafegus::Viagem(const RecordedRequest& pedido)
{
    const auto corpo = Objeto(pedido.body);
    if (!corpo || !corpo->contains("viagem") || !(*corpo)["viagem"].is_array() || (*corpo)["viagem"].size() != 1)
        return Corpo(400, Json{{"error", Json::array({"Esperado {\"viagem\":[ ... ]}"})}});
    const Json& viagem = (*corpo)["viagem"].front();
    // Problems are collected instead of stopping at the first, so one answer names each missing
    // field, empty list and bad date.
    Json faltas = Json::array();
    for (const char* campo : {"viag_codigo_externo", "viag_pgpg_codigo", "documento_transportador", "origem", "destino"})
        if (!viagem.contains(campo))
            faltas.push_back(std::string("Campo obrigatório: ") + campo);
    for (const char* lista : {"veiculos", "motoristas"})
        if (!viagem.contains(lista) || !viagem[lista].is_array() || viagem[lista].empty())
            faltas.push_back(std::string("Informe ao menos um item em ") + lista);
    for (const char* data : {"viag_previsao_inicio", "viag_previsao_fim"})
        if (!viagem.contains(data) || !DataHora(viagem[data]))
            faltas.push_back(std::string("Data inválida: ") + data);
    // Missing content answers 200 with "mensagem", whereas a wrong outer shape answered 400 above.
    if (!faltas.empty())
        return Corpo(200, Json{{"mensagem", faltas}});
    std::string codigo;
    {
        std::lock_guard lock(mutex_);
        codigo = std::to_string(++proximo_);
    }
    // Runs outside the lock because it takes mutex_ itself, and before the answer, so the status
    // route exists by the time the client learns the code.
    Conhece(codigo);
    return Corpo(200, Json{{"retorno", {{"viagem", {{"cod_viagem", codigo}}}}}});
}

ScriptedResponse FakeTrafegus::Status(const std::string& codigo, const RecordedRequest& pedido)
{
    const auto corpo = Objeto(pedido.body);
    // Any missing level leaves a null value, which the integer test below refuses, just as it
    // refuses the string "1".
    const Json status = corpo && corpo->contains("status_viagem") && (*corpo)["status_viagem"].is_object()
                            ? (*corpo)["status_viagem"].value("id_novo_status", Json())
                            : Json();
    if (!status.is_number_integer() || (status != 1 && status != 2))
        return Corpo(400, Json{{"error", "Status de viagem inválido"}});
    std::lock_guard lock(mutex_);
    viagens_[codigo] = status.get<int>();
    return Corpo(201, Json{{"mensagem", "Status da viagem alterado"}, {"cod_viagem", codigo}});
}

}
