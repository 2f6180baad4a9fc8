#pragma once

#include "finance/gbCobranca.h"

namespace gbCob021 {

extern const gbCobranca::TgbBancoRegra TgbBanco021;

// The two check digits of the 23-digit ASBACE key.
std::string DVChaveAsbace1(std::string_view chave);
std::string DigitosChaveAsbace(std::string_view chave);

}
