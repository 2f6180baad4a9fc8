/*
 * Builds the slip data of bank 347. Two different digits are in play: Digitao, taken over nosso
 * número, agency and beneficiary code, goes into the barcode and the printed agency text, while
 * the nosso número check digit is available only through the rule and is not printed here.
 */
#include "finance/gbCob347.h"

namespace gbCob347 {

namespace {

using namespace gbCobranca;

std::string AgenciaCedente(const TgbTitulo& t)
{
    // These eleven digits open the free field and also close the input of Digitao, so both follow
    // one layout.
    return Juntar({AjustarZeros(t.Cedente.ContaBancaria.CodigoAgencia, 4), AjustarZeros(t.Cedente.CodigoCedente, 7)});
}

// Modulo 10 of the nosso número with agency and beneficiary code.
std::string Digitao(const TgbTitulo& t)
{
    return DVModulo10({AjustarZeros(t.NossoNumero, 13), AgenciaCedente(t)});
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    // Uses only six places for the nosso número, against 13 elsewhere in this bank.
    return DVModulo11({AjustarZeros(t.Carteira, 2), AjustarZeros(t.NossoNumero, 6)}, 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // The widths are 11 + 1 + 13 = 25.
    return TgbCampoLivre({AgenciaCedente(t), Digitao(t), AjustarZeros(t.NossoNumero, 13)});
}

std::string Especie(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edNotaSeguro: return "03";
    case edRecibo: return "05";
    // An unlisted kind leaves the slip's field blank.
    default: return "";
    }
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    AAgenciaCodigoCedente = Juntar({AjustarZeros(t.Cedente.ContaBancaria.CodigoAgencia, 4), ".",
        AjustarZeros(t.Cedente.CodigoCedente, 7), ".", Digitao(t)});
    ANossoNumero = AjustarZeros(t.NossoNumero, 13);
    ACarteira = AjustarTexto(t.Carteira, 2, true, ' ');
    AEspecieDocumento = Especie(t.EspecieDocumento);
    AUsoBanco = Trim(t.Cedente.ContaBancaria.UsoBanco);
}

}

const TgbBancoRegra TgbBanco347 = {
    "347", "SUDAMERIS", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
