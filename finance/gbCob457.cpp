/*
 * Prints boletos for bank 457 in its own format while taking the check digit and the free field
 * from gbCob329, so a change to those two functions changes this bank as well.
 */
#include "finance/gbCob457.h"

#include "finance/gbCob329.h"

namespace gbCob457 {

namespace {

using namespace gbCobranca;

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
        AjustarZeros(t.Cedente.CodigoCedente, LarguraCodigoCedente(t.Cedente)), "-", t.Cedente.DigitoCodigoCedente});
    // The digit comes from the same function the constant exposes, so the printed digit matches
    // the one callers compute.
    ANossoNumero = Juntar({AjustarZeros(t.Carteira, 2), "/", AjustarZeros(t.NossoNumero, 11), "-",
        gbCob329::CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 2);
    AEspecieDocumento = "DM";
    AUsoBanco = conta.UsoBanco;
}

}

const TgbBancoRegra TgbBanco457 = {"457", "UY3", gbCob329::CalcularDigitoNossoNumero,
    gbCob329::GetCampoLivreCodigoBarra, FormatarBoleto, SemArquivoRemessa, SemArquivoRetorno};

}
