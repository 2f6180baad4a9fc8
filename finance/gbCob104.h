/*
 * Declares the constant through which other code reaches the slip rules of bank 104.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob104 {

extern const gbCobranca::TgbBancoRegra TgbBanco104;

}
