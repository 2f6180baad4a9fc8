#pragma once

#include "finance/gbCobranca.h"

namespace gbCob756 {

extern const gbCobranca::TgbBancoRegra TgbBanco756;

// Sicoob's check digit: agency, beneficiary code with digit and nosso número refitted to
// 4, 10 and 7 digits, weighted 3, 1, 9, 7 from the left, modulo 11.
std::string DVSicoob(const std::string& agencia, const std::string& cedente, const std::string& nossoNumero);

}
