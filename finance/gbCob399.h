#pragma once

#include "finance/gbCobranca.h"

namespace gbCob399 {

extern const gbCobranca::TgbBancoRegra TgbBanco399;

// The due date in the bank's Julian form DDDA: the day of the year and the year's last digit
// (5 February 2011 gives 361); 0 for a date never set.
int DataJuliano(gbCobranca::DateTime DT);

}
