/*
 * Makes the boleto rule of bank 409 available to callers.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob409 {

extern const gbCobranca::TgbBancoRegra TgbBanco409;

}
