/*
 * Declares bank 653's rule, which its own source also needs early.
 */
#pragma once

#include "finance/gbCobranca.h"

namespace gbCob653 {

extern const gbCobranca::TgbBancoRegra TgbBanco653;

}
