/*
 * Declares the constant through which other code reaches the slip rules of bank 237.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob237 {

extern const gbCobranca::TgbBancoRegra TgbBanco237;

}
