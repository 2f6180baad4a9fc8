/*
 * Supplies the rule for bank 001: check digit, free field of the bar code and printed texts,
 * gathered in one table of functions. The length of the agreement code decides the width of the
 * nosso número, and the functions here take that number from NossoNumeroAjustado so that they
 * agree on it.
 */
#include "finance/gbCob001.h"

namespace gbCob001 {

namespace {

using namespace gbCobranca;

bool Convenio7(const TgbTitulo& t)
{
    return Tamanho(t.Cedente.CodigoConvenio) == 7;
}

TgbCampoLivre NossoNumeroAjustado(const TgbTitulo& t)
{
    // 17 digits for a seven-character agreement code, otherwise 11.
    return TgbCampoLivre::Zeros(t.NossoNumero, Convenio7(t) ? 17 : 11);
}

std::string NossoNumero(const TgbTitulo& t)
{
    return std::string(NossoNumeroAjustado(t).Texto());
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11(NossoNumero(t), 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // Both layouts fill 25 digits: 6 + 17 + 2 here, 11 + 4 + 8 + 2 below.
    if (Convenio7(t))
        return TgbCampoLivre({"000000", NossoNumeroAjustado(t).Texto(), AjustarZeros(t.Carteira, 2)});
    return TgbCampoLivre({NossoNumeroAjustado(t).Texto(), AjustarZeros(t.Cedente.ContaBancaria.CodigoAgencia, 4),
        AjustarZeros(t.Cedente.CodigoCedente, 8), AjustarZeros(t.Carteira, 2)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
        AjustarZeros(t.Cedente.CodigoCedente, 8), "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = NossoNumero(t);
    // The check digit is printed only when the account's setting is exactly 1.
    if (conta.ImprimirDigitoBoleto == 1)
        ANossoNumero.append("-").append(CalcularDigitoNossoNumero(t));
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco001 = {
    "001", "Banco do Brasil SA", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
