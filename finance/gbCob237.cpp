/*
 * Computes the check digit, barcode free field and printed texts of bank 237, whose layouts change
 * with the correspondent bank set on the beneficiary's account. Each function reads the trimmed
 * correspondent code for itself and branches on it, so a new correspondent has to be considered in
 * all three. TgbBanco237 gathers them into the rule that callers use.
 */
#include "finance/gbCob237.h"

#include "platform/text/DateTime.h"


namespace gbCob237 {

namespace {

using namespace gbCobranca;

std::string Correspondente(const TgbTitulo& t)
{
    return Trim(t.Cedente.ContaBancaria.BancoCorrespondente);
}

// The current year in two digits, of the day the slip is computed.
std::string AnoAtual()
{
    // The remainder drops the century and the padding keeps two places: 2005 gives 5, then "05".
    return AjustarZeros(std::to_string(platform::text::YearOf(platform::text::Now()) % 100), 2);
}

// Nosso número of correspondent 422: the year, eight digits and their own check digit.
std::string NossoNumero422(const TgbTitulo& t)
{
    const std::string nosso = AjustarZeros(t.NossoNumero, 8);
    // The widths 2 + 8 + 1 make eleven characters, as many as a plain nosso número, so this value
    // fits the same slot of the free field.
    return Juntar({AnoAtual(), nosso, DVModulo11Alternativo(nosso, 9)});
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    const std::string correspondente = Correspondente(t);
    const std::string carteira = AjustarZeros(t.Carteira, 2);
    // Two digits of the correspondent's agency and nine of the nosso número stand in for the usual
    // eleven, so the digit is still taken over 13 positions with the carteira.
    if (correspondente == "320")
        return DVModulo11ComP(carteira + AjustarZeros(t.Cedente.ContaBancaria.CodigoAgenciaCorrespondente, 2) +
            AjustarZeros(t.NossoNumero, 9));
    if (correspondente == "422")
        return DVModulo11ComP(carteira + NossoNumero422(t));
    return DVModulo11ComP(carteira + AjustarZeros(t.NossoNumero, 11));
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    const std::string correspondente = Correspondente(t);
    const std::string inicio = Juntar({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(t.Carteira, 2)});
    // For these correspondents the beneficiary code takes the seven places that otherwise hold the
    // account number; the total stays 4 + 2 + 11 + 7 + 1 = 25.
    if (correspondente == "229" || correspondente == "707")
        return TgbCampoLivre({inicio, AjustarZeros(t.NossoNumero, 11), AjustarZeros(t.Cedente.CodigoCedente, 7), "0"});
    if (correspondente == "422")
        return TgbCampoLivre({inicio, NossoNumero422(t), AjustarZeros(conta.NumeroConta, 7), "0"});
    return TgbCampoLivre({inicio, AjustarZeros(t.NossoNumero, 11), AjustarZeros(conta.NumeroConta, 7), "0"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    const std::string correspondente = Correspondente(t);
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
        AjustarZeros(t.Cedente.CodigoCedente, LarguraCodigoCedente(t.Cedente)), "-", t.Cedente.DigitoCodigoCedente});
    AEspecieDocumento = "DM";
    const std::string digito = CalcularDigitoNossoNumero(t);
    // This layout needs both an empty correspondent and rule 1; once a correspondent is set, rule
    // 1 has no effect.
    if (correspondente.empty() && conta.NossoNumeroRegraPadrao == 1) {
        ANossoNumero = Juntar({AjustarZeros(t.Carteira, 3), "/", AjustarZeros(Inicio(t.NossoNumero, 4), 4), "/",
            AjustarZeros(t.NossoNumero, 7), "-", digito});
        ACarteira = AjustarZeros(t.Carteira, 3);
        // A blank UsoBanco leaves the caller's text as it was; the other two branches assign it in
        // every case.
        if (!EmBranco(conta.UsoBanco))
            AUsoBanco = AjustarZeros(conta.UsoBanco, 7);
    } else if (correspondente == "422") {
        ANossoNumero = Juntar({AjustarZeros(t.Carteira, 2), "/", NossoNumero422(t), "-", digito});
        ACarteira = AjustarZeros(t.Carteira, 2);
        AUsoBanco = EmBranco(conta.UsoBanco) ? "CIP130" : Trim(conta.UsoBanco);
    } else {
        ANossoNumero = Juntar({AjustarZeros(t.Carteira, 2), "/", AjustarZeros(t.NossoNumero, 11), "-", digito});
        ACarteira = AjustarZeros(t.Carteira, 2);
        AUsoBanco = conta.UsoBanco;
    }
}

}

const TgbBancoRegra TgbBanco237 = {"237", "BRADESCO S.A.", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra,
    FormatarBoleto, SemArquivoRemessa, SemArquivoRetorno};

}
