/*
 * Declares the constant that carries bank 745's rule.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob745 {

extern const gbCobranca::TgbBancoRegra TgbBanco745;

}
