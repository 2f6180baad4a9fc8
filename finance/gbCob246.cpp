#include "finance/gbCob246.h"

#include "finance/gbCob212.h"

namespace gbCob246 {

// Bank 246 prints and computes as bank 212.
const gbCobranca::TgbBancoRegra TgbBanco246 = {"246", "ABC do Brasil", gbCob212::CalcularDigitoNossoNumero,
    gbCob212::GetCampoLivreCodigoBarra, gbCob212::FormatarBoleto, nullptr, nullptr};

}
