/*
 * Builds the boleto data of bank 399: the nosso número's check digit, the barcode's free field and
 * the printed texts. Callers reach the three functions through the constant at the end. Whether
 * collection is registered decides which layout the digit and the free field use.
 */
#include "finance/gbCob399.h"

namespace gbCob399 {

namespace {

using namespace gbCobranca;

// Correspondent 637 with a one-digit account check digit keeps six account digits.
bool Conta637(const TgbContaBancaria& conta)
{
    return conta.BancoCorrespondente == "637" && Tamanho(conta.DigitoConta) == 1;
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    // The free field repeats this registered formula inline, so a change here must be made there
    // too.
    if (t.CobrancaRegistrada != 0)
        return DVModulo11(AjustarZeros(t.NossoNumero, 10), 7);
    return DVModulo11(t.NossoNumero, 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    if (t.CobrancaRegistrada != 0) {
        const std::string nosso = AjustarZeros(t.NossoNumero, 10);
        // The parts must total 25: 10 + 1 + 4 + 5 + 2 + 3, or 6 + 1 for the account when Conta637
        // holds. DigitoConta goes in unpadded.
        return TgbCampoLivre({nosso, DVModulo11(nosso, 7), AjustarZeros(conta.CodigoAgencia, 4),
            AjustarZeros(conta.NumeroConta, Conta637(conta) ? 6 : 5), conta.DigitoConta, "001"});
    }
    // The last three characters are left out of the barcode; 7 + 13 + 4 + 1 again makes 25.
    const int semFinal = Tamanho(t.NossoNumero) - 3;
    return TgbCampoLivre({AjustarZeros(t.Cedente.CodigoCedente, 7), AjustarZeros(Inicio(t.NossoNumero, semFinal), 13),
        AjustarZeros(t.DataJuliana, 4), "2"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero, std::string&,
    std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The species is cleared in either case, while the other texts keep the caller's content
    // unless CobrancaRegistrada is 1.
    AEspecieDocumento.clear();
    if (t.CobrancaRegistrada != 1)
        return;
    if (Conta637(conta))
        AAgenciaCodigoCedente =
            AjustarZeros(conta.CodigoAgencia, 4) + "/" + AjustarZeros(conta.NumeroConta, 6) + "-" + conta.DigitoConta;
    else
        AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/", AjustarZeros(conta.NumeroConta, 5),
            "-", AjustarZeros(conta.DigitoConta, 2)});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 10), "-", CalcularDigitoNossoNumero(t)});
    AUsoBanco = Trim(conta.UsoBanco);
}

}

int DataJuliano(DateTime DT)
{
    if (DT.Value() == 0)
        return 0;
    int ano = 0, mes = 0, dia = 0;
    platform::text::DecodeDate(DT, ano, mes, dia);
    // 1 January gives a difference of 0, hence the + 1; 31 December 2012 is day 366 and returns
    // 3662.
    const int diaDoAno = static_cast<int>(DT.Value() - platform::text::EncodeDate(ano, 1, 1).Value()) + 1;
    return diaDoAno * 10 + ano % 10;
}

const TgbBancoRegra TgbBanco399 = {
    "399", "HSBC", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
