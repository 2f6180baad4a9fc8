/*
 * Opens bank 479's rule constant to the other units.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob479 {

extern const gbCobranca::TgbBancoRegra TgbBanco479;

}
