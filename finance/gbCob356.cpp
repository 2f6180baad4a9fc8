/*
 * Builds the slip data of bank 356, borrowing the nosso número check digit from bank 275. That
 * digit is exposed through the rule only; barcode and slip carry the result of Digitao instead,
 * each with its own width for the nosso número.
 */
#include "finance/gbCob356.h"

#include "finance/gbCob275.h"

namespace gbCob356 {

namespace {

using namespace gbCobranca;

// The "digitão": modulo 10 of the nosso número with agency and account.
std::string Digitao(const TgbTitulo& t, int larguraNossoNumero)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    return DVModulo10({AjustarZeros(t.NossoNumero, larguraNossoNumero), AjustarZeros(conta.CodigoAgencia, 4),
        AjustarZeros(conta.NumeroConta, 7)});
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The widths 4 + 7 + 1 + 13 give 25, and Digitao gets the same 13 places that follow it.
    return TgbCampoLivre({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.NumeroConta, 7), Digitao(t, 13),
        AjustarZeros(t.NossoNumero, 13)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The slip shows seven digits of nosso número, so its digit is computed over seven too.
    AAgenciaCodigoCedente =
        AjustarZeros(conta.CodigoAgencia, 4) + "/" + AjustarZeros(conta.NumeroConta, 7) + "-" + Digitao(t, 7);
    ANossoNumero = AjustarZeros(t.NossoNumero, 7);
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco356 = {"356", "Banco Real ABN AMRO", gbCob275::CalcularDigitoNossoNumero,
    GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
