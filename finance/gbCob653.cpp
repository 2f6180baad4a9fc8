/*
 * Supplies bank 653's check digit, free field and printed texts, and hands the reading and writing
 * of its CNAB 400 files to gbCob341. Both file functions pass this bank's own rule along, so the
 * shared code receives the functions defined here.
 */
#include "finance/gbCob653.h"

#include "finance/gbCob341.h"

namespace gbCob653 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo10(AjustarZeros(t.NossoNumero, 8));
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    // 5 + 8 + 8 + 4 makes 25 digits; the nosso número's check digit is not among them.
    return TgbCampoLivre({"30000", AjustarZeros(t.NossoNumero, 8), AjustarZeros(t.Cedente.CodigoEmpresaBanco, 8), "0000"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/", AjustarZeros(t.Cedente.CodigoCedente, 9),
        "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = AjustarZeros(t.NossoNumero, 8);
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

bool GerarRemessa(TgbCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    // The constant is defined further down; the extern declaration in the header makes it usable
    // here.
    return gbCob341::GerarRemessaCnab400(TgbBanco653, ACobranca, Remessa);
}

bool LerRetorno(TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno)
{
    return gbCob341::LerRetornoCnab400(TgbBanco653, ACobranca, Retorno);
}

}

const TgbBancoRegra TgbBanco653 = {"653", "Banco Indusval S. A. - Voiter", CalcularDigitoNossoNumero,
    GetCampoLivreCodigoBarra, FormatarBoleto, GerarRemessa, LerRetorno};

}
