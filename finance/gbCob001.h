/*
 * Declares the rule table through which bank 001 is served.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob001 {

extern const gbCobranca::TgbBancoRegra TgbBanco001;

}
