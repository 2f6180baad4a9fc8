/*
 * Builds the slip data of bank 212 from a title: check digit, barcode free field and printed
 * texts, handed out together through TgbBanco212. The check digit goes into both the free field
 * and the printed nosso número, so a change to its inputs alters both.
 */
#include "finance/gbCob212.h"

namespace gbCob212 {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo10({AjustarZeros(t.Cedente.ContaBancaria.CodigoAgencia, 4), AjustarZeros(t.Carteira, 3),
        AjustarZeros(t.NossoNumero, 10)});
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // The widths 4 + 3 + 7 + 10 + 1 fill the 25 positions of the free field.
    return TgbCampoLivre({AjustarZeros(t.Cedente.ContaBancaria.CodigoAgencia, 4), AjustarZeros(t.Carteira, 3),
        AjustarZeros(t.Cedente.CodigoConvenio, 7), AjustarZeros(t.NossoNumero, 10), CalcularDigitoNossoNumero(t)});
}

std::string NossoNumeroComAgencia(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    return Juntar({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.DigitoAgencia, 1), "/",
        AjustarZeros(t.Carteira, 3), "/", AjustarZeros(t.NossoNumero, 10), "-", CalcularDigitoNossoNumero(t)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The agency takes five digits here, but four in the barcode and in the check digit.
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 5), "/", AjustarZeros(t.Cedente.CodigoCedente, 8),
        t.Cedente.DigitoCodigoCedente});
    ANossoNumero = NossoNumeroComAgencia(t);
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

const TgbBancoRegra TgbBanco212 = {"212", " Banco Original S/A", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra,
    FormatarBoleto, nullptr, nullptr};

}
