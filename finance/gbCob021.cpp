/*
 * Supplies the rule for bank 021, whose free field is a 23-digit key (8 + 11 + 1 + 3) followed by
 * two check digits. The second digit depends on the first, and may force it to change.
 */
#include "finance/gbCob021.h"

namespace gbCob021 {

using namespace gbCobranca;

namespace {

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    const std::string nosso = AjustarZeros(t.NossoNumero, 8);
    const std::string d1 = DVModulo11(nosso, 9);
    // The second digit covers the number with the first already appended, so the order of the two
    // calls matters.
    return Juntar({d1, DVModulo11(nosso + d1, 10)});
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The key's 23 digits, then its two check digits.
    const TgbCampoLivre chave({AjustarZeros(t.NossoNumero, 8),
        AjustarZeros(Inicio(conta.NumeroConta + conta.DigitoConta, 11), 11), "4", "021"});
    return TgbCampoLivre({chave.Texto(), DigitosChaveAsbace(chave.Texto())});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/",
        AjustarZeros(t.Cedente.CodigoCedente, 11), "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

std::string DVChaveAsbace1(std::string_view chave)
{
    return DVModulo10({chave});
}

std::optional<char> DVChaveAsbace2(std::string_view chave, char primeiro)
{
    // The first digit counts as the key's last. Remainder 4 gives '7' and 0 gives '0', but 1 would
    // give 10, which is no single digit, hence the empty result.
    const int resto = RestoModulo11({chave, std::string_view(&primeiro, 1)}, 7);
    if (resto == 1)
        return std::nullopt;
    return static_cast<char>(resto == 0 ? '0' : '0' + 11 - resto);
}

std::string DigitosChaveAsbace(std::string_view chave)
{
    // If the first digit is 4 and the remainder 1, the digit becomes 5, the remainder 3 and the
    // second digit 8, so the result is "58".
    char primeiro = DVChaveAsbace1(chave)[0];
    for (;;) {
        if (const std::optional<char> segundo = DVChaveAsbace2(chave, primeiro))
            return {primeiro, *segundo};
        // A raise changes the remainder by the weight 2, so it never gives 1 twice.
        primeiro = primeiro == '9' ? '0' : static_cast<char>(primeiro + 1);
    }
}

const TgbBancoRegra TgbBanco021 = {
    "021", "BANESTES", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
