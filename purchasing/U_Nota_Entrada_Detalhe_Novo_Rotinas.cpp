// The header's routines that the closing, the save and the tax rows call.
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "core/U_TALVO.h"

using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

std::string UltimoSegmentoPipe(const std::string& Texto)
{
    const auto barra = Texto.rfind('|');
    return barra == std::string::npos ? std::string() : Texto.substr(barra + 1);
}

Variant Observacao_Imposto(double CFOP, double Tipo_Imposto, double Tipo_Tributacao, double Codigo_empresa)
{
    const Variant observacao = U_TALVO::PrimeiroValor(
        {"SELECT OBSERVACAO FROM TALVO_MAT.OBSERVACAO_IMPOSTO",
         " WHERE SEQUENCIAL_NATUREZA_OPERACAO = :CFOP AND CODIGO_TIPO_IMPOSTO = :TIPO_IMPOSTO",
         "   AND CODIGO_TIPO_TRIBUTACAO = :TIPO_TRIBUTACAO",
         "   AND (CODIGO_EMPRESA = :CODIGO_EMPRESA OR CODIGO_EMPRESA IS NULL)"},
        {{"CFOP", Variant(CFOP)},
         {"TIPO_IMPOSTO", Variant(Tipo_Imposto)},
         {"TIPO_TRIBUTACAO", Variant(Tipo_Tributacao)},
         {"CODIGO_EMPRESA", Variant(Codigo_empresa)}});
    return observacao.IsNull() ? Variant(std::string()) : observacao;
}

}

double TF_Nota_Entrada_Detalhe_Novo::ValorNotaTransferenciaICMS(double SequencialNotaEntrada)
{
    if (SequencialNotaEntrada <= 0)
        return 0;
    const Variant valor = U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(IMPOSTO_CREDITADO), 0) FROM TALVO_MAT.TRIBUTACAO_ENTRADA",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND CODIGO_TIPO_IMPOSTO = 1",
         "   AND CODIGO_TIPO_TRIBUTACAO <> 2 AND IMPOSTO_CREDITADO > 0"},
        {{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)}});
    return valor.IsNull() ? 0 : valor.AsFloat();
}
