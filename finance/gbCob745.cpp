/*
 * Supplies bank 745's check digit, free field and printed texts through one constant. The convênio
 * code, trimmed and fitted to nine digits, is shared by the barcode and the printed agency text.
 */
#include "finance/gbCob745.h"

namespace gbCob745 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11Base9(AjustarZeros(t.NossoNumero, 11));
}

std::string Convenio(const TgbTitulo& t)
{
    return AjustarZeros(Trim(t.Cedente.CodigoConvenio), 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // The widths 1 + 3 + 9 + 11 + 1 total 25 digits.
    return TgbCampoLivre(
        {"3", AjustarZeros(t.Carteira, 3), Convenio(t), AjustarZeros(t.NossoNumero, 11), CalcularDigitoNossoNumero(t)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero, std::string&,
    std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/", Convenio(t)});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 10), "-", CalcularDigitoNossoNumero(t)});
    // Other document kinds leave the caller's text as it was, and so does the unnamed carteira
    // argument.
    if (t.EspecieDocumento == edDuplicataMercantil)
        AEspecieDocumento = "DM";
    else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
        AEspecieDocumento = "DMI";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco745 = {
    "745", "CITIBANK", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
