/*
 * Declares the constant through which other code reaches the slip rules of bank 224.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob224 {

extern const gbCobranca::TgbBancoRegra TgbBanco224;

}
