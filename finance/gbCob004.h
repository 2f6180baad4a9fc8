/*
 * Declares the rule table through which bank 004 is served.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob004 {

extern const gbCobranca::TgbBancoRegra TgbBanco004;

}
