/*
 * Builds the boleto data of bank 409 from a title. The nosso número is fitted to ten digits and
 * joined to its check digit; the barcode and the printed text then both add a second digit,
 * computed over that joined number with a 1 in front. The constant at the end hands the functions
 * to callers.
 */
#include "finance/gbCob409.h"

#include "platform/text/DateTime.h"

namespace gbCob409 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11(AjustarZeros(t.NossoNumero, 10), 9);
}

std::string NossoNumeroComDigito(const TgbTitulo& t)
{
    return Juntar({AjustarZeros(t.NossoNumero, 10), CalcularDigitoNossoNumero(t)});
}

// Year, month and day of the due date in two digits each.
std::string Vencimento(const TgbTitulo& t)
{
    // 5 February 2011 comes out as 110205, since ano % 100 drops the century.
    int ano = 0;
    int mes = 0;
    int dia = 0;
    platform::text::DecodeDate(t.DataVencimento, ano, mes, dia);
    return Juntar({AjustarZeros(std::to_string(ano % 100), 2), AjustarZeros(std::to_string(mes), 2),
        AjustarZeros(std::to_string(dia), 2)});
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    const std::string nosso = NossoNumeroComDigito(t);
    // The parts add up to 25 digits: 2 + 6 + 4 + 1 + 11 + 1.
    return TgbCampoLivre({"04", Vencimento(t), AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.DigitoAgencia, 1),
        nosso, DVModulo11("1" + nosso, 9)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente =
        Juntar({AjustarTexto(conta.CodigoAgencia, 4, false, ' '), "-", AjustarZeros(conta.DigitoAgencia, 1), "/",
            AjustarZeros(t.Cedente.CodigoCedente, 6), "-", AjustarZeros(t.Cedente.DigitoCodigoCedente, 1)});
    const std::string nosso = NossoNumeroComDigito(t);
    // The printed 1 is the same 1 that enters the second digit, so both must change together, here
    // and in the free field.
    ANossoNumero = Juntar({"1/", nosso, "/", DVModulo11("1" + nosso, 9)});
    ACarteira = AjustarTexto(t.Carteira, 3, true, ' ');
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco409 = {
    "409", "UNIBANCO", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
