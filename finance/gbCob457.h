/*
 * Gives callers the constant holding bank 457's rule.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob457 {

extern const gbCobranca::TgbBancoRegra TgbBanco457;

}
