#include "finance/gbCob104.h"

namespace gbCob104 {

namespace {

using namespace gbCobranca;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11(AjustarZeros(t.NossoNumero, 17), 9);
}

std::string GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const std::string nosso = AjustarZeros(t.NossoNumero, 17);
    const std::string cedente = t.Cedente.Cedente7posicoes
        ? AjustarZeros(t.Cedente.CodigoCedente, 7)
        : AjustarZeros(t.Cedente.CodigoCedente, 6) + AjustarZeros(t.Cedente.DigitoCodigoCedente, 1);
    const std::string campo = Juntar(
        {cedente, nosso.substr(2, 3), nosso.substr(0, 1), nosso.substr(5, 3), nosso.substr(1, 1), nosso.substr(8, 9)});
    return Juntar({campo, DVModulo11(campo, 9)});
}

std::string Especie(TEspecieDocumento especie)
{
    switch (especie) {
    case edApoliceSeguro: return "AP";
    case edCheque: return "CH";
    case edDuplicataMercantil: return "DM";
    case edDuplicataMercantialIndicacao: return "DMI";
    case edDuplicataRural: return "DR";
    case edDuplicataServico: return "DS";
    case edDuplicataServicoIndicacao: return "DSI";
    case edFatura: return "FAT";
    case edLetraCambio: return "LC";
    case edMensalidadeEscolar: return "ME";
    case edTriplicataMercantil: return "TM";
    case edNotaCreditoComercial: return "NCC";
    case edNotaCreditoExportacao: return "NCE";
    case edNotaCreditoIndustrial: return "NCI";
    case edNotaCreditoRural: return "NCR";
    case edNotaDebito: return "ND";
    case edNotaPromissoria: return "NP";
    case edNotaPromissoriaRural: return "NPR";
    case edNotaSeguro: return "NS";
    case edParcelaConsorcio: return "PC";
    case edRecibo: return "RC";
    case edTriplicataServico: return "TS";
    default: return "";
    }
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/",
        AjustarZeros(t.Cedente.CodigoCedente, t.Cedente.Cedente7posicoes ? 7 : 6), "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 17), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarTexto(t.Carteira, 2, true, ' ');
    AEspecieDocumento = Especie(t.EspecieDocumento);
    AUsoBanco = Trim(conta.UsoBanco);
}

}

const TgbBancoRegra TgbBanco104 = {"104", "Caixa Econ. Federal", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra,
    FormatarBoleto, nullptr, nullptr};

}
