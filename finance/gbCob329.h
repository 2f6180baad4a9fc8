#pragma once

#include "finance/gbCobranca.h"

namespace gbCob329 {

extern const gbCobranca::TgbBancoRegra TgbBanco329;

// The check digit and free field of banks 329 and 457.
std::string CalcularDigitoNossoNumero(const gbCobranca::TgbTitulo& ATitulo);
gbCobranca::TgbCampoLivre GetCampoLivreCodigoBarra(const gbCobranca::TgbTitulo& ATitulo);

}
