/*
 * Supplies bank 094's slip rules through one table, with the carteira in 2 digits and the title
 * number in 10 as the base of both check digit and free field.
 */
#include "finance/gbCob094.h"

namespace gbCob094 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11ComP(AjustarZeros(t.Carteira, 2) + AjustarZeros(t.NossoNumero, 10));
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // 12 + 10 + 2 + 1 gives 25 positions; the closing 3 is a constant, not a computed digit.
    return TgbCampoLivre(
        {AjustarZeros(t.Cedente.CodigoCedente, 12), AjustarZeros(t.NossoNumero, 10), AjustarZeros(t.Carteira, 2), "3"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
        AjustarZeros(t.Cedente.CodigoCedente, LarguraCodigoCedente(t.Cedente)), "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = Juntar({AjustarZeros(Inicio(t.NossoNumero, 10), 10), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    // A blank UsoBanco leaves the caller's string as it came in.
    if (!EmBranco(conta.UsoBanco))
        AUsoBanco = AjustarZeros(conta.UsoBanco, 7);
}

}

const TgbBancoRegra TgbBanco094 = {"094", "Banco FINAXIS", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra,
    FormatarBoleto, SemArquivoRemessa, SemArquivoRetorno};

}
