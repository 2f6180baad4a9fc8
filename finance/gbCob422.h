/*
 * Lets other units use bank 422's rule constant.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob422 {

extern const gbCobranca::TgbBancoRegra TgbBanco422;

}
