#include "finance/gbCob021.h"

namespace gbCob021 {

using namespace gbCobranca;

namespace {

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    const std::string nosso = AjustarZeros(t.NossoNumero, 8);
    const std::string d1 = DVModulo11(nosso, 9);
    return Juntar({d1, DVModulo11(nosso + d1, 10)});
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    const std::string chave = Juntar({AjustarZeros(t.NossoNumero, 8),
        AjustarZeros(Inicio(conta.NumeroConta + conta.DigitoConta, 11), 11), "4", "021"});
    return TgbCampoLivre({chave, DigitosChaveAsbace(chave)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The account and its digit as the barcode's key carries them.
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/",
        AjustarZeros(Inicio(conta.NumeroConta + conta.DigitoConta, 11), 11)});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

std::string DVChaveAsbace1(const std::string& chave)
{
    int soma = 0;
    int peso = 2;
    for (auto i = chave.size(); i-- > 0;) {
        int produto = ValorDigito(chave[i]) * peso;
        if (produto > 9)
            produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    return std::to_string(soma % 10 == 0 ? 0 : 10 - soma % 10);
}

std::string DigitosChaveAsbace(const std::string& chave)
{
    std::string primeiro = DVChaveAsbace1(chave);
    for (;;) {
        const int resto = std::stoi(DVModulo11(chave + primeiro, 7, true));
        if (resto == 1) {
            // A raise changes the remainder by the weight 2, so it never gives 1 twice.
            primeiro = std::to_string((std::stoi(primeiro) + 1) % 10);
            continue;
        }
        return Juntar({primeiro, std::to_string(resto == 0 ? 0 : 11 - resto)});
    }
}

const TgbBancoRegra TgbBanco021 = {
    "021", "BANESTES", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
