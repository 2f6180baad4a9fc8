/*
 * Gives bank 643 its own printed texts; the check digit and the free field are those of gbCob212
 * and change with it.
 */
#include "finance/gbCob643.h"

#include "finance/gbCob212.h"

namespace gbCob643 {

namespace {

using namespace gbCobranca;

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/", AjustarZeros(t.Cedente.CodigoCedente, 7)});
    // The check digit follows the ten digits without a hyphen, so number and digit read as one
    // group.
    ANossoNumero = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/", AjustarZeros(t.Carteira, 3), "/",
        AjustarZeros(t.NossoNumero, 10), gbCob212::CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = conta.UsoBanco;
}

}

const TgbBancoRegra TgbBanco643 = {"643", "Banco Pine S/A", gbCob212::CalcularDigitoNossoNumero,
    gbCob212::GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
