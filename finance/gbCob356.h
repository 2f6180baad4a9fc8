/*
 * Exposes the rule constant of bank 356 to callers elsewhere.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob356 {

extern const gbCobranca::TgbBancoRegra TgbBanco356;

}
