#pragma once

#include "finance/gbCobranca.h"

#include <optional>
#include <string>
#include <string_view>

namespace gbCob021 {

extern const gbCobranca::TgbBancoRegra TgbBanco021;

// The first check digit of the 23-digit ASBACE key.
std::string DVChaveAsbace1(std::string_view chave);
// The key's second digit after the first; none when the first digit must be raised (remainder 1).
std::optional<char> DVChaveAsbace2(std::string_view chave, char primeiro);
// The two check digits of the key, the first raised when the second asks for it.
std::string DigitosChaveAsbace(std::string_view chave);

}
