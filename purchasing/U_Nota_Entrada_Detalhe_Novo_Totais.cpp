// The header amounts the items carry: ICMS ST, freight, import tax and the weights.
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "platform/db/Query.h"

using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

void AbreSomaItens(Query& Q, std::initializer_list<const char*> Sql, const Variant& Nota)
{
    Q.SQL().AddStrings(Sql);
    Q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota);
    Q.Open();
}

}

void TF_Nota_Entrada_Detalhe_Novo::EditaCabecalho()
{
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaValorNota()
{
    Query q(nullptr, "Q_Valor_Itens", "Data_Base");
    AbreSomaItens(q,
                  {"SELECT NVL(SUM(VALOR_ICMS_ST), 0) ST, NVL(SUM(VALOR_FRETE), 0) FRETE,",
                   "       NVL(SUM(VALOR_IMPOSTO_IMPORTACAO), 0) IMPORTACAO",
                   "  FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                  MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    EditaCabecalho();
    MainTable->FieldByName("SUBSTITUICAO_ICMS").SetAsFloat(q.FieldByName("ST").AsFloat());
    MainTable->FieldByName("FRETE").SetAsFloat(q.FieldByName("FRETE").AsFloat());
    MainTable->FieldByName("VALOR_IMPOSTO_IMPORTACAO").SetAsFloat(q.FieldByName("IMPORTACAO").AsFloat());
    Grava();
    MainTable->Edit();
}

void TF_Nota_Entrada_Detalhe_Novo::PesoNota()
{
    Query q(nullptr, "Q_Peso_Nota", "Data_Base");
    AbreSomaItens(q,
                  {"SELECT NVL(SUM(LIQUIDO), 0) LIQUIDO, NVL(SUM(LIQUIDO + TARA), 0) BRUTO FROM (",
                   "SELECT CASE WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN I.QUANTIDADE",
                   "            WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0",
                   "            THEN NVL(I.QUANTIDADE_CAIXA, I.QUANTIDADE) * P.PESO_LIQUIDO",
                   "            ELSE I.QUANTIDADE END LIQUIDO,",
                   "       NVL(P.QUANTIDADE_EMBALAGEM, 1) * NVL(P.EMBALAGEM_INDIVIDUAL, 0) + NVL(E.PESO, 0)",
                   "         + NVL(P.EMBALAGEM_COLETIVA, 0) TARA",
                   "  FROM TALVO_MAT.ITEM_ENTRADA I, TALVO_VEN.PRODUTO P, TALVO_VEN.EMBALAGEM E",
                   " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                   "   AND P.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND E.ID_EMBALAGEM(+) = P.ID_EMBALAGEM)"},
                  MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    MainTable->FieldByName("PESO_LIQUIDO").SetAsFloat(q.FieldByName("LIQUIDO").AsFloat());
    MainTable->FieldByName("PESO_BRUTO").SetAsFloat(q.FieldByName("BRUTO").AsFloat());
}
