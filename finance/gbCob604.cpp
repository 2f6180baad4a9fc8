/*
 * Formats the printed texts of bank 604 and borrows the check digit, the free field and the
 * printed nosso número from gbCob212, so changes there reach this bank too.
 */
#include "finance/gbCob604.h"

#include "finance/gbCob212.h"

namespace gbCob604 {

namespace {

using namespace gbCobranca;

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // No separator stands before the check digits: agency 12 with digit 3 is printed as 00123
    // before the slash.
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.DigitoAgencia, 1), "/",
        AjustarZeros(t.Cedente.CodigoCedente, 8), AjustarZeros(t.Cedente.DigitoCodigoCedente, 1)});
    ANossoNumero = gbCob212::NossoNumeroComAgencia(t);
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco604 = {"604", "BANCO INDUSTRIAL DO BRASIL", gbCob212::CalcularDigitoNossoNumero,
    gbCob212::GetCampoLivreCodigoBarra, FormatarBoleto, nullptr, nullptr};

}
