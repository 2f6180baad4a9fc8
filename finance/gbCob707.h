/*
 * Makes bank 707's rule constant visible to callers.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob707 {

extern const gbCobranca::TgbBancoRegra TgbBanco707;

}
