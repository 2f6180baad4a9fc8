/*
 * Declares the constant through which other code reaches the slip rules of bank 347.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob347 {

extern const gbCobranca::TgbBancoRegra TgbBanco347;

}
