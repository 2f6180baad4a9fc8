/*
 * Builds the slip data of bank 329 from a title and publishes it as TgbBanco329, with the check
 * digit and free field also open to other banks. The check digit appears only in the printed nosso
 * número; the free field goes without it and closes with a fixed zero.
 */
#include "finance/gbCob329.h"

namespace gbCob329 {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11ComP(AjustarZeros(t.Carteira, 2) + AjustarZeros(t.NossoNumero, 11));
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The widths 4 + 2 + 11 + 7 + 1 add up to 25.
    return TgbCampoLivre({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(t.Carteira, 2), AjustarZeros(t.NossoNumero, 11),
        AjustarZeros(conta.NumeroConta, 7), "0"});
}

namespace {

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/",
        AjustarZeros(t.Cedente.CodigoCedente, LarguraCodigoCedente(t.Cedente)), "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = Juntar({AjustarZeros(Inicio(t.NossoNumero, 11), 11), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    // With a blank UsoBanco the caller's AUsoBanco keeps the value it came with.
    if (!EmBranco(conta.UsoBanco))
        AUsoBanco = AjustarZeros(conta.UsoBanco, 7);
}

}

const TgbBancoRegra TgbBanco329 = {"329", "QI SCD", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto,
    SemArquivoRemessa, SemArquivoRetorno};

}
