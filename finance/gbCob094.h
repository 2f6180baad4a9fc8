/*
 * Exposes bank 094's rule table, defined once in the matching source.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob094 {

extern const gbCobranca::TgbBancoRegra TgbBanco094;

}
