#pragma once

#include "finance/gbCobranca.h"

#include <string>

// The properties of a slip title written by their paths ("Cedente.ContaBancaria.Banco.Codigo=237"),
// as the host commands take them.
namespace gbTituloCampos {

// Refuses an unknown path with "Unknown property path: <path>" and a value that does not
// convert with "The value of <path> does not convert: <cause>".
void EscreverTitulo(gbCobranca::TgbTitulo& titulo, const std::string& atribuicao);

}
