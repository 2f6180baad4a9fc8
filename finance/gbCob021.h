#pragma once

#include "finance/gbCobranca.h"

namespace gbCob021 {

extern const gbCobranca::TgbBancoRegra TgbBanco021;

// The two check digits of the 23-digit ASBACE key.
std::string DVChaveAsbace1(const std::string& chave);
std::string DigitosChaveAsbace(const std::string& chave);

}
