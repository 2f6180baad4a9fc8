/*
 * Prints boletos for bank 707 in its own format and takes the check digit and the free field from
 * gbCob212, whose changes therefore apply here.
 */
#include "finance/gbCob707.h"

#include "finance/gbCob212.h"

namespace gbCob707 {

namespace {

using namespace gbCobranca;

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
        AjustarZeros(t.Cedente.CodigoCedente, 7), "-", t.Cedente.DigitoCodigoCedente});
    // Agency 12 with digit 3, carteira 4 and number 56 print as 00123/004/0000000056- followed by
    // the check digit.
    ANossoNumero = Juntar({AjustarZeros(conta.CodigoAgencia, 4), conta.DigitoAgencia, "/", AjustarZeros(t.Carteira, 3),
        "/", AjustarZeros(t.NossoNumero, 10), "-", gbCob212::CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = conta.UsoBanco;
}

}

// The file slots hold functions here, not null pointers, so they can be called.
const TgbBancoRegra TgbBanco707 = {"707", "DAYCOVAL", gbCob212::CalcularDigitoNossoNumero,
    gbCob212::GetCampoLivreCodigoBarra, FormatarBoleto, SemArquivoRemessa, SemArquivoRetorno};

}
