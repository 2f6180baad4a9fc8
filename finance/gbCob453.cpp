/*
 * Supplies bank 453's check digit, free field and printed texts through one constant. The
 * contract, joined from type, number and digit into ten digits, enters both the check digit and
 * the free field, so a change to its layout alters both.
 */
#include "finance/gbCob453.h"

namespace gbCob453 {

namespace {

using namespace gbCobranca;

std::string Contrato(const TgbContaBancaria& conta)
{
    return Juntar({AjustarZeros(conta.TipoContrato, 2), AjustarZeros(conta.NumeroContrato, 7),
        AjustarZeros(conta.DigitoContrato, 1)});
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The sum covers 21 digits: agency 4, contract 10, number 7. Only the first character of the
    // result is taken as the remainder.
    const int resto = ValorDigito(
        DVPesos1973({AjustarZeros(conta.CodigoAgencia, 4), Contrato(conta), AjustarZeros(t.NossoNumero, 7)})[0]);
    // A remainder of 3 gives 7; 0 is handled apart because 10 - 0 would yield two digits.
    return std::to_string(resto == 0 ? 0 : 10 - resto);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The agency takes three positions here against four in the check digit; 1 + 3 + 10 + 7 + 1 +
    // 3 makes 25.
    return TgbCampoLivre({"0", AjustarZeros(conta.CodigoAgencia, 3), Contrato(conta), AjustarZeros(t.NossoNumero, 7),
        AjustarZeros(CalcularDigitoNossoNumero(t), 1), "000"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), " ", AjustarZeros(conta.TipoConta, 2), ".",
        AjustarZeros(conta.NumeroConta, 7), "-", conta.DigitoConta});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 7), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = "CV";
    AEspecieDocumento = "DM";
    AUsoBanco = AjustarZeros(conta.UsoBanco, 10);
}

}

const TgbBancoRegra TgbBanco453 = {
    "453", "BANCO RURAL", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
