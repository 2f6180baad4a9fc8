/*
 * Publishes the constant that holds bank 604's rule.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob604 {

extern const gbCobranca::TgbBancoRegra TgbBanco604;

}
