#pragma once

#include "finance/gbCobranca.h"

namespace gbCob399 {

extern const gbCobranca::TgbBancoRegra TgbBanco399;

}
