/*
 * Declares the constant through which other code reaches the slip rules of bank 246.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob246 {

extern const gbCobranca::TgbBancoRegra TgbBanco246;

}
