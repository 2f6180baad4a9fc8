/*
 * Declares bank 643's rule for use by callers.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob643 {

extern const gbCobranca::TgbBancoRegra TgbBanco643;

}
