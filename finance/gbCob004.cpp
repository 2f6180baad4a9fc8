/*
 * Supplies the rule for bank 004 as a table of functions. The nosso número is taken at seven
 * digits in the check digit, the free field and the printed text alike; changing the width in one
 * place would make them disagree.
 */
#include "finance/gbCob004.h"

namespace gbCob004 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11(AjustarZeros(t.NossoNumero, 7), 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The widths add up to 25: 4 + 7 + 1 + 7 + 1 + 2 + 3. The check digit is calculated afresh
    // from the title, by the same function that serves the printed number.
    return TgbCampoLivre({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.NumeroConta, 7),
        AjustarZeros(conta.DigitoConta, 1), AjustarZeros(t.NossoNumero, 7),
        AjustarZeros(CalcularDigitoNossoNumero(t), 1), AjustarZeros(t.Carteira, 2), "000"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
        AjustarZeros(t.Cedente.CodigoCedente, 7), "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 7), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco004 = {
    "004", "BANCO DO NORDESTE", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
