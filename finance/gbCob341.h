#pragma once

#include "finance/gbCobranca.h"

namespace gbCob341 {

extern const gbCobranca::TgbBancoRegra TgbBanco341;

// The CNAB 400 files that bank 653 shares with 341, for the bank of the rule given.
bool GerarRemessaCnab400(const gbCobranca::TgbBancoRegra& banco, gbCobranca::TgbCobranca& ACobranca,
    std::vector<std::string>& Remessa);
bool LerRetornoCnab400(const gbCobranca::TgbBancoRegra& banco, gbCobranca::TgbCobranca& ACobranca,
    gbCobranca::TgbLinhasRetorno& Retorno);

}
