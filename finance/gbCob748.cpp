/*
 * Supplies bank 748's check digit, free field and printed texts through one constant. Agency,
 * posto and beneficiary are joined into an 11-digit key that enters both the check digit and the
 * free field, so the fallback to the account number affects both.
 */
#include "finance/gbCob748.h"

namespace gbCob748 {

namespace {

using namespace gbCobranca;

// The beneficiary code, or the account number when the code is zero.
std::string Cedente(const TgbTitulo& t)
{
    const std::string cedente = AjustarZeros(t.Cedente.CodigoCedente, 5);
    return cedente == "00000" ? AjustarZeros(t.Cedente.ContaBancaria.NumeroConta, 5) : cedente;
}

std::string AgenciaPostoCedente(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    return Juntar({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.PostoAgencia, 2), Cedente(t)});
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11({AgenciaPostoCedente(t), AjustarZeros(t.NossoNumero, 8)}, 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // The listed parts make 24 digits, 1 + 1 + 9 + 11 + 2, and the closing call adds a modulo 11
    // digit as the 25th.
    return TgbCampoLivre({t.CobrancaRegistrada == 1 ? "1" : "3", AjustarZeros(t.Carteira, 1),
        AjustarZeros(t.NossoNumero + CalcularDigitoNossoNumero(t), 9), AgenciaPostoCedente(t), "10"})
        .ComDigitoModulo11();
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar(
        {AjustarZeros(conta.CodigoAgencia, 4), ".", conta.PostoAgencia, ".", AjustarZeros(t.Cedente.CodigoCedente, 5)});
    // 11200001 is printed as 11/200001 plus the digit. The size test keeps substr from throwing on
    // a number shorter than two characters; the second group is then all zeros.
    ANossoNumero = Juntar({AjustarZeros(Inicio(t.NossoNumero, 2), 2), "/",
        AjustarZeros(t.NossoNumero.size() > 2 ? t.NossoNumero.substr(2, 6) : std::string(), 6), "-",
        CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    // A blank UsoBanco leaves the caller's text untouched instead of printing seven zeros.
    if (!EmBranco(conta.UsoBanco))
        AUsoBanco = AjustarZeros(conta.UsoBanco, 7);
}

}

const TgbBancoRegra TgbBanco748 = {"748", "SICREDI", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra,
    FormatarBoleto, SemArquivoRemessa, SemArquivoRetorno};

}
