/*
 * Builds the slip data of bank 275, where agency and account, not the carteira, identify the title
 * in the check digit and in the barcode. The check digit is printed after the nosso número but is
 * not part of the free field, which carries the account's own digit.
 */
#include "finance/gbCob275.h"

namespace gbCob275 {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The digit covers 15 + 4 + 7 = 26 positions, in this order.
    return DVModulo10(
        AjustarZeros(t.NossoNumero, 15) + AjustarZeros(conta.CodigoAgencia, 4) + AjustarZeros(conta.NumeroConta, 7));
}

namespace {

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The nosso número has 13 places here against 15 on the slip: 4 + 7 + 1 + 13 = 25.
    return TgbCampoLivre({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.NumeroConta, 7),
        AjustarZeros(conta.DigitoConta, 1), AjustarZeros(t.NossoNumero, 13)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente =
        AjustarZeros(conta.CodigoAgencia, 4) + "/" + AjustarZeros(conta.NumeroConta, 7) + "-" + conta.DigitoConta;
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 15), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 1);
    AEspecieDocumento.clear();
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco275 = {
    "275", "Banco Real S.A.", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
