#pragma once

// The Ravex request bodies of the trip-monitoring form, built from query columns, and the ids that
// accepted answers store.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/Query.h"
#include "platform/net/Json.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace U_IntegracaoMonitoramentoViagens::Ravex {

// The endings of the red failure lines.
inline constexpr const char* kVerifique = ", verifique no console de integração";
inline constexpr const char* kVerique = ", verique no console de integração";

// A "(point)" value: the database's text with "," as ".".
std::string Ponto(platform::db::Query& Consulta, const char* Coluna);
std::string Numero(double Valor);

// One member of a request body: a column's text, its "(point)" text, or a fixed value.
enum class Valor { Texto, Ponto, Vazio, Nulo, Zero, Falso, Verdadeiro };
struct Membro {
    const char* chave;
    const char* coluna;
    Valor valor;
};
inline constexpr Valor T = Valor::Texto, P = Valor::Ponto, Nulo = Valor::Nulo, Zero = Valor::Zero;

platform::net::Json Corpo(platform::db::Query& Consulta, std::initializer_list<Membro> Membros);

// The id a column holds, empty when it holds none or 0.
std::string IdGravado(platform::db::Query& Consulta, const char* Coluna);
// Further key parameters of a row's statement.
using ChavesRavex = std::vector<std::pair<const char*, double>>;
// Sql with the parameters ID (Null when Id is empty), CHAVE and the others given.
void GravaId(const char* Sql, const std::string& Id, double Chave, const ChavesRavex& Outras = {});

}

// What one Ravex operation sends and how it ends.
struct TF_IntegracaoMonitoramentoViagens::OperacaoRavex {
    const char* inicio;
    const char* metodo;
    const char* registro;
    const char* pendente;
    const char* linhaFalha;
    const char* sufixoFalha;
    // The checks' pending ending: false with vErro set, else abort.
    bool pendenteFalso;
    // The failure path sets vErro.
    bool falhaComErro;
    // The failure path ends in an abort.
    bool aborta = false;
    // The start line comes after the checks.
    bool inicioAposChecagem = false;
    // The checks' record name where it is not the failure record's.
    const char* registroChecagem = nullptr;
};
