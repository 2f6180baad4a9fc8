#pragma once

#include "finance/gbCobranca.h"

namespace gbCob275 {

extern const gbCobranca::TgbBancoRegra TgbBanco275;

// The check digit of banks 275 and 356.
std::string CalcularDigitoNossoNumero(const gbCobranca::TgbTitulo& ATitulo);

}
