/*
 * Supplies bank 479's check digit, free field and printed texts through one constant. The nosso
 * número is fitted to 14 positions for output, but its digit is computed over eight.
 */
#include "finance/gbCob479.h"

namespace gbCob479 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11(AjustarZeros(t.NossoNumero, 8), 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // The widths 9 + 14 + 1 + 1 fill the 25 digits.
    return TgbCampoLivre(
        {AjustarZeros(t.Cedente.CodigoCedente, 9), AjustarZeros(t.NossoNumero, 14), CalcularDigitoNossoNumero(t), "8"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({conta.CodigoAgencia, "/", t.Cedente.CodigoCedente});
    // Blanks, not zeros, fill up the printed number, unlike the barcode.
    ANossoNumero = Juntar({AjustarTexto(t.NossoNumero, 14, false, ' '), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarTexto(t.Carteira, 3, true, ' ');
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco479 = {
    "479", "Bank Boston", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
