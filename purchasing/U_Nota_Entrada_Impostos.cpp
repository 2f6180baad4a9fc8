#include "purchasing/U_Nota_Entrada_Impostos.h"

#include "core/U_TALVO.h"
#include "platform/text/Strings.h"

using platform::text::Trim;
using platform::text::Variant;

namespace U_Nota_Entrada_Impostos {

namespace {

std::string ImpostoEntradaAutomatico()
{
    const Variant unificada = U_TALVO::LeConfiguracao("ATIVA_NOTA_ENTRADA_UNIFICADA");
    const Variant inicio = U_TALVO::LeConfiguracao("INICIO_IMPOSTO_ENTRADA_AUTO");
    const bool comInicio = !inicio.IsNull() && !Trim(inicio.AsString()).empty();
    return comInicio && !unificada.IsNull() && unificada.AsFloat() > 0 ? "S" : "N";
}

double Numero(const Variant& Valor)
{
    return Valor.IsNull() ? 0 : Valor.AsFloat();
}

}

std::string RetornaFormaCalculoDIFAL(const ItemDifal& Item)
{
    const std::vector<std::string> sql = {
        "SELECT FORMA FROM (",
        "SELECT P.DIFAL_FORMA_CALCULO FORMA,",
        "       CASE WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0",
        "                 AND NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 0",
        "            WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0 THEN 1",
        "            WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 2",
        "            WHEN NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 3",
        "            WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 THEN 4",
        "            WHEN NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 5",
        "            WHEN NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0 THEN 6",
        "            ELSE 7 END PRIORIDADE,",
        "       P.ID_PARAMETRO_IMP_ENT_ICMS CHAVE",
        "  FROM TALVO_FIS.PARAMETRO_IMP_ENT_ICMS P",
        " WHERE :IMPOSTO_ENTRADA_AUTOMATICO = 'S'",
        "   AND P.UF_ORIGEM = :UF_ORIGEM AND P.UF_DESTINO = :UF_DESTINO",
        "   AND P.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA",
        "   AND (P.DATA_INICIAL IS NULL OR TRUNC(:DATA_ENTRADA) >= P.DATA_INICIAL)",
        "   AND (P.DATA_FINAL IS NULL OR TRUNC(:DATA_ENTRADA) <= P.DATA_FINAL)",
        "   AND (NVL(P.NATUREZA_ESTABELECIMENTO, 0) = 0 OR NVL(:NATUREZA_ESTABELECIMENTO, 0) = 0",
        "        OR P.NATUREZA_ESTABELECIMENTO = :NATUREZA_ESTABELECIMENTO)",
        "   AND (NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) = 0 OR NVL(:ENQUADRAMENTO, 0) = 0",
        "        OR P.ENQUADRAMENTO_ESTABELECIMENTO = :ENQUADRAMENTO)",
        "   AND (NVL(P.ID_CLASSIFICACAO_FISCAL, 0) = 0 OR NVL(:ID_CLASSIFICACAO_FISCAL, 0) = 0",
        "        OR P.ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL)",
        "   AND (NVL(P.CODIGO_NATUREZA_OPERACAO, 0) = 0 OR NVL(:CODIGO_NATUREZA_OPERACAO, 0) = 0",
        "        OR P.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO)",
        "   AND (NVL(P.CODIGO_SITUACAO_TRIBUTARIA, '0') = '0' OR NVL(:CODIGO_SITUACAO_TRIBUTARIA, '0') = '0'",
        "        OR P.CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA)",
        "UNION ALL",
        "SELECT CF.FORMA_CALCULO_DIFAL, 9, M.CODIGO_MATERIAL",
        "  FROM TALVO_MAT.MATERIAL M",
        "  JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL",
        " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL AND CF.POSSUI_EXCECAO_REGRA_DIFAL = 1",
        "UNION ALL",
        "SELECT F.FORMA_CALCULO_DIFAL, 10, F.CODIGO_FORNECEDOR",
        "  FROM TALVO_MAT.FORNECEDOR F",
        " WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR",
        " ORDER BY 2, 3) WHERE ROWNUM = 1"};
    std::string forma = "U";
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        for (const auto& linha : sql)
            q.SQL().Add(linha);
        q.ParamByName("IMPOSTO_ENTRADA_AUTOMATICO").SetValue(Variant(ImpostoEntradaAutomatico()));
        q.ParamByName("UF_ORIGEM").SetValue(Variant(Item.UfOrigem));
        q.ParamByName("UF_DESTINO").SetValue(Variant(Item.UfDestino));
        q.ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetValue(Item.Categoria);
        q.ParamByName("DATA_ENTRADA").SetValue(Item.DataEntrada);
        q.ParamByName("NATUREZA_ESTABELECIMENTO").SetValue(Item.Natureza);
        q.ParamByName("ENQUADRAMENTO").SetValue(Item.Enquadramento);
        q.ParamByName("ID_CLASSIFICACAO_FISCAL").SetValue(Item.ClassificacaoFiscal);
        q.ParamByName("CODIGO_NATUREZA_OPERACAO").SetValue(Item.Cfop);
        q.ParamByName("CODIGO_SITUACAO_TRIBUTARIA").SetValue(Variant(Item.SituacaoTributaria));
        q.ParamByName("CODIGO_MATERIAL").SetValue(Item.Material);
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(Item.Fornecedor);
        q.Open();
        if (!q.IsEmpty())
            forma = q.Fields()[0].AsString();
    });
    return forma;
}

double CalculaBaseDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                        double AliquotaInterna, int LiberaBase, double BaseDigitada)
{
    return Numero(U_TALVO::PrimeiroValor(
        {"SELECT talvo_mat.pkg_item_entrada.calcula_base_dif_aliquota(:forma, :valor_mercadoria, :diferencial,",
         "       :aliquota_origem, :aliquota_interna, :libera_base, :base_digitada) base",
         "  FROM TALVO.DUAL"},
        {{"forma", Variant(Forma)},
         {"valor_mercadoria", Variant(ValorMercadoria)},
         {"diferencial", Variant(Diferencial)},
         {"aliquota_origem", Variant(AliquotaOrigem)},
         {"aliquota_interna", Variant(AliquotaInterna)},
         {"libera_base", Variant(LiberaBase)},
         {"base_digitada", Variant(BaseDigitada)}}));
}

double CalculaValorDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                         double AliquotaInterna, double Base)
{
    return Numero(U_TALVO::PrimeiroValor(
        {"SELECT talvo_mat.pkg_item_entrada.calcula_valor_dif_aliquota(:forma, :valor_mercadoria, :base,",
         "       :diferencial, :aliquota_interna, :aliquota_origem) valor",
         "  FROM TALVO.DUAL"},
        {{"forma", Variant(Forma)},
         {"valor_mercadoria", Variant(ValorMercadoria)},
         {"base", Variant(Base)},
         {"diferencial", Variant(Diferencial)},
         {"aliquota_interna", Variant(AliquotaInterna)},
         {"aliquota_origem", Variant(AliquotaOrigem)}}));
}

Difal CalculaDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                   double AliquotaInterna, int LiberaBase, double BaseDigitada)
{
    Difal d;
    d.Base = CalculaBaseDIFAL(Forma, ValorMercadoria, Diferencial, AliquotaOrigem, AliquotaInterna, LiberaBase,
                              BaseDigitada);
    d.Valor = CalculaValorDIFAL(Forma, ValorMercadoria, Diferencial, AliquotaOrigem, AliquotaInterna, d.Base);
    return d;
}

}
