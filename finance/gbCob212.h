#pragma once

#include "finance/gbCobranca.h"

namespace gbCob212 {

extern const gbCobranca::TgbBancoRegra TgbBanco212;

// The check digit and free field of banks 212, 224, 246, 604, 643 and 707; the slip
// texts of banks 212 and 246.
std::string CalcularDigitoNossoNumero(const gbCobranca::TgbTitulo& ATitulo);
gbCobranca::TgbCampoLivre GetCampoLivreCodigoBarra(const gbCobranca::TgbTitulo& ATitulo);
void FormatarBoleto(const gbCobranca::TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente,
                    std::string& ANossoNumero, std::string& ACarteira, std::string& AEspecieDocumento,
                    std::string& AUsoBanco);
// Agency and digit, carteira and nosso número with its digit: "AAAAD/CCC/NNNNNNNNNN-D".
std::string NossoNumeroComAgencia(const gbCobranca::TgbTitulo& ATitulo);

}
