#include "finance/gbCob341.h"

namespace gbCob341 {

namespace {

using namespace gbCobranca;

std::string AgenciaConta(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    return Juntar({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.NumeroConta, 5)});
}

std::string CarteiraNossoNumero(const TgbTitulo& t)
{
    return Juntar({AjustarZeros(t.Carteira, 3), AjustarZeros(t.NossoNumero, 8)});
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo10(AgenciaConta(t) + CarteiraNossoNumero(t));
}

std::string GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const std::string agenciaConta = AgenciaConta(t);
    return Juntar(
        {CarteiraNossoNumero(t), CalcularDigitoNossoNumero(t), agenciaConta, DVModulo10(agenciaConta), "000"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/", AjustarZeros(t.Cedente.CodigoCedente, 5),
        "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero =
        Juntar({AjustarZeros(t.Carteira, 3), "/", AjustarZeros(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco341 = {
    "341", "Banco Itaú S.A.", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
