/*
 * Supplies bank 756's check digit, free field and printed texts. DVSicoob holds the digit's
 * arithmetic and is open to other units, while a local function prepares its input from a title.
 * The constant at the end passes the title functions to callers.
 */
#include "finance/gbCob756.h"

namespace gbCob756 {

using namespace gbCobranca;

std::string DVSicoob(const std::string& agencia, const std::string& cedente, const std::string& nossoNumero)
{
    // Agency 1, beneficiary 19 and number 21 sum to 7 + 3 + 9 + 14 + 3 = 36, which leaves 3 and
    // gives digit 8.
    const int resto =
        SomaPesosDaEsquerda({AjustarZeros(agencia, 4), AjustarZeros(cedente, 10), AjustarZeros(nossoNumero, 7)}, "3197") %
        11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return std::to_string(resto <= 1 ? 0 : 11 - resto);
}

namespace {

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVSicoob(AjustarZeros(t.Cedente.ContaBancaria.CodigoAgencia, 4),
        AjustarZeros(t.Cedente.CodigoCedente, 9) + AjustarZeros(t.Cedente.DigitoCodigoCedente, 1),
        AjustarZeros(t.NossoNumero, 7));
}

std::string Cedente(const TgbTitulo& t)
{
    // Leading zeros go first, so that padding in a long stored code does not use up the six
    // positions: 000012345 becomes 012345.
    return AjustarZeros(SemZerosAEsquerda(t.Cedente.CodigoCedente), 6);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // The widths 1 + 4 + 2 + 6 + 1 + 7 + 1 + 3 total 25.
    return TgbCampoLivre({AjustarZeros(t.Carteira, 1), AjustarZeros(t.Cedente.ContaBancaria.CodigoAgencia, 4),
        AjustarZeros(t.Carteira, 2), Cedente(t), AjustarZeros(t.Cedente.DigitoCodigoCedente, 1),
        AjustarZeros(t.NossoNumero, 7), AjustarZeros(CalcularDigitoNossoNumero(t), 1),
        AjustarTexto(t.Parcela, 3, true, '0')});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = AjustarZeros(conta.CodigoAgencia, 4) + "/" + Cedente(t) + t.Cedente.DigitoCodigoCedente;
    ANossoNumero = AjustarZeros(t.NossoNumero, 7);
    // The flag affects only the printed number; the barcode carries the digit regardless.
    if (conta.ImprimirDigitoBoleto == 1)
        ANossoNumero.append("-").append(CalcularDigitoNossoNumero(t));
    ACarteira = AjustarZeros(t.Carteira, 1);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco756 = {"756", "SICOOB", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto,
    SemArquivoRemessa, SemArquivoRetorno};

}
