/*
 * Gives other units access to bank 748's rule constant.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob748 {

extern const gbCobranca::TgbBancoRegra TgbBanco748;

}
