#pragma once

#include "finance/gbCobranca.h"

namespace gbCob341 {

extern const gbCobranca::TgbBancoRegra TgbBanco341;

}
