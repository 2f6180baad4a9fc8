/*
 * Declares the rule table; extern gives the const object external linkage.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob033 {

extern const gbCobranca::TgbBancoRegra TgbBanco033;

}
