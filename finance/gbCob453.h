/*
 * Declares the constant through which bank 453's functions are reached.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob453 {

extern const gbCobranca::TgbBancoRegra TgbBanco453;

}
