/*
 * Supplies bank 033's check digit, bar code free field and printed slip texts through one table,
 * all three padding the title number to the width NossoNumeroLongo picks.
 */
#include "finance/gbCob033.h"

namespace gbCob033 {

namespace {

using namespace gbCobranca;

bool NossoNumeroLongo(const TgbTitulo& t)
{
    return Tamanho(t.NossoNumero) > 7;
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11(AjustarZeros(t.NossoNumero, NossoNumeroLongo(t) ? 12 : 7), 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // Both forms fill 12 positions, either 12 or 5 + 7, so the free field totals 1 + 7 + 12 + 1 +
    // 1 + 3 = 25.
    const std::string nosso =
        NossoNumeroLongo(t) ? AjustarZeros(t.NossoNumero, 12) : Juntar({"00000", AjustarZeros(t.NossoNumero, 7)});
    return TgbCampoLivre({"9", AjustarZeros(t.Cedente.CodigoCedente, 7), nosso, CalcularDigitoNossoNumero(t), "0",
        AjustarZeros(t.Carteira, 3)});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    const int larguraCedente = Tamanho(t.Cedente.CodigoCedente) > 7 ? 9 : 7;
    AAgenciaCodigoCedente =
        AjustarZeros(conta.CodigoAgencia, 4) + "/" + AjustarZeros(t.Cedente.CodigoCedente, larguraCedente);
    ANossoNumero = AjustarZeros(t.NossoNumero, NossoNumeroLongo(t) ? 12 : 7) + "-" + CalcularDigitoNossoNumero(t);
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

// The two null entries are the file writer and reader slots, so this rule covers slips only.
const TgbBancoRegra TgbBanco033 = {
    "033", "Santander", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
