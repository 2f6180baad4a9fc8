/*
 * Supplies bank 422's check digit, free field and printed texts through one constant. The nosso
 * número is fitted to eight digits in all three, so the barcode and the printed slip carry the
 * same number and digit.
 */
#include "finance/gbCob422.h"

namespace gbCob422 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11Alternativo(AjustarZeros(t.NossoNumero, 8), 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The widths 1 + 5 + 8 + 1 + 8 + 1 + 1 must keep their total of 25 digits.
    return TgbCampoLivre({"7", AjustarZeros(conta.CodigoAgencia, 5), AjustarZeros(conta.NumeroConta, 8),
        AjustarZeros(t.Cedente.DigitoCodigoCedente, 1), AjustarZeros(t.NossoNumero, 8),
        AjustarZeros(CalcularDigitoNossoNumero(t), 1), "2"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 5), "/", AjustarZeros(t.Cedente.CodigoCedente, 8),
        "-", AjustarZeros(t.Cedente.DigitoCodigoCedente, 1)});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

// The two file slots are null: this rule brings no remessa or retorno function.
const TgbBancoRegra TgbBanco422 = {
    "422", "Banco Safra", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
