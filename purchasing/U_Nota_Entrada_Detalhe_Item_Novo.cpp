/*
 * Drives the window that edits one item of a purchase invoice: it composes the item's SQL, builds
 * the data-bound edits and recalculates amounts as each edit is left. The edits bind to the header
 * window's DS_Item_Entrada, and invoice data is read through Cabecalho_. FormShow remembers the
 * stored values, sets locks by invoice state, category and country, and then replays several exit
 * handlers. From then on enter handlers keep an old value, exit handlers compare it with the
 * current one, and a difference leads to recomputed quantity, total and unit cost. A typed
 * material also brings its unit, warehouse and tax rules, which are written through the same enter
 * and exit handlers.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Error.h"
#include "platform/text/Money.h"
#include "platform/text/Rounding.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_MsgRegraNaoLocalizada.h"
#include "purchasing/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "purchasing/U_Nota_Entrada_Novo.h"
#include "purchasing/U_RegraImpostoEntrada.h"
#include "purchasing/invoice_tax.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <tuple>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::db::UpdateSQL;
using platform::text::Variant;

ComponentRef<TF_Nota_Entrada_Detalhe_Item_Novo> F_Nota_Entrada_Detalhe_Item_Novo;

namespace U_Nota_Entrada_Detalhe_Item_Novo {

namespace {

// How a stored column is written: as it stands, Null as 0, or from another field (none: not written).
struct Coluna {
    // Column of ITEM_ENTRADA, and also the name of the bind unless derivada is set.
    const char* nome;
    // Wraps the bind in NVL, so an empty field is stored as 0 by both the INSERT and the UPDATE.
    bool nuloZero = false;
    // Field bound by the INSERT when derivada is set; nullptr then leaves the column out of that
    // statement. Without derivada it is not looked at.
    const char* insercao = nullptr;
    // The same for the UPDATE, which may take another field than the INSERT or none.
    const char* alteracao = nullptr;
    // Separates a deliberate nullptr source from a plain column. An entry such as {"NCM"} also has
    // both sources null, and without this flag it would never be written.
    bool derivada = false;
};

// Describes a column bound under its own name with Null turned into 0: Nula("VALOR_IPI") ends up
// as NVL(:VALOR_IPI, 0).
constexpr Coluna Nula(const char* nome)
{
    return {nome, true};
}
// Describes a column whose source is chosen for each statement. De("SEQUENCIAL_MATERIAL",
// "SEQUENCIAL_MATERIAL", nullptr) is written when the row is inserted and left alone when it is
// updated.
constexpr Coluna De(const char* nome, const char* insercao, const char* alteracao)
{
    return {nome, false, insercao, alteracao, true};
}

// Both the INSERT and the UPDATE are composed from this one list, so a field the query selects but
// this list lacks is not stored. The three SEQUENCIAL_ columns at the top are insert-only and
// OPERACAO_ST_DIEF is update-only. The LIBERADO_ flags are bound from the fields ending in 1,
// which the select produces with NVL beside the raw columns that I.* brings.
// LIBERA_VALOR_DESONERACAO is spelled out because it needs both the NVL and another source.
const Coluna kColunas[] = {
    De("SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", nullptr),
    De("SEQUENCIAL_ITEM_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA", nullptr),
    De("SEQUENCIAL_MATERIAL", "SEQUENCIAL_MATERIAL", nullptr),
    {"UTILIZACAO"}, {"CODIGO_MATERIAL"}, {"APLICACAO_DIRETA"}, {"SEQUENCIAL_NOTA_SAIDA"}, {"DETALHES"},
    {"CODIGO_ALMOXARIFADO"}, {"QUANTIDADE_CAIXA"}, Nula("QUANTIDADE_CONVERSAO"), {"CODIGO_UNIDADE_MEDIDA"},
    Nula("QUANTIDADE_UND"), {"UNIDADE_ENTRADA"}, {"VALOR_UNITARIO_ITEM"}, Nula("VALOR_MERCADORIA"),
    {"PERCENTUAL_DESCONTO_ITEM"}, {"VALOR_DESCONTO_ITEM"}, Nula("VALOR_IPI"), {"VALOR_FRETE"},
    {"DESPESAS_ACESSORIAS"}, Nula("VALOR_TOTAL"), Nula("QUANTIDADE"), Nula("QUANTIDADE_CONFERIDA"),
    {"QUANTIDADE_AUXILIAR"}, Nula("VALOR_UNITARIO"), Nula("PERCENTUAL_DESCONTO"), Nula("VALOR_DESCONTO"),
    Nula("PERCENTUAL_ACRESCIMO"), Nula("VALOR_ACRESCIMO"), {"NCM"},
    Nula("CREDITA_ICMS"), Nula("CREDITA_IPI"), {"CREDITA_PIS"}, {"CREDITA_COFINS"}, {"CREDITA_ICMS_ST"},
    {"CREDITA_DIFERENCIAL_ALIQUOTA"}, {"CODIGO_NATUREZA_OPERACAO"}, {"NAO_CONSIDERA_DESCONTO"},
    {"ID_PARAMETRO_IMP_ENT_ICMS"}, {"ID_PARAMETRO_IMP_ENT_IPI"}, {"ID_PARAMETRO_IMP_ENT_PISCOFINS"},
    {"DESTACA_IPI_BASE_CALCULO_ICMS"}, {"CODIGO_SITUACAO_TRIBUTARIA"},
    De("SITUACAO_TRIBUTARIA_ICMS", "CODIGO_SITUACAO_TRIBUTARIA", "SITUACAO_TRIBUTARIA_ICMS"),
    Nula("ICMS"), De("ALIQUOTA_ICMS_NFE", "ICMS", "ICMS"), Nula("REDUCAO_ICMS"), {"BASE_CALCULO_ICMS"},
    {"VALOR_ICMS_NFE"}, {"ICMS_DIFERIDO"}, Nula("ALIQUOTA_DESONERACAO"), Nula("VALOR_DESONERACAO"),
    {"MOTIVO_DESONERACAO_ICMS"}, {"COD_AJUSTE_ICMS_DESONERADO"}, {"VALOR_ICMS_DESTACADO_NFE"},
    {"TRIBUTACAO_ALTERADA_MANUAL"}, {"MODALIDADE_ICMS"}, {"BASE_DIFERENCIAL_ALIQUOTA"}, {"LIBERA_BASE_DIF_ALIQUOTA"},
    {"DIFERENCIAL_ALIQUOTA"}, {"ALIQUOTA_ICMS_INTERNO"}, {"ALIQUOTA_ESTADO_ORIGEM"}, {"VALOR_DIFERENCIAL_ALIQUOTA"},
    {"IMPRIME_OBS_LIVROS"}, {"IMPRIME_OBS_CST_ICMS_NOTA"}, {"IMPRIME_OBS_ALIQUOTA_ICMS"},
    {"IMPRIME_OBS_ALIQUOTA_REDUCAO"}, {"IMPRIME_OBS_BASE_CALCULO_ICMS"}, {"IMPRIME_OBS_VALOR_ICMS"},
    De("OPERACAO_ST_DIEF", nullptr, "OPERACAO_ST_DIEF"),
    {"FORMATO_ICMS_ST_RETIDO"}, {"BASE_CALCULO_ICMS_ST_RETIDO"}, {"ALIQUOTA_ICMS_ST_RETIDO"},
    {"ALIQUOTA_RED_ICMS_ST_RETIDO"}, {"VALOR_ICMS_ST_RETIDO"}, {"BASE_CALCULO_ICMS_ST"}, {"ALIQUOTA_ICMS_ST"},
    {"ALIQUOTA_REDUCAO_ICMS_ST"}, {"VALOR_ICMS_ST"}, {"MODALIDADE_ICMS_ST"},
    {"SITUACAO_TRIBUTARIA_IPI"}, Nula("IPI"), De("ALIQUOTA_IPI_NFE", "IPI", "IPI"), {"BASE_CALCULO_IPI"},
    {"VALOR_IPI_NFE"},
    {"CODIGO_BASE_CREDITO"}, {"CODIGO_TIPO_CREDITO"}, {"SITUACAO_TRIBUTARIA_PIS"}, {"SITUACAO_TRIBUTARIA_COFINS"},
    {"ALIQUOTA_PERCENTUAL_PIS"}, {"ALIQUOTA_PERCENTUAL_COFINS"}, {"ALIQUOTA_PIS"}, {"ALIQUOTA_COFINS"},
    {"BASE_CALCULO_PIS"}, {"BASE_CALCULO_COFINS"}, {"VALOR_PIS_NFE"}, {"VALOR_COFINS_NFE"},
    {"CREDITO_PRESUMIDO_PIS_COFINS"}, {"BASE_CALCULO_ISS"}, {"ALIQUOTA_ISS"}, {"VALOR_ISS"},
    {"IVA_INCISO"}, {"IVA_CAIXA"},
    {"DIFAL_BASE_ICMS_DESTINO"}, {"DIFAL_ALIQUOTA_ICMS_DESTINO"}, {"DIFAL_PERCENTUAL_PARTILHA"},
    {"DIFAL_ALIQUOTA_REDUCAO_DESTINO"}, {"DIFAL_ALIQUOTA_INTERESTADUAL"}, {"DIFAL_VALOR_ICMS_INICIO"},
    {"DIFAL_VALOR_ICMS_DESTINO"}, {"DIFAL_PERCENTUAL_POBREZA"}, {"DIFAL_VALOR_COMBATE_POBREZA"},
    {"FORMA_CALCULO_DIFAL"},
    {"PREV_POSSUI_CONTRIBUICAO"}, {"CODIGO_TIPO_IMPOSTO"}, {"CODIGO_TIPO_SERVICO"}, {"PREV_BASE_CALCULO"},
    {"PREV_ALIQUOTA"}, {"PREV_RETENCAO_PRINCIPAL"}, {"PREV_RETENCAO_SUBCONTRATADO"}, {"LIBERA_RETENCAO_PRINCIPAL"},
    {"PREV_BASE_15_ANOS"}, {"PREV_BASE_20_ANOS"}, {"PREV_BASE_25_ANOS"}, {"PREV_ALIQUOTA_15_ANOS"},
    {"PREV_ALIQUOTA_20_ANOS"}, {"PREV_ALIQUOTA_25_ANOS"}, {"PREV_RETENCAO_ADICIONAL"}, {"LIBERA_RETENCAO_ADICIONAL"},
    {"ID_BEM"}, {"CODIGO_BEM_INICIAL"}, {"DESCRICAO_BEM"}, {"COMPLEMENTO_BEM"}, {"ID_CATEGORIA_BEM"},
    {"ID_MARCA_BEM"}, {"ID_MODELO_BEM"}, {"NUMERO_SERIE_BEM"}, {"NUMERO_PLACA_REGISTRO"},
    {"VALOR_BASE_DEPRECIACAO_BEM"}, {"VIDA_UTIL_BEM"}, {"TAXA_DEPRECIACAO_BEM"}, {"VALOR_DEPRECIACAO_ACUMULADA"},
    {"CODIGO_OBJETO_CUSTO_BEM"}, {"ID_LOCAL_BEM"}, {"RESPONSAVEL_BEM"}, {"OBSERVACAO_LOCAL_BEM"}, {"ID_AGREGADO"},
    {"GERAR_CIAP_BEM"}, {"VALOR_BASE_CIAP_BEM"}, {"NUMERO_PARCELA_CIAP_BEM"}, {"VALOR_ORIGINAL_CIAP_BEM"},
    {"TIPO_DI"}, {"NUMERO_DI"}, {"NUMERO_ACDRAW"}, {"DATA_REGISTRO_DI"}, {"UF_DESEMBARACO"}, {"LOCAL_DESEMBARACO"},
    {"DATA_DESEMBARACO"}, {"ID_ENTIDADE_EXPORTADOR"}, {"BASE_CALCULO_IMPORTACAO"}, {"DESPESAS_ADUANEIRAS"},
    {"VALOR_IMPOSTO_IMPORTACAO"}, {"IOF"}, {"TPVIA_TRANSPORTE_INTERMEDIARIO"}, {"IMPORT_VALOR_ADICIONAL_RENOV"},
    {"IMPORT_TIPO_INTERMEDIADOR"}, {"IMPORT_ID_ENTIDADE_INTER"},
    De("LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_ICMS_NFE1", "LIBERADO_VALOR_ICMS_NFE1"),
    De("LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_IPI_NFE1", "LIBERADO_VALOR_IPI_NFE1"),
    De("LIBERADO_VALOR_PIS_NFE", "LIBERADO_VALOR_PIS_NFE1", "LIBERADO_VALOR_PIS_NFE1"),
    De("LIBERADO_VALOR_COFINS_NFE", "LIBERADO_VALOR_COFINS_NFE1", "LIBERADO_VALOR_COFINS_NFE1"),
    De("LIBERADO_VALOR_ISS", "LIBERADO_VALOR_ISS1", "LIBERADO_VALOR_ISS1"),
    {"LIBERA_VALOR_DESONERACAO", true, "LIBERA_VALOR_DESONERACAO1", "LIBERA_VALOR_DESONERACAO1", true},
};

// The bind a column takes in one kind of statement; empty when that statement leaves it out.
std::string Valor(const Coluna& c, bool Insercao)
{
    // SITUACAO_TRIBUTARIA_ICMS shows the choice: the INSERT binds :CODIGO_SITUACAO_TRIBUTARIA and
    // the UPDATE binds :SITUACAO_TRIBUTARIA_ICMS. A plain column gives its own name to both.
    const char* origem = c.derivada ? (Insercao ? c.insercao : c.alteracao) : c.nome;
    // Reached only by a derived column without a source for this statement. The empty result tells
    // PreparaItemEntrada to skip the column's name along with its value.
    if (!origem)
        return {};
    const std::string bind = std::string(":") + origem;
    return c.nuloZero ? "NVL(" + bind + ", 0)" : bind;
}

}

// 1 when a product of the material has a composition.
constexpr const char* kPossuiComposicao =
    "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_VEN.PRODUTO PC, TALVO_VEN.COMPOSICAO CO"
    " WHERE PC.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND CO.SEQUENCIAL_PRODUTO = PC.SEQUENCIAL_PRODUTO)"
    " THEN 1 ELSE 0 END POSSUI_COMPOSICAO";

// A description of a product of the material in an occurrence-report item of the invoice; the export one only
// for a product in a container of the item's order.
std::string DescricaoBoletim(const char* Coluna, const std::string& Nota, const std::string& Material)
{
    // The column name and both expressions are concatenated into the SQL. Callers pass a literal
    // column, and for Nota and Material either a column such as I.CODIGO_MATERIAL or a bind such
    // as :V_SEQ_NOTA_ENTRADA, so one text serves the item select and the material lookup.
    const bool exportacao = std::string(Coluna) == "DESCRICAO_EXPORTACAO";
    // Used as a scalar subquery, which may return one row at most. ROWNUM = 1 ensures that when
    // several reported products share the material, without promising which of them is taken.
    // Blank descriptions are filtered out, so having none gives Null and lets the caller's NVL
    // move on to the next choice.
    return "(SELECT P." + std::string(Coluna) + " FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B,"
           " TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI, TALVO_VEN.PRODUTO P"
           " WHERE B.SEQUENCIAL_NOTA_ENTRADA = " + Nota +
           " AND BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV"
           " AND P.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = " + Material +
           (exportacao ? " AND EXISTS (SELECT 1 FROM TALVO_VEN.CONTAINER_PRODUTO CP"
                         " WHERE CP.SEQUENCIAL_PEDIDO = BI.SEQUENCIAL_PEDIDO AND CP.CODIGO_PRODUTO = P.CODIGO_PRODUTO)"
                       : "") +
           " AND P." + Coluna + " IS NOT NULL AND ROWNUM = 1)";
}

// Fills the query with the item select and the update object with the three statements derived
// from kColunas. The texts are appended to the SQL lists without clearing them, so each query and
// update object pair must pass through here once.
void PreparaItemEntrada(Query& Q_Item_Entrada, UpdateSQL& Upd_Item_Entrada)
{
    const std::string possuiComposicao = platform::text::StringReplace(kPossuiComposicao, "M.CODIGO_MATERIAL",
                                                                       "I.CODIGO_MATERIAL", platform::text::rfReplaceAll);
    // The export description wins, then the billing one, then the material's own name.
    // NomeMaterial follows the same order for a material just typed, so the two places must change
    // together.
    const std::string nomeMaterial =
        "       NVL(" + DescricaoBoletim("DESCRICAO_EXPORTACAO", "I.SEQUENCIAL_NOTA_ENTRADA", "I.CODIGO_MATERIAL") +
        ", NVL(" + DescricaoBoletim("DESCRICAO_FATURAMENTO", "I.SEQUENCIAL_NOTA_ENTRADA", "I.CODIGO_MATERIAL") +
        ", MATERIAL.NOME)) NOME_MATERIAL,";
    // Every join and subquery here has to keep one row for each item. Lookups that could match
    // several rows use MAX or MIN, and the exporter's supplier is joined through
    // MIN(CODIGO_FORNECEDOR), since one entity may own several suppliers and a plain join would
    // repeat the item. The inner joins drop an item whose material, warehouse or invoice row is
    // absent. The PREV_TOTAL_ columns come as 0 with two decimals so that the row has fields for
    // totals that are not stored.
    Q_Item_Entrada.SQL().AddStrings(
        {"SELECT I.*, 0 Selecionado,",
         "       MATERIAL.CODIGO_MATERIAL, A.CODIGO_ALMOXARIFADO, UM.CODIGO_UNIDADE_MEDIDA, I.VALOR_TOTAL,",
         U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::kColunasBemItem,
         "       NVL(I.LIBERADO_VALOR_ICMS_NFE, 0) LIBERADO_VALOR_ICMS_NFE1,",
         "       NVL(I.LIBERADO_VALOR_IPI_NFE, 0) LIBERADO_VALOR_IPI_NFE1,",
         "       NVL(I.LIBERADO_VALOR_PIS_NFE, 0) LIBERADO_VALOR_PIS_NFE1,",
         "       NVL(I.LIBERADO_VALOR_COFINS_NFE, 0) LIBERADO_VALOR_COFINS_NFE1,",
         "       NVL(I.LIBERADO_VALOR_ISS, 0) LIBERADO_VALOR_ISS1,",
         "       NVL(I.LIBERA_VALOR_DESONERACAO, 0) LIBERA_VALOR_DESONERACAO1,",
         nomeMaterial.c_str(),
         "       (SELECT 'Pedido: ' || PB.NUMERO_PEDIDO || ' - ' || DECODE(B.OPERACAO, 'I', 'Integral', 'Parcial')",
         "          FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B LEFT JOIN TALVO_VEN.PEDIDO PB",
         "            ON PB.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO",
         "         WHERE B.ID_BOLETIM_OCORRENCIA_DEV = I.ID_BOLETIM_OCORRENCIA_DEV) DESC_BOLETIM,",
         "       MATERIAL.CODIGO_UNIDADE_MEDIDA UNIDADE_ESTOQUE,",
         "       MATERIAL.UTILIZA_LOTE_VALIDADE, MATERIAL.ID_CLASSIFICACAO_FISCAL, A.NOME NOME_ALMOXARIFADO,",
         "       TALVO_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, SYSDATE, N.CODIGO_EMPRESA) CUSTO_MEDIO,",
         "       N.CODIGO_EMPRESA, N.CODIGO_FORNECEDOR, N.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA, N.DESCONTOS DESCONTOS_NOTA,",
         "       N.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, N.FRETE FRETE_NOTA,",
         "       SUBSTR(LPAD(I.CODIGO_MATERIAL, 6, '0') || ' - ' || MATERIAL.NOME, 1, 200) MATERIAL,",
         "       SUBSTR(LPAD(I.CODIGO_ALMOXARIFADO, 4, '0') || ' - ' || A.NOME, 1, 50) ALMOXARIFADO,",
         "       ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA, ST.CODIGO_TIPO_TRIBUTACAO,",
         "       SI.DESCRICAO DESCRICAO_SITUACAO_IPI,",
         "       (SELECT MAX(MF.CODIGO_MATERIAL_FORNECEDOR) FROM TALVO_MAT.MATERIAL_FORNECEDOR MF",
         "         WHERE MF.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
         "           AND MF.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR) CODIGO_MATERIAL_FORNECEDOR,",
         "       (SELECT MAX(SO.DESCRICAO) FROM TALVO_FIS.SITUACAO_TRIBUTARIA SO",
         "         WHERE SO.CODIGO_SITUACAO_TRIBUTARIA = I.IMPRIME_OBS_CST_ICMS_NOTA) DESC_CST_OBS_ICMS,",
         "       (SELECT MAX(NO.NOME) FROM TALVO_MAT.NATUREZA_OPERACAO NO",
         "         WHERE NO.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO) DESCRICAO_NATUREZA_OPERACAO,",
         "       BC.DESCRICAO descricao_Base_credito, TC.DESCRICAO descricao_tipo_credito,",
         "       (SELECT MAX(NS.NOTA_SAIDA) FROM TALVO_MAT.NOTA_SAIDA NS",
         "         WHERE NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA) NOTA_REMESSA,",
         "       SP.DESCRICAO descricao_situacao_pis_cofins, UM.DESCRICAO DESC_UNIDADE_ENTRADA, CF.CODIGO_NCM,",
         "       NVL(SP.POSSUI_EXCECAO_BASE_PIS_COFINS, 0) POSSUI_EXCECAO_BASE_PIS_COFINS,",
         "       NVL(SP.DEDUZ_ICMS_BASE_PIS, 0) DEDUZ_ICMS_BASE_PIS, NVL(SP.DEDUZ_ICMS_BASE_COFINS, 0) DEDUZ_ICMS_BASE_COFINS,",
         "       NVL(SP.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, NVL(SP.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS,",
         "       CASE WHEN I.DIFERENCIAL_ALIQUOTA > 0 AND I.ALIQUOTA_ESTADO_ORIGEM IS NULL AND I.ALIQUOTA_ICMS_INTERNO > 0",
         "            THEN I.ALIQUOTA_ICMS_INTERNO - I.DIFERENCIAL_ALIQUOTA END ALIQUOTAESTADOORIGEM,",
         "       CAST(0 AS NUMBER(15,2)) PREV_TOTAL_PRINCIPAL, CAST(0 AS NUMBER(15,2)) PREV_TOTAL_ADICIONAL,",
         "       CAST(0 AS NUMBER(15,2)) PREV_TOTAL_GERAL,",
         "       NVL((SELECT SUM(PP.VALOR) FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO PP",
         "             WHERE PP.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA AND PP.TIPO = 'P'), 0)",
         "         PREV_VALOR_PROCESSO_PRINCIPAL,",
         "       NVL((SELECT SUM(PA.VALOR) FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO PA",
         "             WHERE PA.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA AND PA.TIPO = 'A'), 0)",
         "         PREV_VALOR_PROCESSO_ADICIONAL,",
         "       (SELECT NC.CODIGO_CONTA_CONTABIL FROM TALVO_MAT.NOTA_ENTRADA_CUSTO NC",
         "         WHERE NC.ID_NOTA_ENTRADA_CUSTO = (SELECT MIN(NC2.ID_NOTA_ENTRADA_CUSTO)",
         "                 FROM TALVO_MAT.NOTA_ENTRADA_CUSTO NC2",
         "                WHERE NC2.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA)) CODIGO_CONTA_CONTABIL,",
         "       TI.DESCRICAO DESCRICAO_TIPO_IMPOSTO, TI.PERMITIR_ALIQUOTAS_DIVERSAS,",
         "       (SELECT MAX(RS.DESCRICAO) FROM TALVO_FIS.V_REINF_CLASSIFICACAO_SERVICOS RS",
         "         WHERE RS.CODIGO = I.CODIGO_TIPO_SERVICO) DESCRICAO_TIPO_SERVICO,",
         "       (SELECT MAX(ES.NOME) FROM TALVO_MAT.ESTADO ES",
         "         WHERE ES.UF = I.UF_DESEMBARACO) UF_DESEMBARACO_DESCRICAO,",
         "       FE.CODIGO_FORNECEDOR CODIGO_FORNECEDOR_EXPORTADOR, FE.RAZAO_SOCIAL RAZAO_FORNECEDOR_EXPORTADOR,",
         "       FE.ID_ENTIDADE ID_FORNECEDOR_EXPORTADOR, EI.ID_ENTIDADE ID_ENTIDADE_INTERMEDIADOR,",
         "       EI.NOME NOME_INTERMEDIADOR,",
         "       NVL(VI.VALOR_ICMS_ISENTAS, 0) VALOR_ICMS_ISENTAS, NVL(VI.VALOR_ICMS_OUTRAS, 0) VALOR_ICMS_OUTRAS,",
         "       NVL(VI.VALOR_IPI_ISENTAS, 0) VALOR_IPI_ISENTAS, NVL(VI.VALOR_IPI_OUTRAS, 0) VALOR_IPI_OUTRAS,",
         "       NVL(VP.VALOR_PIS_MI, 0) VALOR_PIS_MI, NVL(VP.VALOR_PIS_NT, 0) VALOR_PIS_NT,",
         "       NVL(VP.VALOR_PIS_EX, 0) VALOR_PIS_EX, NVL(VP.VALOR_COFINS_MI, 0) VALOR_COFINS_MI,",
         "       NVL(VP.VALOR_COFINS_NT, 0) VALOR_COFINS_NT, NVL(VP.VALOR_COFINS_EX, 0) VALOR_COFINS_EX,",
         "       NVL(VP.BASE_PIS_NT, 0) BASE_PIS_NT, NVL(VP.BASE_PIS_MI, 0) BASE_PIS_MI, NVL(VP.BASE_PIS_EX, 0) BASE_PIS_EX,",
         "       NVL(VP.BASE_COFINS_NT, 0) BASE_COFINS_NT, NVL(VP.BASE_COFINS_MI, 0) BASE_COFINS_MI,",
         "       NVL(VP.BASE_COFINS_EX, 0) BASE_COFINS_EX,",
         "       NVL(VP.BASE_PIS_MI, 0) + NVL(VP.BASE_PIS_NT, 0) + NVL(VP.BASE_PIS_EX, 0) BASE_CREDITO_PIS,",
         "       NVL(VP.VALOR_PIS_MI, 0) + NVL(VP.VALOR_PIS_NT, 0) + NVL(VP.VALOR_PIS_EX, 0) VALOR_CREDITO_PIS,",
         "       NVL(VP.BASE_COFINS_MI, 0) + NVL(VP.BASE_COFINS_NT, 0) + NVL(VP.BASE_COFINS_EX, 0) BASE_CREDITO_COFINS,",
         "       NVL(VP.VALOR_COFINS_MI, 0) + NVL(VP.VALOR_COFINS_NT, 0) + NVL(VP.VALOR_COFINS_EX, 0) VALOR_CREDITO_COFINS,",
         possuiComposicao.c_str(),
         "  FROM TALVO_MAT.ITEM_ENTRADA I",
         " INNER JOIN TALVO_MAT.MATERIAL MATERIAL ON MATERIAL.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
         " INNER JOIN TALVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO",
         " INNER JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
         "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA",
         "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA_IPI SI ON SI.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI",
         "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS",
         "  LEFT JOIN TALVO_FIS.BASE_CREDITO_PIS_COFINS BC ON BC.CODIGO_CREDITO = I.CODIGO_BASE_CREDITO",
         "  LEFT JOIN TALVO_FIS.TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_CREDITO = I.CODIGO_TIPO_CREDITO",
         "  LEFT JOIN TALVO_MAT.UNIDADE_MEDIDA UM ON UM.CODIGO_UNIDADE_MEDIDA = I.UNIDADE_ENTRADA",
         "  LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = MATERIAL.ID_CLASSIFICACAO_FISCAL",
         "  LEFT JOIN TALVO_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR FE ON FE.CODIGO_FORNECEDOR = (SELECT MIN(F2.CODIGO_FORNECEDOR)",
         "            FROM TALVO_MAT.FORNECEDOR F2 WHERE F2.ID_ENTIDADE = I.ID_ENTIDADE_EXPORTADOR)",
         "  LEFT JOIN TALVO_VEN.ENTIDADE EI ON EI.ID_ENTIDADE = I.IMPORT_ID_ENTIDADE_INTER",
         "  LEFT JOIN TALVO_FIS.V_NOTA_ENTRADA_ICMS VI ON VI.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA",
         "  LEFT JOIN TALVO_FIS.V_NOTA_ENTRADA_PIS_COFINS VP ON VP.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA",
         " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "   AND I.CODIGO_ALMOXARIFADO > 0 AND I.CODIGO_MATERIAL > 0 AND I.SEQUENCIAL_NOTA_ENTRADA > 0"});
    // Changes to the rows are held in memory until they are applied, which is what allows the
    // window to test UpdatesPending and to discard an item without touching the table.
    Q_Item_Entrada.SetCachedUpdates(true);
    // The select joins many tables, so the update object's own statements decide which table and
    // columns are written.
    Q_Item_Entrada.UpdateObject = &Upd_Item_Entrada;
    std::string colunas, valores, atribuicoes;
    for (const Coluna& c : kColunas) {
        // Name and value are added together or not at all, which keeps the INSERT's two lists the
        // same length and in the same order.
        if (const std::string v = Valor(c, true); !v.empty()) {
            colunas += (colunas.empty() ? "" : ", ") + std::string(c.nome);
            valores += (valores.empty() ? "" : ", ") + v;
        }
        // Decided apart from the INSERT, since a column may belong to just one of the two
        // statements.
        if (const std::string v = Valor(c, false); !v.empty())
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + std::string(c.nome) + " = " + v;
    }
    // The insert list begins SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,
    // SEQUENCIAL_MATERIAL, UTILIZACAO, while the update skips the first three and begins
    // UTILIZACAO = :UTILIZACAO.
    Upd_Item_Entrada.InsertSQL.Add("INSERT INTO TALVO_MAT.ITEM_ENTRADA (" + colunas + ")");
    Upd_Item_Entrada.InsertSQL.Add("VALUES (" + valores + ")");
    Upd_Item_Entrada.ModifySQL.Add("UPDATE TALVO_MAT.ITEM_ENTRADA SET " + atribuicoes);
    // The item's own key finds the row here and in the DELETE. The UPDATE never sets that column,
    // so an item keeps its identity through any change.
    Upd_Item_Entrada.ModifySQL.Add(" WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA");
    Upd_Item_Entrada.DeleteSQL.Add(
        "DELETE FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA");
}

}

using namespace U_Nota_Entrada_Detalhe_Item_Novo;

void U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(Control* Controle, int Esquerda, int Topo, int Largura, int Altura)
{
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->Width = Largura;
    Controle->Height = Altura;
}

namespace {

// Decides whether an edited number differs from the remembered one. The difference is rounded to
// six decimals first, so floating-point noise is no change: 10.1 against 10.1000000001 is equal,
// 10.10 against 10.11 is not. The exit handlers depend on this to avoid recalculating when the
// user merely tabs through.
bool Mudou(double Antes, double Depois)
{
    return platform::text::SimpleRoundTo(Antes - Depois, -6) != 0;
}

}

// Creates the controls, sets the SQL of the lookup queries and wires the events; the category and
// format queries prepared here are opened by FormShow. A panel, group or tab has to be created
// before the controls placed in it, so the order of the blocks matters. The header window is kept
// for later use and must outlive this one.
TF_Nota_Entrada_Detalhe_Item_Novo::TF_Nota_Entrada_Detalhe_Item_Novo(Component* AOwner,
                                                                     TF_Nota_Entrada_Detalhe_Novo& Cabecalho)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Item_Novo"), Cabecalho_(Cabecalho)
{
    Caption = "Detalhes Item Entrada";
    Width = 900;
    Height = 515;
    platform::db::DataSource* item = &Cabecalho_.DS_Item_Entrada;
    // These lambdas only shorten the calls below. The names passed to them matter beyond this
    // constructor: LayoutPais and FormShow look up labels such as Label_DBEdit10, and kCamposRegra
    // lists edits and search buttons by name, so a control renamed here must be renamed there too.
    auto rotulo = [this](auto&&... a) { Rotulo(a...); };
    auto edita = [this](auto&&... a) { return Edita(a...); };
    auto texto = [this](auto&&... a) { return Texto(a...); };
    auto marca = [this](auto&&... a) { return Marca(a...); };
    auto pesquisa = [this](auto&&... a) { return Pesquisa(a...); };

    Panel1 = new Panel(this, "Panel1", this);
    Posiciona(Panel1, 0, 30, 900, 455);
    pnlCodigo = new Panel(this, "pnlCodigo", Panel1);
    Posiciona(pnlCodigo, 0, 0, 900, 90);
    DBEdit1 = edita(pnlCodigo, "DBEdit1", "CODIGO_MATERIAL", "Código Produto", 8, 4, 80);
    b_fornecedor = pesquisa(pnlCodigo, "b_fornecedor", 90, 4);
    DBTextMaterial = texto(pnlCodigo, "DBTextMaterial", "NOME_MATERIAL", 120, 24, 500);
    CriaCodigoFabricante();
    CriaNotaRemessa();
    DBMemo1 = new DBMemo(this, "DBMemo1", pnlCodigo);
    DBMemo1->SetDataSource(item);
    DBMemo1->SetDataField("DETALHES");
    Posiciona(DBMemo1, 8, 46, 600, 40);
    pnlValores = new Panel(this, "pnlValores", Panel1);
    Posiciona(pnlValores, 0, 90, 900, 110);
    DBEdit11 = edita(pnlValores, "DBEdit11", "CODIGO_ALMOXARIFADO", "Almoxarifado", 8, 0, 60);
    b_almoxarifado = pesquisa(pnlValores, "b_almoxarifado", 70, 0);
    DBTextAlmoxarifado = texto(pnlValores, "DBTextAlmoxarifado", "NOME_ALMOXARIFADO", 98, 20, 240);
    DBEdit19 = edita(pnlValores, "DBEdit19", "QUANTIDADE_CAIXA", "Quantidade Caixas / Peças", 350, 0, 90);
    DBEdit13 = edita(pnlValores, "DBEdit13", "QUANTIDADE_CONVERSAO", "Quantidade Compra", 8, 44, 90);
    rotulo(pnlValores, "DBLookupComboBox1", "Unidade", 106, 44);
    DBLookupComboBox1 = new DBLookupComboBox(this, "DBLookupComboBox1", pnlValores);
    DBLookupComboBox1->SetDataSource(item);
    DBLookupComboBox1->SetDataField("CODIGO_UNIDADE_MEDIDA");
    DBLookupComboBox1->SetListSource(&DS_Unidade);
    DBLookupComboBox1->SetKeyField("CODIGO_UNIDADE_MEDIDA");
    DBLookupComboBox1->SetListField("DESCRICAO");
    Posiciona(DBLookupComboBox1, 106, 60, 90, 21);
    rotulo(pnlValores, "DBTxtQdtEstoque", "Quantidade Estoque", 204, 44);
    DBTxtQdtEstoque = texto(pnlValores, "DBTxtQdtEstoque", "QUANTIDADE_UND", 204, 64, 80);
    // The stock quantity typed where the category moves it by an auxiliary quantity.
    DBEditQdtEstoque = edita(pnlValores, "DBEditQdtEstoque", "QUANTIDADE_UND", "", 204, 44, 80);
    // Bound to the same QUANTIDADE_UND as the text before it and placed over the same spot.
    // QuantidadeEstoqueInformada shows one of the two and hides the other.
    DBEditQdtEstoque->Visible = false;
    DBTxtDescUnidadeEntrada = texto(pnlValores, "DBTxtDescUnidadeEntrada", "DESC_UNIDADE_ENTRADA", 288, 64, 60);
    DBEdit3 = edita(pnlValores, "DBEdit3", "VALOR_UNITARIO_ITEM", "Valor Unitário", 356, 44, 90);
    DBEdit12 = edita(pnlValores, "DBEdit12", "PERCENTUAL_DESCONTO_ITEM", "Desconto", 454, 44, 50);
    DBEdit17 = edita(pnlValores, "DBEdit17", "VALOR_DESCONTO_ITEM", "", 508, 44, 70);
    DBEdit14 = edita(pnlValores, "DBEdit14", "VALOR_MERCADORIA", "Valor Total", 586, 44, 90);
    DBEdit15 = edita(pnlValores, "DBEdit15", "VALOR_IPI", "Valor IPI", 684, 44, 80);
    DBEdit46 = edita(pnlValores, "DBEdit46", "VALOR_FRETE", "Frete", 772, 44, 80);
    rotulo(pnlValores, "txtDescontoNota", "Desconto Nota", 460, 0);
    txtDescontoNota = texto(pnlValores, "txtDescontoNota", "DESCONTO_NOTA", 460, 20, 100);
    rotulo(pnlValores, "DBText18", "Despesas Acessórias", 580, 0);
    DBText18 = texto(pnlValores, "DBText18", "DESPESAS_ACESSORIAS", 580, 20, 120);

    GroupBox2 = new GroupBox(this, "GroupBox2", Panel1);
    GroupBox2->Caption = "Estoque";
    Posiciona(GroupBox2, 0, 202, 240, 89);
    cbIcms = marca(GroupBox2, "cbIcms", "CREDITA_ICMS", "ICMS (-)", 4, 14);
    cbIpi = marca(GroupBox2, "cbIpi", "CREDITA_IPI", "IPI (-)", 82, 14);
    cbPis = marca(GroupBox2, "cbPis", "CREDITA_PIS", "PIS (-)", 160, 14);
    cbCofins = marca(GroupBox2, "cbCofins", "CREDITA_COFINS", "COFINS (-)", 4, 30);
    CBICMSST = marca(GroupBox2, "CBICMSST", "CREDITA_ICMS_ST", "ICMS ST (+)", 82, 30);
    cbxDifAliquota = marca(GroupBox2, "cbxDifAliquota", "CREDITA_DIFERENCIAL_ALIQUOTA", "DIF (+)", 160, 30);
    DBEdit10 = edita(GroupBox2, "DBEdit10", "VALOR_UNITARIO", "Custo Médio Unitário", 8, 46, 100);
    // EditabilidadePorEstado sets this again after it enables the whole panel, so both places are
    // needed to keep the cost from being typed.
    DBEdit10->ReadOnly = true;

    GroupBox1 = new GroupBox(this, "GroupBox1", Panel1);
    GroupBox1->Caption = "Tributação";
    Posiciona(GroupBox1, 244, 202, 650, 250);
    DBEdit18 = edita(GroupBox1, "DBEdit18", "CODIGO_NATUREZA_OPERACAO", "CFOP", 8, 14, 60);
    DBTextCFOP = texto(GroupBox1, "DBTextCFOP", "DESCRICAO_NATUREZA_OPERACAO", 76, 34, 400);
    cbNaoConsideraDesconto =
        marca(GroupBox1, "cbNaoConsideraDesconto", "NAO_CONSIDERA_DESCONTO", "Não Considerar Desconto nos Impostos", 380, 14);
    cbNaoConsideraDesconto->Width = 250;
    cbNaoConsideraDesconto->OnClick = [this](Component* s) { cbNaoConsideraDescontoClick(s); };
    btnVisualizaRegrasImpostos = new Button(this, "btnVisualizaRegrasImpostos", GroupBox1);
    btnVisualizaRegrasImpostos->Caption = "Visualizar Regras de Impostos";
    Posiciona(btnVisualizaRegrasImpostos, 480, 34, 160, 22);
    // Stays hidden until VerificaImpostoEntradaAutomatico finds that the tax rules apply to the
    // invoice.
    btnVisualizaRegrasImpostos->Visible = false;
    btnVisualizaRegrasImpostos->OnClick = [this](Component* s) { btnVisualizaRegrasImpostosClick(s); };
    PageControl4 = new PageControl(this, "PageControl4", GroupBox1);
    Posiciona(PageControl4, 8, 60, 630, 180);
    auto aba = [&](const char* Nome, const char* Legenda) {
        auto* t = new TabSheet(this, Nome, PageControl4);
        t->Caption = Legenda;
        return t;
    };
    TabICMS = aba("TabICMS", "ICMS");
    TabICMSST = aba("TabICMSST", "ICMS ST");
    TabIPI = aba("TabIPI", "IPI");
    TabPisCofins = aba("TabPisCofins", "PIS/COFINS");
    TabISS = aba("TabISS", "ISS");
    TabIVA = aba("TabIVA", "IVA");
    DBEdit20 = edita(TabICMS, "DBEdit20", "CODIGO_SITUACAO_TRIBUTARIA", "Sit. Tributária ICMS", 8, 4, 50);
    DBTextSituacaoICMS = texto(TabICMS, "DBTextSituacaoICMS", "DESCRICAO_SITUACAO_TRIBUTARIA", 66, 24, 400);
    DBEdit4 = edita(TabICMS, "DBEdit4", "ICMS", "Alíquota", 8, 48, 60);
    DBEdit16 = edita(TabICMS, "DBEdit16", "REDUCAO_ICMS", "Aliquota Redução", 76, 48, 60);
    DBEdit43 = edita(TabICMS, "DBEdit43", "BASE_CALCULO_ICMS", "Base Cálculo", 144, 48, 90);
    DBEdit44 = edita(TabICMS, "DBEdit44", "VALOR_ICMS_NFE", "Valor Imposto", 242, 48, 90);
    GroupBoxComCredito = new GroupBox(this, "GroupBoxComCredito", TabICMSST);
    GroupBoxComCredito->Caption = "Aproveitamento de Crédito";
    Posiciona(GroupBoxComCredito, 4, 2, 400, 62);
    DBEditBaseST = edita(GroupBoxComCredito, "DBEditBaseST", "BASE_CALCULO_ICMS_ST", "Base Cálculo", 8, 8, 90);
    DBEditAliquotaST = edita(GroupBoxComCredito, "DBEditAliquotaST", "ALIQUOTA_ICMS_ST", "Alíquota", 106, 8, 60);
    DBEditReducaoST =
        edita(GroupBoxComCredito, "DBEditReducaoST", "ALIQUOTA_REDUCAO_ICMS_ST", "Alíq. Redução", 174, 8, 60);
    DBEditValorST = edita(GroupBoxComCredito, "DBEditValorST", "VALOR_ICMS_ST", "Valor", 242, 8, 90);
    GroupBoxSemCredito = new GroupBox(this, "GroupBoxSemCredito", TabICMSST);
    GroupBoxSemCredito->Caption = "Sem Aproveitamento de Crédito";
    Posiciona(GroupBoxSemCredito, 4, 68, 616, 62);
    rotulo(GroupBoxSemCredito, "DBLCBFormatoICMSST", "Formato", 8, 8);
    DBLCBFormatoICMSST = new DBLookupComboBox(this, "DBLCBFormatoICMSST", GroupBoxSemCredito);
    DBLCBFormatoICMSST->SetDataSource(item);
    DBLCBFormatoICMSST->SetDataField("FORMATO_ICMS_ST_RETIDO");
    DBLCBFormatoICMSST->SetListSource(&DS_FormatoICMSSTRetido);
    DBLCBFormatoICMSST->SetKeyField("CODIGO");
    DBLCBFormatoICMSST->SetListField("DESCRICAO");
    Posiciona(DBLCBFormatoICMSST, 8, 24, 180, 21);
    DBEditBaseSTRetido =
        edita(GroupBoxSemCredito, "DBEditBaseSTRetido", "BASE_CALCULO_ICMS_ST_RETIDO", "Base Cálculo", 196, 8, 90);
    DBEditAliquotaSTRetido =
        edita(GroupBoxSemCredito, "DBEditAliquotaSTRetido", "ALIQUOTA_ICMS_ST_RETIDO", "Alíquota", 294, 8, 60);
    DBEditReducaoSTRetido =
        edita(GroupBoxSemCredito, "DBEditReducaoSTRetido", "ALIQUOTA_RED_ICMS_ST_RETIDO", "Alíq. Redução", 362, 8, 60);
    DBEditValorSTRetido =
        edita(GroupBoxSemCredito, "DBEditValorSTRetido", "VALOR_ICMS_ST_RETIDO", "Valor Retido", 430, 8, 90);
    // A row with a Null code heads the list so that the format can be set back to none. ORDEM is 0
    // for that row and 1 for the others, and ORDER BY 3, 1 sorts on it before the code. The CAST
    // gives the union's first column a text type.
    Q_FormatoICMSSTRetido.SQL().AddStrings({"SELECT CAST(NULL AS VARCHAR2(2)) CODIGO, ' ' DESCRICAO, 0 ORDEM FROM DUAL",
                                            "UNION ALL SELECT CODIGO, DESCRICAO, 1 FROM TALVO_FIS.VW_FORMATO_ICMS_ST_RETIDO",
                                            " ORDER BY 3, 1"});
    for (DBEdit* e : {DBEditValorSTRetido, DBEditValorST})
        e->OnExit = [this](Component* s) { DbEdtValorSAproveitamentoICMSSTExit(s); };
    DBLCBFormatoICMSST->OnSelect = [this](Component* s) { DBLCBFormatoICMSSTCloseUp(s); };
    DBEdit38 = edita(TabIPI, "DBEdit38", "SITUACAO_TRIBUTARIA_IPI", "Sit. Tributária", 8, 4, 50);
    DBEdit5 = edita(TabIPI, "DBEdit5", "IPI", "Alíquota", 8, 48, 60);
    DBEdit47 = edita(TabIPI, "DBEdit47", "BASE_CALCULO_IPI", "Base Cálculo", 76, 48, 90);
    DBEdit48 = edita(TabIPI, "DBEdit48", "VALOR_IPI_NFE", "Valor Imposto", 174, 48, 90);
    DBEdit51 = edita(TabPisCofins, "DBEdit51", "SITUACAO_TRIBUTARIA_PIS", "Situação Tributária", 8, 4, 50);
    DBEdit53 = edita(TabPisCofins, "DBEdit53", "ALIQUOTA_PERCENTUAL_PIS", "Alíquota PIS", 8, 48, 60);
    DBEdit54 = edita(TabPisCofins, "DBEdit54", "ALIQUOTA_PERCENTUAL_COFINS", "Alíquota COFINS", 76, 48, 60);
    DBEdit52 = edita(TabPisCofins, "DBEdit52", "BASE_CALCULO_PIS", "Base Cálculo", 144, 48, 90);
    Edt_BaseCalculoCofins =
        edita(TabPisCofins, "Edt_BaseCalculoCofins", "BASE_CALCULO_COFINS", "Base Cálculo COFINS", 8, 92, 90);
    DBEdit56 = edita(TabPisCofins, "DBEdit56", "VALOR_PIS_NFE", "Valor PIS", 242, 48, 90);
    DBEdit57 = edita(TabPisCofins, "DBEdit57", "VALOR_COFINS_NFE", "Valor COFINS", 340, 48, 90);
    DBEdit55 = edita(TabPisCofins, "DBEdit55", "CREDITO_PRESUMIDO_PIS_COFINS", "Crédito Presumido", 438, 48, 90);
    DBEdit58 = edita(TabISS, "DBEdit58", "BASE_CALCULO_ISS", "Base Cálculo", 8, 4, 90);
    DBEdit59 = edita(TabISS, "DBEdit59", "ALIQUOTA_ISS", "Alíquota", 106, 4, 60);
    DBEdit60 = edita(TabISS, "DBEdit60", "VALOR_ISS", "Valor", 174, 4, 90);
    CriaIva();

    // Brings the one category of the invoice. Flags wrapped in NVL read as 0 when they were never
    // set. FormShow binds and opens the query, and MovimentaEstoque, the box quantity and the
    // special regime read from it after that.
    Q_Categoria.SQL().AddStrings(
        {"SELECT CONTROLE_PATRIMONIAL, OPERACAO_CONTROLE_PATRIMONIAL, SOLICITAR_BOLETIM_OCORRENCIA, NOTA_COMPLEMENTO,",
         "       IMPORTACAO, NOTA_TRANSFERENCIA_ICMS, NVL(POSSUI_REGIME_ESPECIAL, 0) POSSUI_REGIME_ESPECIAL,",
         "       NVL(REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM, NVL(ESTOQUE, 0) ESTOQUE,",
         "       NVL(UTILIZA_QUANTIDADE_CAIXA, 0) UTILIZA_QUANTIDADE_CAIXA,",
         "       NVL(INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) INFORMAR_QTDE_AUX_MOV_ESTOQUE",
         "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA", " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada"});
    // Pairs the items of one invoice, found by company, number, series and supplier, with the
    // reception items of the same warehouse. The :ENTIDADE bind is compared with
    // CODIGO_FORNECEDOR, so it takes a supplier code.
    Q_ValidaNotaAlmoxarifado.SQL().AddStrings(
        {"SELECT IRP.ID_RECEPCAO_PRODUTO, IRP.CODIGO_ALMOXARIFADO ALMOXARIFADO_RECEPCAO, NE.SEQUENCIAL_NOTA_ENTRADA,",
         "       NE.NOTA_ENTRADA, NE.SERIE, NE.CODIGO_EMPRESA, NE.CODIGO_FORNECEDOR, NE.DATA_EMISSAO,",
         "       IE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA_ITEM, IE.CODIGO_MATERIAL, ALM.NOME NOME_ALMOXARIFADO",
         "  FROM TALVO_VEN.ITEM_RECEPCAO_PRODUTO IRP, TALVO_MAT.NOTA_ENTRADA NE, TALVO_MAT.ITEM_ENTRADA IE,",
         "       TALVO_MAT.ALMOXARIFADO ALM",
         " WHERE NE.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NE.NOTA_ENTRADA = :NOTA_ENTRADA AND NE.SERIE = :SERIE",
         "   AND NE.CODIGO_FORNECEDOR = :ENTIDADE AND IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA",
         "   AND IRP.CODIGO_ALMOXARIFADO = IE.CODIGO_ALMOXARIFADO AND ALM.CODIGO_ALMOXARIFADO = IRP.CODIGO_ALMOXARIFADO",
         " ORDER BY IRP.ID_RECEPCAO_PRODUTO, IE.SEQUENCIAL_ITEM_ENTRADA"});
    // Only units with a conversion row for the material are offered, so a material without
    // conversions gives an empty list. AbreUnidades reopens it for the row shown and after a
    // material is typed.
    Q_Unidade.SQL().AddStrings({"SELECT U.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO FROM TALVO_MAT.UNIDADE_MEDIDA U",
                                " WHERE U.CODIGO_UNIDADE_MEDIDA IN (SELECT C.UNIDADE_MEDIDA_CONVERSAO",
                                "   FROM TALVO_MAT.CONVERSAO_UNIDADE C WHERE C.CODIGO_MATERIAL = :CODIGO_MATERIAL)",
                                " ORDER BY U.CODIGO_UNIDADE_MEDIDA"});

    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    DBEdit11->OnExit = [this](Component* s) { DBEdit11Exit(s); };
    b_fornecedor->OnClick = [this](Component* s) { b_fornecedorClick(s); };
    b_almoxarifado->OnClick = [this](Component* s) { b_almoxarifadoClick(s); };
    DBEdit1->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit1KeyDown(s, Key, Shift); };
    DBEdit11->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit11KeyDown(s, Key, Shift); };
    using Evento = void (TF_Nota_Entrada_Detalhe_Item_Novo::*)(Component*);
    // Each edit gets its enter and exit handlers as a pair, because the exit compares with what
    // the enter remembered; an exit wired alone would compare with a stale value. DBEdit14 is
    // wired separately below, as its exit takes no sender.
    const struct {
        DBEdit* edit;
        Evento entra;
        Evento sai;
    } eventos[] = {
        {DBEdit3, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit3Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit3Exit},
        {DBEdit12, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit12Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit12Exit},
        {DBEdit13, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Exit},
        {DBEdit17, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit17Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit17Exit},
        {DBEdit19, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit19Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit19Exit},
        {DBEdit4, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit4Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit4Exit},
        {DBEdit5, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit5Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit5Exit},
        {DBEdit15, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit15Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit15Exit},
        {DBEdit16, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit16Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit16Exit},
        {DBEdit43, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit43Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit43Exit},
        {DBEdit46, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit46Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit46Exit},
        {DBEdit47, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit47Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit47Exit},
        {DBEdit52, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit52Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit52Exit},
        {DBEdit53, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit53Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit53Exit},
        {DBEdit54, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit54Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit54Exit},
        {DBEdit58, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit58Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit58Exit},
        {DBEdit59, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit59Enter, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit59Exit},
        {Edt_BaseCalculoCofins, &TF_Nota_Entrada_Detalhe_Item_Novo::Edt_BaseCalculoCofinsEnter,
         &TF_Nota_Entrada_Detalhe_Item_Novo::Edt_BaseCalculoCofinsExit},
    };
    for (const auto& e : eventos) {
        // The handler pointer is copied into the lambda, so the events keep working after this
        // local table is gone.
        e.edit->OnEnter = [this, f = e.entra](Component* s) { (this->*f)(s); };
        e.edit->OnExit = [this, f = e.sai](Component* s) { (this->*f)(s); };
    }
    DBEdit14->OnEnter = [this](Component* s) { DBEdit14Enter(s); };
    DBEdit14->OnExit = [this](Component*) { DBEdit14Exit(); };
    // A unit chosen in the list recomputes the stock quantity at once, as leaving the list does.
    for (NotifyEvent* evento : {&DBLookupComboBox1->OnExit, &DBLookupComboBox1->OnSelect})
        *evento = [this](Component* s) { DBEdit13Exit(s); };
    DBEdit20->OnEnter = [this](Component* s) { DBEdit20Enter(s); };
    DBEdit20->OnExit = [this](Component* s) { DBEdit20Exit(s); };
    DBEdit38->OnEnter = [this](Component* s) { DBEdit38Enter(s); };
    DBEdit38->OnExit = [this](Component* s) { DBEdit38Exit(s); };
    DBEdit51->OnEnter = [this](Component* s) { DBEdit51Enter(s); };
    DBEdit51->OnExit = [this](Component* s) { DBEdit51Exit(s); };
    DBEdit18->OnExit = [this](Component* s) { DBEdit18Exit(s); };
    // Makes a narrow box without caption to sit beside a tax value. All of them share one click
    // handler, which receives the box as its sender, and TabStop is off so that Tab moves from
    // value to value.
    auto libera = [&](Control* Pai, const char* Nome, const char* Coluna, int Esquerda, int Topo) {
        DBCheckBox* c = marca(Pai, Nome, Coluna, "", Esquerda, Topo);
        c->Width = 17;
        c->Hint = "Alterar o valor do imposto";
        c->TabStop = false;
        c->OnClick = [this](Component* s) { chkLiberadoICMSClick(s); };
        return c;
    };
    chkLiberadaBaseICMS = libera(TabICMS, "chkLiberadaBaseICMS", "TRIBUTACAO_ALTERADA_MANUAL", 236, 66);
    chkLiberadoICMS = libera(TabICMS, "chkLiberadoICMS", "LIBERADO_VALOR_ICMS_NFE1", 334, 66);
    chkLiberadoIPI = libera(TabIPI, "chkLiberadoIPI", "LIBERADO_VALOR_IPI_NFE1", 266, 66);
    chkLiberadoPIS = libera(TabPisCofins, "chkLiberadoPIS", "LIBERADO_VALOR_PIS_NFE1", 334, 66);
    chkLiberadoCOFINS = libera(TabPisCofins, "chkLiberadoCOFINS", "LIBERADO_VALOR_COFINS_NFE1", 432, 66);
    chkLiberadoISS = libera(TabISS, "chkLiberadoISS", "LIBERADO_VALOR_ISS1", 266, 22);
    CriaDifal();
    CriaDesoneracao();
    CriaCreditos();
    CriaPesquisasSituacao();
    CriaAbaPrevidencia();
    CriaAbaLote();
    CriaAbaDistribuicao();
    // Owned by this window. FormShow, FormClose and B_NovoClick pass their step on to it through
    // Abre, Fecha and Novo.
    Patrimonio = std::make_unique<U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::TPatrimonio>(*this, Cabecalho_);
    CriaAbaImportacao();
    PreparaCadeiaComplemento();
    B_Sair->OnClick = [this](Component* s) { B_SairClick(s); };
    OnDestroy = [this](Component* s) { FormDestroy(s); };
    FirstTabField = DBEdit1;
}

// Called from this class's own destructor, while its members still exist. In a base class
// destructor they would already be gone.
TF_Nota_Entrada_Detalhe_Item_Novo::~TF_Nota_Entrada_Detalhe_Item_Novo() { DestroyComponents(); }

// The rules viewer stays for the life of the program.
void TF_Nota_Entrada_Detalhe_Item_Novo::FormDestroy(Component*)
{
    // FormCreate makes both windows without an owner, so they have to be freed here. The null test
    // covers a window destroyed before FormCreate created them.
    for (Component* janela : std::initializer_list<Component*>{F_Objeto_Custo_Detalhe, F_NotaEntradaDetalheItemAdicao_Novo})
        if (janela)
            janela->Free();
    // Cleared at once so that nothing reaches a freed window through the globals and a second run
    // of this handler does nothing.
    F_Objeto_Custo_Detalhe = nullptr;
    F_NotaEntradaDetalheItemAdicao_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::FormCreate(Component* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // Created without an owner, like the window on the next line, and therefore released in
    // FormDestroy. Both stay alive between openings of the item.
    F_Objeto_Custo_Detalhe = Create<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo>(nullptr, *this, Cabecalho_);
    F_NotaEntradaDetalheItemAdicao_Novo = new TF_NotaEntradaDetalheItemAdicao_Novo(nullptr, DS_Adicao);
    CriaF_Nota_Entrada_Detalhe_Item_RegrasImposto();
}

// The label is named "Label_" plus the name of its control. That is how LayoutPais, FormShow and
// QuantidadeEstoqueInformada find it later to move or hide it.
void TF_Nota_Entrada_Detalhe_Item_Novo::Rotulo(Control* Pai, const std::string& Nome, const char* Legenda, int Esquerda,
                                               int Topo)
{
    auto* l = new Label(this, "Label_" + Nome, Pai);
    l->Caption = Legenda;
    Posiciona(l, Esquerda, Topo, 140, 14);
}

// Topo is the top of the label and the edit sits 16 lower: a Topo of 44 puts the label at 44 and
// the edit at 60. An empty legend creates no label but keeps the offset, and FindComponent then
// finds no label for that edit.
DBEdit* TF_Nota_Entrada_Detalhe_Item_Novo::Edita(Control* Pai, const char* Nome, const char* Coluna, const char* Legenda,
                                                 int Esquerda, int Topo, int Largura)
{
    if (*Legenda)
        Rotulo(Pai, Nome, Legenda, Esquerda, Topo);
    auto* e = new DBEdit(this, Nome, Pai);
    e->SetDataSource(&Cabecalho_.DS_Item_Entrada);
    e->SetDataField(Coluna);
    e->TabStop = true;
    Posiciona(e, Esquerda, Topo + 16, Largura, 21);
    return e;
}

// Unlike Edita, the text goes exactly at Topo. To line up with an edit it is given a larger value:
// DBTextMaterial is at 24, beside an edit created with Topo 4 and therefore standing at 20.
DBText* TF_Nota_Entrada_Detalhe_Item_Novo::Texto(Control* Pai, const char* Nome, const char* Coluna, int Esquerda, int Topo,
                                                 int Largura)
{
    auto* t = new DBText(this, Nome, Pai);
    t->SetDataSource(&Cabecalho_.DS_Item_Entrada);
    t->SetDataField(Coluna);
    Posiciona(t, Esquerda, Topo, Largura, 14);
    return t;
}

// The box writes "1" and "0", the values the rest of the code tests in the flag fields. The width
// of 78 suits short captions; callers with a longer or empty one set their own.
DBCheckBox* TF_Nota_Entrada_Detalhe_Item_Novo::Marca(Control* Pai, const char* Nome, const char* Coluna,
                                                     const char* Legenda, int Esquerda, int Topo)
{
    auto* c = new DBCheckBox(this, Nome, Pai);
    c->Caption = Legenda;
    c->SetDataSource(&Cabecalho_.DS_Item_Entrada);
    c->SetDataField(Coluna);
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
    Posiciona(c, Esquerda, Topo, 78, 17);
    return c;
}

// Adds the same 16 as Edita, so a button given the Topo of its edit lines up with it.
SpeedButton* TF_Nota_Entrada_Detalhe_Item_Novo::Pesquisa(Control* Pai, const char* Nome, int Esquerda, int Topo)
{
    auto* b = new SpeedButton(this, Nome, Pai);
    b->Caption = "...";
    b->Hint = "Pesquisar [F3]";
    Posiciona(b, Esquerda, Topo + 16, 23, 21);
    return b;
}

Field& TF_Nota_Entrada_Detalhe_Item_Novo::Campo(const char* Nome) const
{
    return MainTable->FieldByName(Nome);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::EmEdicao() const
{
    return C_DetailGrid2::EmEdicao(MainTable);
}

// An invoice counts as open unless its state is C, F, O or R, so a blank or unlisted state is open
// too. BloqueiaNotaFechada uses a narrower test, F and O alone.
bool TF_Nota_Entrada_Detalhe_Item_Novo::NotaEmEstadoAberto() const
{
    const std::string situacao = Cabecalho_.MainTable->FieldByName("SITUACAO").AsString();
    return situacao != "C" && situacao != "F" && situacao != "O" && situacao != "R";
}

// The flags are zeroed first, so an invoice whose category is not found does not inherit the
// credits of the item shown before.
void TF_Nota_Entrada_Detalhe_Item_Novo::LeCreditoCategoria()
{
    V_Categoria_CreditaICMS = 0;
    V_Categoria_CreditaIPI = 0;
    const auto categoria = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "NVL(CREDITA_ICMS,0) CREDITA_ICMS, NVL(CREDITA_IPI,0) CREDITA_IPI",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    if (!categoria)
        return;
    V_Categoria_CreditaICMS = categoria->ParamByName("CREDITA_ICMS").AsInteger();
    V_Categoria_CreditaIPI = categoria->ParamByName("CREDITA_IPI").AsInteger();
}

// Only document model 57 asks the database function; other models answer false without a query. A
// Null or zero result is also false.
bool TF_Nota_Entrada_Detalhe_Item_Novo::VerificaDifalCTe()
{
    if (Cabecalho_.MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsString() != "57")
        return false;
    const Variant calcula = U_TALVO::PrimeiroValor(
        {"SELECT TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:SEQUENCIAL_NOTA_ENTRADA) CALCULA FROM TALVO.DUAL"},
        {{"SEQUENCIAL_NOTA_ENTRADA", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
    return !calcula.IsNull() && calcula.AsFloat() > 0;
}

// An unset country configuration counts as another country. The tax layout, the material's IVA
// parameters and the display of the tax group depend on this answer.
bool TF_Nota_Entrada_Detalhe_Item_Novo::PaisIva()
{
    const Variant pais = U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA");
    return !pais.IsNull() && pais.AsFloat() == 5860;
}

// Country 5860 keeps its ICMS fields as a tax included in the price, on the one tab "IVA".
void TF_Nota_Entrada_Detalhe_Item_Novo::LayoutPais()
{
    const bool iva = PaisIva();
    for (DBCheckBox* c : {cbIcms, cbIpi, cbPis, cbCofins, CBICMSST, cbxDifAliquota})
        c->Visible = !iva;
    // The cost sits below the boxes, or alone at the top of the shrunk group.
    GroupBox2->Height = iva ? 45 : 89;
    // Rotulo gave the label this name, so DBEdit10 must keep both its name and a caption for the
    // lookup to succeed. Label and edit stay 16 apart: 4 and 20, or 46 and 62.
    static_cast<Control*>(FindComponent("Label_DBEdit10"))->Top = iva ? 4 : 46;
    DBEdit10->Top = iva ? 20 : 62;
    for (TabSheet* t : {TabICMS, TabICMSST, TabIPI, TabPisCofins, TabISS})
        t->TabVisible = !iva;
    TabIVA->TabVisible = iva;
    // Chosen after the tabs are shown or hidden, since the page that was active before may be one
    // that has just been hidden.
    PageControl4->SetActivePage(iva ? TabIVA : TabICMS);
}

// An imported open invoice leaves only the unit, the box quantity and the IPI value.
void TF_Nota_Entrada_Detalhe_Item_Novo::EditabilidadePorEstado()
{
    // Both panels are locked as a whole and the exceptions are reopened after that; in the
    // opposite order the bulk lock would close them again.
    if (Cabecalho_.MainTable->FieldByName("IMPORTADA").AsInteger() == 1 && NotaEmEstadoAberto()) {
        U_TALVO::HabilitaControles(*pnlCodigo, false);
        U_TALVO::HabilitaControles(*pnlValores, false);
        DBLookupComboBox1->Enabled = true;
        for (DBEdit* e : {DBEdit19, DBEdit15}) {
            e->Enabled = true;
            e->ReadOnly = false;
        }
    } else if (NotaEmEstadoAberto()) {
        // The window is reused from item to item, so an open invoice must undo the locks a closed
        // one may have left behind.
        for (Control* c : std::initializer_list<Control*>{Panel1, PageControl1, pnlCodigo, pnlValores, DBLCBFormatoICMSST})
            U_TALVO::HabilitaControles(*c, true);
        Patrimonio->MenuItem1->Enabled = true;
        Patrimonio->MenuItem2->Enabled = true;
        // The computed cost stays display-only.
        DBEdit10->ReadOnly = true;
    }
}

// A closed (F) or cancelled-by-return (O) invoice opens read-only, without saving or new.
void TF_Nota_Entrada_Detalhe_Item_Novo::BloqueiaNotaFechada()
{
    const std::string situacao = Cabecalho_.MainTable->FieldByName("SITUACAO").AsString();
    const bool fechada = situacao == "F" || situacao == "O";
    for (Label* l : {lblPrevProcessoPrincipal, lblPrevProcessoAdicional})
        l->Enabled = !fechada;
    if (fechada) {
        for (Control* c : std::initializer_list<Control*>{Panel1, PageControl1, DBLCBFormatoICMSST})
            U_TALVO::HabilitaControles(*c, false);
        Patrimonio->MenuItem1->Enabled = false;
        Patrimonio->MenuItem2->Enabled = false;
    }
    // Set in both directions, so that saving and adding come back when an open invoice follows a
    // closed one. B_SairClick reads a disabled B_Grava as the sign that the item is read-only.
    for (Component* c : std::initializer_list<Component*>{B_Novo, B_Grava})
        static_cast<Control*>(c)->Enabled = !fechada;
    Novo1->Enabled = !fechada;
    Grava1->Enabled = !fechada;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::CategoriaUtilizaDespesaViagem() const
{
    const Variant utiliza =
        U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "UTILIZA_DESPESA_VIAGEM", "SEQUENCIAL_CATEGORIA_ENTRADA",
                              "", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    return !utiliza.IsNull() && utiliza.AsFloat() == 1;
}

// The material code is typed while the item has no distribution; a stored item keeps its material when the
// purchase grid is on, and its search only while the code may be written.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCodigoMaterial()
{
    const Variant grade = U_TALVO::LeConfiguracao("compra_grade");
    const bool novo = MainTable->State() == DatasetState::Insert;
    // With compra_grade at 1, a stored item is locked and a new one is not. An unset configuration
    // locks nothing.
    const bool travado = !novo && !grade.IsNull() && grade.AsFloat() == 1;
    // Two separate reasons can close the edit: the purchase grid or an existing distribution row.
    // The grey colour follows the first one only.
    DBEdit1->Enabled = !travado && Q_Objeto_Custo_Empenho.IsEmpty();
    DBEdit1->Color = travado ? clMenu : clWindow;
    b_fornecedor->Enabled = !travado && (novo || !Campo("CODIGO_MATERIAL").ReadOnly);
}

// A changed item's "Detalhes" are typed only for a service.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaDetalhesServico()
{
    // A new row and a row merely being viewed leave the memo as the earlier steps set it. A
    // material without a type counts as no service.
    if (MainTable->State() != DatasetState::Edit)
        return;
    const Variant tipo = U_TALVO::RetornaCampo("TALVO_MAT.MATERIAL", "TIPO_MATERIAL", "CODIGO_MATERIAL", "",
                                               Campo("CODIGO_MATERIAL").AsVariant());
    const bool servico = !tipo.IsNull() && tipo.AsString() == "S";
    DBMemo1->Enabled = servico;
    DBMemo1->Color = servico ? clWindow : clMenu;
}

// The item's own discount is open while the items carry the discounts, or while the header has none.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaDescontoItem()
{
    // Leaving early for a closed invoice matters because FormShow calls this after
    // BloqueiaNotaFechada, and going on could reopen edits that were just locked.
    if (!NotaEmEstadoAberto())
        return;
    // DBEdit8 is the header window's edit, not one of this window. While it is enabled, an invoice
    // discount of 50 locks the item's percentage and value, and a discount of 0 opens them.
    const bool livre =
        !Cabecalho_.DBEdit8->Enabled || Cabecalho_.MainTable->FieldByName("DESCONTOS").AsFloat() == 0;
    for (DBEdit* e : {DBEdit12, DBEdit17})
        e->Enabled = livre;
}

// The taxes are kept for a company in Brazil, or under the configured IVA country.
void TF_Nota_Entrada_Detalhe_Item_Novo::ExibeTributacao()
{
    GroupBox1->Visible = Cabecalho_.MainTable->FieldByName("CODIGO_PAIS").AsFloat() == 55 || PaisIva();
}

// Tells whether the query is open and bound to the invoice on screen, so that callers can reuse
// rows already read. The query must have a SEQUENCIAL_NOTA_ENTRADA parameter. Both sides are
// compared as text, so a Null or a different numeric type needs no special case. Rows changed
// since the query was opened are not noticed.
bool TF_Nota_Entrada_Detalhe_Item_Novo::DaNota(Query& Q) const
{
    return Q.Active() && platform::text::VarToStr(Q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").Value()) ==
                             platform::text::VarToStr(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}

// The header's occurrence reports, opened for the invoice when the header holds none of it.
Query& TF_Nota_Entrada_Detalhe_Item_Novo::BoletinsDaNota() const
{
    auto& boletins = *Cabecalho_.Documentos->Complemento;
    if (!DaNota(boletins.Q_BO))
        boletins.AbreBO();
    return boletins.Q_BO;
}

// The header's delivered orders and occurrence reports, opened for the invoice when the header holds none of it.
bool TF_Nota_Entrada_Detalhe_Item_Novo::NotaComOrdemOuBoletim() const
{
    auto& ordens = *Cabecalho_.Financeiro->Ordens;
    if (!DaNota(ordens.Q_Ordem_Compra_Entregue))
        ordens.AbreOrdens();
    // Read before the return so that the reports are opened even when the invoice has orders;
    // inside the || they would be skipped.
    const bool boletim = !BoletinsDaNota().IsEmpty();
    return !ordens.Q_Ordem_Compra_Entregue.IsEmpty() || boletim;
}

// An invoice of occurrence reports names the material by the reported product's export, else billing, description.
std::string TF_Nota_Entrada_Detalhe_Item_Novo::NomeMaterial(platform::db::Dataset& Material) const
{
    Query& boletins = BoletinsDaNota();
    // Without a report, or with a report id of 0, the plain NOME is returned. The dataset passed
    // in must carry the aliases DESC_EXPORTACAO and DESCRICAO_FATURAMENTO, as the query of
    // DadosMaterial does.
    if (!boletins.IsEmpty() && boletins.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat() > 0)
        for (const char* c : {"DESC_EXPORTACAO", "DESCRICAO_FATURAMENTO"})
            if (const std::string d = Material.FieldByName(c).AsString(); !d.empty())
                return d;
    return Material.FieldByName("NOME").AsString();
}

// An invoice that moves no stock and has no orders or reports takes no quantities, price or discount; true when
// they are locked. Opening an item of a closed invoice writes nothing.
bool TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaQuantidadesSemEstoque()
{
    // The category is asked first, so an invoice that moves stock opens neither the orders nor the
    // reports. Q_Categoria must already be open, otherwise the category would count as moving
    // none.
    const bool trava = !MovimentaEstoque() && !NotaComOrdemOuBoletim();
    // Kept for the end of FormShow, which then skips HabilitaDescontoItem; that method could
    // enable the two discount edits locked here.
    quantidadesTravadas_ = trava;
    for (DBEdit* e : {DBEdit19, DBEdit13, DBEdit3, DBEdit12, DBEdit17}) {
        e->Enabled = !trava;
        e->Color = trava ? clBtnFace : clWindow;
    }
    // Zeros are written only to a row under edit in an open invoice. VALOR_MERCADORIA is left out
    // of the list, so the merchandise value of such an item is kept.
    if (trava && EmEdicao() && NotaEmEstadoAberto())
        for (const char* c : {"QUANTIDADE_CAIXA", "QUANTIDADE_CONVERSAO", "QUANTIDADE_UND", "VALOR_UNITARIO_ITEM",
                              "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM"})
            Campo(c).SetAsFloat(0);
    return trava;
}

// The opening's old and new values of the fields whose exits look for a change.
void TF_Nota_Entrada_Detalhe_Item_Novo::GuardaValores()
{
    // Each row names a column and the members that receive its old and new values; nullptr means
    // there is no new value to set. QUANTIDADE_CONVERSAO appears twice because quantidade_Old
    // serves the recalculation while qtd_compra_old stands beside the old stock quantity.
    const std::tuple<const char*, double*, double*> pares[] = {
        {"VALOR_MERCADORIA", &valor_total_Old, &valor_total_New},
        {"VALOR_FRETE", &valor_frete_Old, &valor_frete_New},
        {"QUANTIDADE_CONVERSAO", &quantidade_Old, &quantidade_new},
        {"VALOR_UNITARIO_ITEM", &valor_unitario_Old, &valor_unitario_new},
        {"VALOR_IPI", &valor_ipi_Old, &valor_ipi_New},
        {"PERCENTUAL_DESCONTO_ITEM", &desconto_Old, &desconto_New},
        {"QUANTIDADE_CAIXA", &qtde_caixas_Old, &qtde_caixas_New},
        {"BASE_CALCULO_ICMS", &base_Old, &base_New},
        {"ICMS", &aliq_Old, &aliq_New},
        {"REDUCAO_ICMS", &aliq_red_Old, &aliq_red_New},
        {"QUANTIDADE_CONVERSAO", &qtd_compra_old, nullptr},
        {"QUANTIDADE_UND", &qtd_estoque_old, nullptr},
        {"VALOR_DESCONTO_ITEM", &valorDescontoOld, &valorDescontoNew},
        {"VALOR_UNITARIO", &Custo_medio_unit_old, &Custo_medio_unit_new},
        {"ALIQUOTA_DESONERACAO", &aliq_Desoneracao_Old, &aliq_Desoneracao_New},
        {"ALIQUOTA_ESTADO_ORIGEM", &aliq_estado_origem_old, &aliq_estado_origem_new},
        {"ALIQUOTA_ICMS_INTERNO", &aliq_icms_interno_old, &aliq_icms_interno_new},
        {"CODIGO_NATUREZA_OPERACAO", &Cfop_Old, &CFOP_new},
    };
    // Old and new start out equal, so leaving an edit right after opening finds no change and
    // recalculates nothing.
    for (const auto& [coluna, antigo, atual] : pares) {
        *antigo = Campo(coluna).AsFloat();
        if (atual)
            *atual = *antigo;
    }
    sit_trib_Old = sit_trib_New = Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString();
    sit_trib_pis_cofins_old = sit_trib_pis_cofins_new = Campo("SITUACAO_TRIBUTARIA_PIS").AsString();
    sitTribIPIOld = sitTribIPINew = Campo("SITUACAO_TRIBUTARIA_IPI").AsString();
    const bool novo = MainTable->State() == DatasetState::Insert;
    // A row being inserted starts with an item total of 0, whatever its merchandise value holds; a
    // stored one starts from its value.
    new_total_item = old_total_item = novo ? 0 : Campo("VALOR_MERCADORIA").AsFloat();
}

// Prepares the window for the item on which the header stands, and runs again at each opening. The
// stored values are remembered first, the category is opened before the steps that ask about
// stock, and the distribution is read before the material code is locked or opened. Locks for a
// closed invoice follow the steps that enable controls. The exit handlers and the tax-rule check
// come last, over a row and controls already set up.
void TF_Nota_Entrada_Detalhe_Item_Novo::FormShow(Component* Sender)
{
    ValorUnitarioAntigo = Campo("VALOR_UNITARIO").AsFloat();
    Q_FormatoICMSSTRetido.Close();
    Q_FormatoICMSSTRetido.Open();
    // Kept false while the stored values are taken over and HabilitaICMSDestacado runs, and set to
    // true right after.
    executaVerificaSituacao = false;
    vCalculaQtdeEstoque = true;
    V_CodigoTipoTributacao = V_Diferimento = V_CodigoTipoReducao = 0;
    V_CodigoSituacaoTributaria.clear();
    V_CteDifal = VerificaDifalCTe();
    // The report items of an auxiliary-quantity invoice.
    itensBoletim_ = true;
    // For a category that asks for an auxiliary quantity, a false answer from AbreItemPedidoBO
    // means the stock quantity is typed, so its calculation from the unit's factor is switched
    // off. QuantidadeEstoqueInformada later settles the same question for the controls.
    if (Cabecalho_.vInformarQtdeAuxMovEstoque == 1) {
        itensBoletim_ = Cabecalho_.AbreItemPedidoBO();
        if (!itensBoletim_)
            vCalculaQtdeEstoque = false;
    }
    EditabilidadePorEstado();
    LayoutPais();
    LeCreditoCategoria();
    // Fills a missing origin rate with the one the select derives: an internal rate of 18 less a
    // differential of 6 gives 12. Done before GuardaValores, so the derived rate counts as the
    // opening value and not as something typed.
    if (Campo("ALIQUOTA_ESTADO_ORIGEM").IsNull() && Campo("ALIQUOTAESTADOORIGEM").AsFloat() > 0)
        Campo("ALIQUOTA_ESTADO_ORIGEM").SetAsFloat(Campo("ALIQUOTAESTADOORIGEM").AsFloat());
    GuardaValores();
    // -1 stands for an item without a tax situation and keeps it apart from a situation whose type
    // reads as 0.
    V_CodigoTipoTributacao =
        Campo("CODIGO_SITUACAO_TRIBUTARIA").IsNull() ? -1 : Campo("CODIGO_TIPO_TRIBUTACAO").AsInteger();
    HabilitaICMSDestacado(V_CodigoTipoTributacao);
    executaVerificaSituacao = true;
    // The query is still open from the previous item, so it is closed and bound again to the
    // category of this invoice.
    Q_Categoria.Close();
    Q_Categoria.ParamByName("sequencial_categoria_entrada")
        .SetValue(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    Q_Categoria.Open();
    for (DBCheckBox* c : {ckbBaseICMSPauta, ckbBaseICMSSTPauta})
        c->Visible = BoletimOcorrencia();
    if (MainTable->State() == DatasetState::Edit) {
        verifica_situacao(sit_trib_New, sitTribIPINew, sit_trib_pis_cofins_new, {});
        dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
    }
    PlanoContasDistribuicao();
    const bool novo = MainTable->State() == DatasetState::Insert;
    if (MainTable->State() != DatasetState::Edit)
        cbTipoAplicacao->Enabled = true;
    // Opened provisionally; HabilitaCodigoMaterial gives the final answer once the distribution
    // rows have been read.
    DBEdit1->Enabled = true;
    // An occurrence-report invoice leaves the warehouse edit as it stands.
    if (Cabecalho_.solicita_boletim_ocorrencia == 0)
        for (Control* c : std::initializer_list<Control*>{DBEdit11, b_almoxarifado}) {
            // The warehouse is chosen while the item is new; on a stored item it is shown greyed,
            // together with its search button.
            c->Enabled = novo;
            c->Color = novo ? clWindow : clMenu;
        }
    HabilitaQuantidadesSemEstoque();
    // The material code follows this item's distribution rows, so they are read first.
    AbreDistribuicao();
    HabilitaCodigoMaterial();
    if (novo) {
        HabilitaObservacaoLivros(false);
        dbCheckImprimeObsLivros->Enabled = false;
    }
    // Picks the first edit that can take the focus: the material, else the warehouse, else the
    // purchase quantity. It has to follow the locking above and precede the base FormShow.
    FirstTabField = DBEdit1->Enabled ? static_cast<Control*>(DBEdit1)
                    : DBEdit11->Enabled ? static_cast<Control*>(DBEdit11)
                                        : static_cast<Control*>(DBEdit13);
    TF_DetailGrid2::FormShow(Sender);
    if (Campo("UTILIZACAO").AsString().empty())
        Campo("UTILIZACAO").SetAsString("C");
    AbreUnidades();
    Qtde_Old = platform::text::RoundDecimal(Campo("QUANTIDADE_CONVERSAO").AsFloat(), 4);
    // RecalculaValores compares the unit with this one. Left at the unit of the item shown before,
    // it would make the first exit look like a change of unit.
    UNIDADE_MEDIDA_OLD = Campo("CODIGO_UNIDADE_MEDIDA").AsString();
    Novo = false;
    PreparaAbaLote();
    // The box quantity appears only when the category uses it. QuantidadeEstoqueInformada, further
    // down, may still hide it.
    const bool caixas = !Q_Categoria.IsEmpty() && Q_Categoria.FieldByName("UTILIZA_QUANTIDADE_CAIXA").AsInteger() == 1;
    for (Control* c : {static_cast<Control*>(FindComponent("Label_DBEdit19")), static_cast<Control*>(DBEdit19)})
        c->Visible = caixas;
    HabilitaDetalhesServico();
    AjustaPainelNotaRemessa();
    VerificaAplicacaoDireta();
    ExibeTributacao();
    Patrimonio->Abre();
    AbreImportacao();
    AbrePrevidencia();
    // Placed after the steps that enable controls, which would otherwise undo the read-only state
    // of a closed invoice.
    BloqueiaNotaFechada();
    btnDespesa->Enabled = CategoriaUtilizaDespesaViagem();
    AjustaForm();
    // The discount of an invoice whose quantities are locked stays locked.
    if (!quantidadesTravadas_)
        HabilitaDescontoItem();
    // Taken again at this point, so the item total starts from the merchandise value the row holds
    // after the steps since GuardaValores.
    new_total_item = old_total_item = novo ? 0 : Campo("VALOR_MERCADORIA").AsFloat();
    btnDespesa->Enabled = b_exc_obj_custo_empenho->Enabled;
    QuantidadeEstoqueInformada();
    // The released edits show the stored flags.
    for (DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoPIS, chkLiberadoCOFINS,
                          chkLiberadoISS})
        chkLiberadoICMSClick(c);
    CKLIBERABASEDIFClick(CKLIBERABASEDIF);
    chkLiberadoICMSClick(chkLiberadaValorDesoneracao);
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    // The exits of the three tax-situation edits are run as if the user had left them, so a stored
    // item goes through the same steps as a typed one.
    DBEdit20Exit(DBEdit20);
    DBEdit38Exit(DBEdit38);
    DBEdit51Exit(DBEdit51);
    HabilitaAbaDifal();
    TotalizaRetencaoPrevidencia();
    pcPrevidencia->SetActivePage(tbRetencaoPrincipal);
    // Runs after those exits, so the locks it puts on the rule fields and credit boxes are laid
    // over whatever the exits enabled.
    VerificaImpostoEntradaAutomatico();
    AtualizaICMSDestacadoPisCofins();
    chkPossuiContribuicaoClick(chkPossuiContribuicao);
    // A retention value can be released only while the item is marked as having the contribution.
    for (DBCheckBox* c : {chkLiberaRetencaoPrincipal, chkLiberaRetencaoAdicional}) {
        c->Enabled = chkPossuiContribuicao->Checked();
        AparenciaRetencaoLiberada(c);
    }
    // A category that was not found counts as having no special regime.
    HabilitaCamposDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, chkLiberadaValorDesoneracao,
                              Q_Categoria.IsEmpty() ? 0 : Q_Categoria.FieldByName("POSSUI_REGIME_ESPECIAL").AsInteger());
    Edt_ValorDiferencialAliquota->Enabled = false;
    Edt_ValorDiferencialAliquota->Color = clInactiveBorder;
    AtualizaDiferencialAliquota();
    MarcaCreditoDifal();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::FormClose(Component*, CloseAction& Action)
{
    // The asset part is asked first, then the lots, then the save prompt, and the first refusal
    // stops the chain. The user is therefore not asked about saving while one of the others is
    // holding the window open.
    if (!Patrimonio->Fecha() || !FechaLotes() || !GravaOuDescartaAoFechar()) {
        Action = CloseAction::None;
        return;
    }
    // Only a close that goes through lets the next opening replay the CIAP box.
    Patrimonio->cbGerarCIAP->Tag = 0;
}

// The save prompt of a changed item: false when the window stays open.
bool TF_Nota_Entrada_Detalhe_Item_Novo::GravaOuDescartaAoFechar()
{
    // With nothing pending and no row under edit there is nothing to lose, so the window closes
    // without a question.
    if (!MainTable->UpdatesPending() && !EmEdicao())
        return true;
    const int resposta =
        MessageDlg(C_DetailGrid2::kPerguntaGravar, MsgDlgType::Confirmation, mbYesNoCancel);
    if (resposta == mrCancel)
        return false;
    if (resposta == mrYes) {
        Grava();
        return true;
    }
    // Reached only when the user answers No. Even then the discard is refused if the distribution
    // would no longer agree with the item.
    if (!RateioConfereAoDescartar())
        return false;
    // A row never stored loses its material, so the header's grid shows no half-typed item.
    if (MainTable->State() == DatasetState::Insert && !MainTable->UpdatesPending())
        Campo("CODIGO_MATERIAL").Clear();
    Cancela();
    return true;
}

// A changed item left unsaved must still agree with the distribution rows already stored for it.
bool TF_Nota_Entrada_Detalhe_Item_Novo::RateioConfereAoDescartar()
{
    // True lets the discard go on. A new row with nothing pending has no stored distribution to
    // disagree with, so it passes at once.
    if (!MainTable->UpdatesPending() && MainTable->State() != DatasetState::Edit)
        return true;
    // Only items distributed by the category or applied directly are checked against their
    // distribution rows.
    if (!DistribuiPelaCategoria() && Campo("APLICACAO_DIRETA").AsInteger() != 1)
        return true;
    if (Cabecalho_.Verifica_RateioItem())
        return true;
    // After a mismatch the row goes back to the edit state, so the user can correct it in the
    // window that stays open.
    if (!EmEdicao())
        MainTable->Edit();
    return false;
}

// Recalculates the total and the unit cost before saving, so the stored amounts agree with the row
// as it stands, and rereads the header's distribution totals. Abort leaves by exception, so after
// the warning neither Grava nor Close is reached.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_GravaClick(Component*)
{
    Valor_Total();
    Valor_Unitario();
    AbreTotalCustoCabecalho();
    // An item with the social security contribution needs both a tax type and a service type. An
    // empty field reads as 0, so blank and zero are refused alike.
    if (Campo("PREV_POSSUI_CONTRIBUICAO").AsInteger() == 1 &&
        (Campo("CODIGO_TIPO_IMPOSTO").AsFloat() == 0 || Campo("CODIGO_TIPO_SERVICO").AsFloat() == 0)) {
        MessageDlg(kExigeTipoImpostoServico, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    Grava();
    Close();
}

// The header's distributed and left-to-distribute amounts, read again for the invoice.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreTotalCustoCabecalho()
{
    Query& total = Cabecalho_.Financeiro->Distribuicao->Q_Total_Custo;
    total.Close();
    total.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    total.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_NovoClick(Component* Sender)
{
    // True only while the base handler adds the row, so that code running in the meantime can
    // recognise a new item.
    Novo = true;
    Patrimonio->Novo();
    TF_DetailGrid2::B_NovoClick(Sender);
    Novo = false;
    // A stored item shown earlier may have locked the warehouse and the material. A new row needs
    // both open, including the field's own read-only flag.
    for (Control* c : std::initializer_list<Control*>{DBEdit11, b_almoxarifado, b_fornecedor})
        c->Enabled = true;
    Campo("CODIGO_MATERIAL").ReadOnly = false;
}

// On a read-only item, the changes that opening the window may have written to the row are dropped
// first. FormClose then finds nothing pending and does not ask whether to save an item that cannot
// be saved.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_SairClick(Component*)
{
    if (!B_Grava->Enabled) {
        MainTable->CancelUpdates();
        if (EmEdicao())
            MainTable->Cancel();
    }
    Close();
}

// The material's name, units, classification and NCM.
void TF_Nota_Entrada_Detalhe_Item_Novo::DadosMaterial()
{
    // The invoice is bound as a parameter here because a row just typed may not be stored yet, so
    // there is no item row to take the number from.
    const std::string descricoes =
        "       " + DescricaoBoletim("DESCRICAO_EXPORTACAO", ":V_SEQ_NOTA_ENTRADA", "M.CODIGO_MATERIAL") +
        " DESC_EXPORTACAO, " + DescricaoBoletim("DESCRICAO_FATURAMENTO", ":V_SEQ_NOTA_ENTRADA", "M.CODIGO_MATERIAL") +
        " DESCRICAO_FATURAMENTO";
    Query material(nullptr, "Q_DadosMaterial", "Data_Base");
    material.SQL().AddStrings(
        {"SELECT M.NOME, M.CODIGO_UNIDADE_MEDIDA, M.DESTACA_IPI_BASE_CALCULO_ICMS, M.ID_CLASSIFICACAO_FISCAL,",
         "       TALVO.SO_NUMERO(CF.CODIGO_NCM) NCM, CF.CODIGO_NCM,",
         kPossuiComposicao, ",", descricoes.c_str(),
         "  FROM TALVO_MAT.MATERIAL M",
         "  LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL",
         " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL"});
    material.ParamByName("CODIGO_MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    material.ParamByName("V_SEQ_NOTA_ENTRADA").SetValue(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    material.Open();
    // An unknown material leaves the row as it was. DBEdit1Exit has already refused codes that do
    // not exist.
    if (material.IsEmpty())
        return;
    Campo("NOME_MATERIAL").SetAsString(NomeMaterial(material));
    Campo("UNIDADE_ENTRADA").SetValue(material.FieldByName("CODIGO_UNIDADE_MEDIDA").AsVariant());
    Campo("DESC_UNIDADE_ENTRADA")
        .SetValue(U_TALVO::RetornaCampo("TALVO_MAT.UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "",
                                        material.FieldByName("CODIGO_UNIDADE_MEDIDA").AsVariant()));
    // These fields have the same name on both sides. ID_CLASSIFICACAO_FISCAL among them is what
    // AplicaRegrasImposto uses to search for the rules.
    for (const char* c : {"DESTACA_IPI_BASE_CALCULO_ICMS", "ID_CLASSIFICACAO_FISCAL", "NCM", "CODIGO_NCM",
                          "POSSUI_COMPOSICAO"})
        Campo(c).SetValue(material.FieldByName(c).AsVariant());
    // Boxes of a composed product may be fractions.
    Campo("QUANTIDADE_CAIXA").DisplayFormat = Campo("POSSUI_COMPOSICAO").AsInteger() != 0 ? ",0.00" : ",0";
    // Rebuilds the select's MATERIAL text for a row not yet read back: code 123 named PARAFUSO
    // gives "000123 - PARAFUSO", cut at 200. It takes the plain name, even when NOME_MATERIAL
    // shows a report's description.
    Campo("MATERIAL").SetAsString(
        (platform::text::PadLeft(Campo("CODIGO_MATERIAL").AsString(), 6, '0') + " - " + material.FieldByName("NOME").AsString())
            .substr(0, 200));
}

// The caller must tell two empty answers apart. No value at all means the database function failed
// and the unit is kept; a Null inside the optional means the function ran without finding a unit,
// and DBEdit1Exit writes that Null to the field.
std::optional<Variant> TF_Nota_Entrada_Detalhe_Item_Novo::UnidadeCompra() const
{
    try {
        return U_TALVO::PrimeiroValor({"SELECT TALVO_MAT.F_UNIDADE_COMPRA(:NOTA, :MATERIAL) FROM DUAL"},
                                      {{"NOTA", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
                                       {"MATERIAL", Campo("CODIGO_MATERIAL").AsVariant()}});
    } catch (const platform::db::engine::OracleError&) {
        // The unit stays as it was.
        return std::nullopt;
    }
}

// Published for the unit list; no event of the window runs it.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBLookupComboBox1Click(platform::ui::Component*) { AbreUnidades(); }

void TF_Nota_Entrada_Detalhe_Item_Novo::AbreUnidades()
{
    Q_Unidade.Close();
    Q_Unidade.ParamByName("CODIGO_MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    Q_Unidade.Open();
}

// The material's own warehouse when it is the invoice company's, else the smallest active stock warehouse.
void TF_Nota_Entrada_Detalhe_Item_Novo::AlmoxarifadoPadrao()
{
    const Variant empresa = Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant();
    const Variant material = Campo("CODIGO_MATERIAL").AsVariant();
    // First choice is the material's own warehouse, accepted only if it belongs to the invoice's
    // company; otherwise the join gives no row and the result is Null.
    Variant almoxarifado = U_TALVO::PrimeiroValor(
        {"SELECT NVL(M.CODIGO_ALMOXARIFADO,-1) CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL M, TALVO_MAT.V_ALMOXARIFADO A",
         " WHERE M.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = :Codigo_Empresa",
         "   AND M.CODIGO_MATERIAL = :codigo_material"},
        {{"Codigo_Empresa", empresa}, {"codigo_material", material}});
    // A material whose own warehouse 7 belongs to another company, with active stock in 12 and 15
    // of this one, gets 12. Without active stock the query falls back to 7. Warehouses with no
    // company of their own also count as the invoice's.
    if (almoxarifado.IsNull() || almoxarifado.AsFloat() == -1)
        almoxarifado = U_TALVO::PrimeiroValor(
            {"SELECT NVL((SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM TALVO_MAT.ESTOQUE E, TALVO_MAT.V_ALMOXARIFADO A",
             "              WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
             "                AND E.ATIVO = '1' AND NVL(A.CODIGO_EMPRESA, :Codigo_Empresa) = :Codigo_Empresa),",
             "           M.CODIGO_ALMOXARIFADO)",
             "  FROM TALVO_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :codigo_material"},
            {{"Codigo_Empresa", empresa}, {"codigo_material", material}});
    // The fallback ends in the material's own warehouse, so a Null here means that neither the
    // stock nor the material names one. The item cannot go on, and the focus returns to the
    // material code.
    if (almoxarifado.IsNull()) {
        MessageDlg(kMaterialSemAlmoxarifado, MsgDlgType::Error, mbOK);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        platform::db::Abort();
    }
    Campo("CODIGO_ALMOXARIFADO").SetValue(almoxarifado);
    // Setting the field by code does not leave the edit, so its exit is called to validate the
    // warehouse and fill in its name.
    DBEdit11Exit(DBEdit11);
}

// The partner's entity: the invoice's supplier, else its customer; 0 without one.
Variant TF_Nota_Entrada_Detalhe_Item_Novo::EntidadeParceiro()
{
    const double fornecedor = Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsFloat();
    // The condition, the name of the bind and its value all depend on this one choice and have to
    // agree. Supplier and customer are outer-joined, so an entity that is only one of the two is
    // still found.
    const bool porFornecedor = fornecedor != 0;
    const Variant entidade = U_TALVO::PrimeiroValor(
        {"SELECT E.ID_ENTIDADE FROM TALVO_VEN.ENTIDADE E, TALVO_MAT.FORNECEDOR F, TALVO_FIN.CLIENTE C",
         " WHERE E.ID_ENTIDADE = F.ID_ENTIDADE(+) AND E.ID_ENTIDADE = C.ID_ENTIDADE(+)",
         porFornecedor ? " AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR" : " AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
        {{porFornecedor ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE",
          porFornecedor ? Variant(fornecedor) : Cabecalho_.MainTable->FieldByName("CODIGO_CLIENTE").AsVariant()}});
    return entidade.IsNull() ? Variant(0) : entidade;
}

std::string TF_Nota_Entrada_Detalhe_Item_Novo::SituacaoMaterial(const std::string& CodigoMaterial)
{
    const Variant situacao =
        U_TALVO::RetornaCampo("TALVO_MAT.MATERIAL", "SITUACAO", "CODIGO_MATERIAL", "", Variant(CodigoMaterial));
    return situacao.IsNull() ? std::string() : situacao.AsString();
}

// F3 stands for a click on the edit's search button, so a locked button also disables the key. The
// KeyDown handlers below differ only in the button they pass.
void TF_Nota_Entrada_Detalhe_Item_Novo::PesquisaComF3(int Key, SpeedButton* BotaoF3)
{
    if (Key == VK_F3 && BotaoF3->Enabled)
        BotaoF3->Click();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit1KeyDown(Component*, int& Key, ShiftState) { PesquisaComF3(Key, b_fornecedor); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit11KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, b_almoxarifado);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18KeyDown(Component*, int& Key, ShiftState) { PesquisaComF3(Key, b_cfop); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, b_STributaria);
}

// Key is passed by reference, and setting it to 0 swallows the character. Digits and backspace
// pass.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20KeyPress(Component*, char& Key)
{
    if (Key != '\b' && (Key < '0' || Key > '9'))
        Key = 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, SpeedButton11);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit49KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, b_base_credito);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit50KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, b_tipo_credito);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit51KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, b_sit_pis_cofins);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditRubroKeyDown(Component*, int& Key, ShiftState) { PesquisaComF3(Key, B_Rubro); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditCSTOBSKeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, b_cst_obsicms);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtNotaRemessaKeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, btnNotaRemessa);
}

// Runs when the material code is left and again after a search picks one. It checks the material,
// fills what depends on it, applies the tax rules and then verifies direct application. Where the
// code cannot be accepted, the focus goes back to the edit and Abort ends the exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit1Exit(Component*)
{
    if (!EmEdicao())
        return;
    Variant entidade(0);
    // An unaltered row skips the lookups but still goes through the tax rules below, in that case
    // with entity 0.
    if (!Campo("CODIGO_MATERIAL").IsNull() && U_TALVO::RegistroAlterado(MainTable)) {
        const Variant existe =
            U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :P_CODIGO_MATERIAL"},
                                   {{"P_CODIGO_MATERIAL", Variant(Campo("CODIGO_MATERIAL").AsString())}});
        if (existe.IsNull()) {
            MessageDlg(kMaterialNaoCadastrado, MsgDlgType::Error, mbOK);
            if (DBEdit1->CanFocus())
                DBEdit1->SetFocus();
            platform::db::Abort();
        }
        // A blocked material only brings a message; the item goes on with it.
        if (SituacaoMaterial(Campo("CODIGO_MATERIAL").AsString()) == "B")
            MessageDlg(kMaterialBloqueado, MsgDlgType::Information, mbOK);
        // Needed by the IPI and PIS/COFINS rule searches further down.
        entidade = EntidadeParceiro();
        // Has to come before the tax rules, because it stores the fiscal classification by which
        // they are searched.
        DadosMaterial();
        // The material's IVA parameters come with a material typed in, not with other changes of the row.
        const bool outroMaterial =
            MainTable->State() == platform::db::DatasetState::Insert ||
            platform::text::VarToStr(Campo("CODIGO_MATERIAL").AsVariant()) !=
                platform::text::VarToStr(Campo("CODIGO_MATERIAL").OldValue());
        if (PaisIva() && outroMaterial)
            ParametrosIvaMaterial();
        if (const auto unidade = UnidadeCompra())
            Campo("CODIGO_UNIDADE_MEDIDA").SetValue(*unidade);
        // Follows the new material and unit, so the list offers the units of the code just typed.
        AbreUnidades();
        // Only a new row gets a default warehouse; a stored item keeps its own even when the
        // material changes.
        if (MainTable->State() == DatasetState::Insert && Campo("CODIGO_MATERIAL").AsFloat() != 0)
            AlmoxarifadoPadrao();
        if (MainTable->State() == DatasetState::Insert)
            DescontoAutomaticoCusto();
        if (Cabecalho_.MainTable->FieldByName("TRANSFERENCIA").AsFloat() == 0)
            LoteETipoMaterial();
    }
    // AplicaRegrasImposto has already shown its message, cleared the fields and moved the focus,
    // so there is nothing left to do here.
    if (!Campo("CODIGO_MATERIAL").IsNull() && !AplicaRegrasImposto(entidade))
        return;
    if (!VerificaAplicacaoDireta()) {
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        platform::db::Abort();
    }
    AjustaForm();
    if (MainTable->State() == DatasetState::Insert && TabSheet2->TabVisible) {
        PageControl1->SetActivePage(TabSheet2);
        Patrimonio->Q_SeriePlaca.Close();
    }
    // The reference cost is taken again at the end, after the steps above may have changed the
    // unit cost.
    ValorUnitarioAntigo = Campo("VALOR_UNITARIO").AsFloat();
    AtualizaDiferencialAliquota();
    MarcaCreditoDifal();
}

// The material's lot use shows the lots tab; a service goes to direct application, which then stays locked.
void TF_Nota_Entrada_Detalhe_Item_Novo::LoteETipoMaterial()
{
    const auto material = U_TALVO::RetornaRegistro("TALVO_MAT.MATERIAL", "UTILIZA_LOTE_VALIDADE, TIPO_MATERIAL",
                                                   "CODIGO_MATERIAL", "", Campo("CODIGO_MATERIAL").AsVariant());
    if (!material)
        return;
    const Variant lote = material->ParamByName("UTILIZA_LOTE_VALIDADE").Value();
    // The tab follows the material's setting at once, and the same value is copied to the row.
    TabLoteValidade->TabVisible = platform::text::VarToStr(lote) == "S";
    Campo("UTILIZA_LOTE_VALIDADE").SetValue(lote);
    // A service turns direct application on, but another material does not turn it off. The type
    // control is then locked by the field, so an item already marked stays locked as well.
    if (material->ParamByName("TIPO_MATERIAL").AsString() == "S")
        Campo("APLICACAO_DIRETA").SetAsString("1");
    cbTipoAplicacao->Enabled = Campo("APLICACAO_DIRETA").AsString() != "1";
}

namespace {

// CorGridPesquisa reads this column by its alias and looks for the text "Bloqueado"; the three
// have to change together.
constexpr const char* kSituacaoMaterial =
    "       DECODE(M.SITUACAO, 'D', 'Desbloqueado', 'B', 'Bloqueado') \"Situação\"";
// Added with AND to a statement that already has a WHERE, and it relies on the alias P for the
// product. Both forms in PesquisaMaterial meet this.
constexpr const char* kMateriaisBoletim =
    " AND EXISTS (SELECT 1 FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI WHERE BI.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)";

}

// The supplier's own codes are offered when the configuration asks for them and the invoice has a supplier; an
// occurrence-report category lists only the reported products. Blocked materials show in red.
std::string TF_Nota_Entrada_Detalhe_Item_Novo::PesquisaMaterial(bool PorFornecedor) const
{
    // In the supplier form, a material without any supplier code passes because NVL turns its Null
    // into the supplier sought; one coded only for another supplier drops out. The material code
    // is the second column in both forms, so the caller gets a code back whichever was run. WHERE
    // 1 = 1 is there so that the report condition can be appended.
    std::string sql = PorFornecedor
                          ? std::string("SELECT M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", "
                                        "MF.CODIGO_MATERIAL_FORNECEDOR \"Código Fornecedor\", "
                                        "P.CODIGO_PRODUTO \"Código Produto\",") +
                                kSituacaoMaterial +
                                "  FROM TALVO_MAT.MATERIAL M"
                                "  LEFT JOIN TALVO_MAT.MATERIAL_FORNECEDOR MF ON MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
                                "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
                                " WHERE NVL(MF.CODIGO_FORNECEDOR, :FORNECEDOR) = :FORNECEDOR"
                          : std::string("SELECT M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", "
                                        "P.CODIGO_PRODUTO \"Código Produto\",") +
                                kSituacaoMaterial +
                                "  FROM TALVO_MAT.MATERIAL M"
                                "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
                                " WHERE 1 = 1";
    if (BoletimOcorrencia())
        sql += kMateriaisBoletim;
    return sql;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_fornecedorClick(Component*)
{
    if (!EmEdicao() || !DBEdit1->CanFocus())
        return;
    DBEdit1->SetFocus();
    const Variant fornecedor = Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant();
    const Variant configuracao = U_TALVO::LeConfiguracao("utiliza_material_fornecedor");
    const bool porFornecedor = !configuracao.IsNull() && configuracao.AsFloat() == 1 && !fornecedor.IsNull();
    // The bind is passed only with the statement that contains it.
    std::vector<std::pair<std::string, Variant>> parametros;
    if (porFornecedor)
        parametros.emplace_back("FORNECEDOR", fornecedor);
    platform::ui::DBGrid& grade = *F_PesquisaGlobal2->DBGrid1;
    grade.OnRowColor = &CorGridPesquisa;
    // Used as a scope guard and not as an owner: its deleter only removes the colouring. The
    // search window is shared, so the handler has to go on every way out, including an exception
    // from Open.
    const std::unique_ptr<platform::ui::DBGrid, void (*)(platform::ui::DBGrid*)> restaura(
        &grade, [](platform::ui::DBGrid* g) { g->OnRowColor = nullptr; });
    const Variant escolhido = F_PesquisaGlobal2->Open(PesquisaMaterial(porFornecedor), parametros, 2, 1, 1, pgWordSearch);
    if (escolhido.IsNull() || Campo("CODIGO_MATERIAL").ReadOnly)
        return;
    Campo("CODIGO_MATERIAL").SetValue(escolhido);
    // Assigning the field does not leave the edit, so the exit is called to check the chosen
    // material and load its data.
    DBEdit1Exit(DBEdit1);
}

platform::ui::RowStyle TF_Nota_Entrada_Detalhe_Item_Novo::CorGridPesquisa(platform::ui::DBGrid&,
                                                                          platform::db::Dataset& Linha)
{
    if (Linha.FieldByName("Situação").AsString() == "Bloqueado")
        return platform::ui::RowStyle(clWindow, clRed);
    return {};
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit11Exit(Component*)
{
    if (!EmEdicao() || !DBEdit11->Enabled || DBEdit11->ReadOnly)
        return;
    // CODIGO_EMPRESA reaches the row from the invoice through the select's join, so a row still
    // being inserted has none and takes it from the header.
    const double empresa = MainTable->State() == DatasetState::Insert
                               ? Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsFloat()
                               : Campo("CODIGO_EMPRESA").AsFloat();
    std::string nome;
    // With code 0 or none there is nothing to validate, and the name is simply emptied.
    if (Campo("CODIGO_ALMOXARIFADO").AsFloat() > 0) {
        nome = Cabecalho_.ValidaAlmoxarifado(Campo("CODIGO_MATERIAL").AsFloat(), empresa,
                                             Campo("CODIGO_ALMOXARIFADO").AsFloat());
        // An empty name is how ValidaAlmoxarifado refuses a warehouse. The focus returns and the
        // exit is aborted, so the stored name is not touched.
        if (nome.empty()) {
            if (DBEdit11->CanFocus())
                DBEdit11->SetFocus();
            platform::db::Abort();
        }
    }
    Campo("NOME_ALMOXARIFADO").SetAsString(nome);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_almoxarifadoClick(Component*)
{
    if (!EmEdicao() || !DBEdit11->CanFocus())
        return;
    DBEdit11->SetFocus();
    // The search window and its query are shared, so the SQL of the previous search is removed
    // before this one is added.
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT A.nome \"Nome\", A.Codigo_Almoxarifado \"Código\" FROM TALVO_MAT.v_Almoxarifado A, TALVO_MAT.estoque E",
         " WHERE A.codigo_almoxarifado = E.codigo_almoxarifado AND A.Codigo_Empresa = :empresa AND E.ativo = 1",
         "   AND E.codigo_material = :codigo_material"});
    F_PesquisaGlobal->Query.ParamByName("empresa").SetValue(Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    F_PesquisaGlobal->Query.ParamByName("codigo_material").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    // The second column is the warehouse code, which is the value wanted for CODIGO_ALMOXARIFADO.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    if (escolhido.IsNull())
        return;
    Campo("CODIGO_ALMOXARIFADO").SetValue(escolhido);
    DBEdit11Exit(DBEdit11);
}

// Common exit of the quantity, price and discount edits and of the unit list. The list is no
// DBEdit, so the cast gives null and the lock test does not apply to it.
void TF_Nota_Entrada_Detalhe_Item_Novo::ValoresExit(Component* Sender)
{
    // A locked edit left propagates nothing.
    const auto* edit = dynamic_cast<const DBEdit*>(Sender);
    if (!EmEdicao() || (edit && (!edit->Enabled || edit->ReadOnly)))
        return;
    RecalculaValores(Sender);
    // Quantity and unit are the two inputs that change the stock quantity, so only they refresh
    // the remembered purchase and stock amounts and the asset part.
    if (Sender == DBEdit13 || Sender == DBLookupComboBox1) {
        qtd_estoque_new = Campo("QUANTIDADE_UND").AsFloat();
        qtd_compra_new = Campo("QUANTIDADE_CONVERSAO").AsFloat();
        Patrimonio->MostraAgregado();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total_Item(Component*)
{
    const double bruto = Redonda(2, quantidade_new * valor_unitario_new);
    const invoice_tax::ValorMercadoriaItem valor = invoice_tax::Valor_Total_Item(bruto, desconto_New, valorDescontoNew);
    // A refused discount is replaced in the row by the one the function returns, so the row does
    // not keep an amount that was not used.
    if (valor.DescontoRecusado) {
        MessageDlg(kDescontoMaiorQueTotal, MsgDlgType::Warning, mbOK);
        Campo("VALOR_DESCONTO_ITEM").SetAsFloat(valor.ValorDesconto);
        if (DBEdit17->CanFocus())
            DBEdit17->SetFocus();
    }
    // The result is optional; without one the merchandise value stays as it is.
    if (valor.ValorMercadoria)
        Campo("VALOR_MERCADORIA").SetAsFloat(platform::text::RoundDecimal(*valor.ValorMercadoria, 2));
}

// Loads the current quantity, price and discounts and compares them with those remembered. On a
// change it derives the stock quantity, the merchandise value, the total and the unit cost in that
// dependency order, makes the current values the remembered ones and passes the exit on to
// ImpostoExit.
void TF_Nota_Entrada_Detalhe_Item_Novo::RecalculaValores(Component* Sender)
{
    quantidade_new = Campo("QUANTIDADE_CONVERSAO").AsFloat();
    valor_unitario_new = Campo("VALOR_UNITARIO_ITEM").AsFloat();
    desconto_New = Campo("PERCENTUAL_DESCONTO_ITEM").AsFloat();
    valorDescontoNew = Campo("VALOR_DESCONTO_ITEM").AsFloat();
    const bool unidade = Campo("CODIGO_UNIDADE_MEDIDA").AsString() != UNIDADE_MEDIDA_OLD;
    // Nothing that enters the merchandise value has changed, so the amounts are left alone.
    // ImpostoExit still runs, with false to say so.
    if (!unidade && !Mudou(quantidade_Old, quantidade_new) && !Mudou(valor_unitario_Old, valor_unitario_new) &&
        !Mudou(desconto_Old, desconto_New) && !Mudou(valorDescontoOld, valorDescontoNew)) {
        ImpostoExit(Sender, false);
        return;
    }
    // Off when the stock quantity is typed, which this would overwrite. Otherwise 5 units bought
    // with a factor of 12 become 60 in stock, kept to four decimals, and a Null factor counts as
    // 1.
    if (vCalculaQtdeEstoque) {
        const Variant fator = U_TALVO::PrimeiroValor(
            {"SELECT TALVO_MAT.F_FATOR_CONVERSAO_COMPRA(:MATERIAL, :UNIDADE) FROM DUAL"},
            {{"MATERIAL", Campo("CODIGO_MATERIAL").AsVariant()}, {"UNIDADE", Campo("CODIGO_UNIDADE_MEDIDA").AsVariant()}});
        Campo("QUANTIDADE_UND").SetAsFloat(
            platform::text::RoundDecimal(quantidade_new * (fator.IsNull() ? 1 : fator.AsFloat()), 4));
    }
    Valor_Total_Item(Sender);
    // The invoice discount follows the item's as it stands after the check, a refused one counting 0.
    if (Sender == DBEdit17 && Mudou(valorDescontoOld, valorDescontoNew))
        configurarCampoDesconto("S", Campo("SEQUENCIAL_ITEM_ENTRADA").AsFloat(), Campo("VALOR_DESCONTO_ITEM").AsFloat());
    // The item's total and unit cost follow the new value; the quantity refreshes the cost first.
    if (Sender == DBEdit13 || Sender == DBLookupComboBox1) {
        Valor_Unitario();
        Valor_Total();
    } else {
        Valor_Total();
        Valor_Unitario();
    }
    // The current values become the old ones, so a second exit without typing finds no change. The
    // discount is read back from the field because Valor_Total_Item may have replaced it.
    quantidade_Old = quantidade_new;
    valor_unitario_Old = valor_unitario_new;
    desconto_Old = desconto_New;
    valorDescontoOld = Campo("VALOR_DESCONTO_ITEM").AsFloat();
    UNIDADE_MEDIDA_OLD = Campo("CODIGO_UNIDADE_MEDIDA").AsString();
    valor_total_New = Campo("VALOR_MERCADORIA").AsFloat();
    new_total_item = valor_total_New;
    ImpostoExit(Sender, true);
}

// A category moving stock by an auxiliary quantity has it typed, unless the invoice's reports hold items of orders
// shipped loose; a typed quantity drops the boxes.
void TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeEstoqueInformada()
{
    // True when the category asks for the auxiliary quantity and FormShow found no order items for
    // it. That one answer selects between computing and typing, and between the text and the edit.
    const bool informada = Cabecalho_.vInformarQtdeAuxMovEstoque == 1 && !itensBoletim_;
    vCalculaQtdeEstoque = !informada;
    DBTxtQdtEstoque->Visible = !informada;
    DBEditQdtEstoque->Visible = informada;
    if (!informada)
        return;
    for (Control* c : {static_cast<Control*>(FindComponent("Label_DBEdit19")), static_cast<Control*>(DBEdit19)})
        c->Visible = false;
    // The field can be cleared only while the row is being inserted or edited; hiding the boxes
    // needs no such state.
    if (EmEdicao())
        Campo("QUANTIDADE_CAIXA").Clear();
    // Old and new both take the value as it is now, so clearing the boxes does not later look like
    // something typed.
    qtde_caixas_Old = qtde_caixas_New = Campo("QUANTIDADE_CAIXA").AsFloat();
}

// Links an edit to the two members that hold its old and new values. LembraValorAoEntrar and
// MudouDesdeAEntrada use the result without testing it, so an edit has to be listed here before it
// is wired to them.
std::optional<std::pair<double*, double*>> TF_Nota_Entrada_Detalhe_Item_Novo::ValoresLembrados(const Component* Edit)
{
    const std::pair<const Component*, std::pair<double*, double*>> lembrados[] = {
        {DBEdit4, {&aliq_Old, &aliq_New}},
        {DBEdit5, {&aliq_IPI_Old, &aliq_IPI_New}},
        {DBEdit15, {&valor_ipi_Old, &valor_ipi_New}},
        {DBEdit16, {&aliq_red_Old, &aliq_red_New}},
        {DBEdit43, {&base_Old, &base_New}},
        {DBEdit46, {&valor_frete_Old, &valor_frete_New}},
        {DBEdit47, {&base_ipi_old, &base_ipi_New}},
        {Edt_BaseCalculoCofins, {&Base_Calculo_Cofins_old, &Base_Calculo_Cofins_new}},
        {DBEdit52, {&base_pis_cofins_old, &base_pis_cofins_new}},
        {DBEdit53, {&aliq_pis_old, &aliq_pis_new}},
        {DBEdit54, {&aliq_cofins_old, &aliq_cofins_new}},
        {DBEdit58, {&base_iss_old, &base_iss_new}},
        {DBEdit59, {&aliq_iss_old, &aliq_iss_new}},
    };
    for (const auto& [edit, valores] : lembrados)
        if (edit == Edit)
            return valores;
    return std::nullopt;
}

// The sender must be one of the edits in ValoresLembrados. An edit with no field attached is
// remembered as 0.
void TF_Nota_Entrada_Detalhe_Item_Novo::LembraValorAoEntrar(Component* Sender)
{
    const auto* e = static_cast<const DBEdit*>(Sender);
    *ValoresLembrados(Sender)->first = e->DataLink.Field() ? e->DataLink.Field()->AsFloat() : 0.0;
}

// Stores the current value as the new one and compares the pair through Mudou. The old value is
// left as it was; the next entry into the edit renews it.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MudouDesdeAEntrada(Component* Sender)
{
    const auto* e = static_cast<const DBEdit*>(Sender);
    const auto [velho, novo] = *ValoresLembrados(Sender);
    *novo = e->DataLink.Field() ? e->DataLink.Field()->AsFloat() : 0.0;
    return Mudou(*velho, *novo);
}

// The price is remembered after the report check, so it is the value the row holds once that check
// is done.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit3Enter(Component*)
{
    verificaBoletimNotaEntrada();
    valor_unitario_Old = Campo("VALOR_UNITARIO_ITEM").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit12Enter(Component*)
{
    desconto_Old = Campo("PERCENTUAL_DESCONTO_ITEM").AsFloat();
}

// The purchase quantity is remembered under two names: quantidade_Old decides whether to
// recalculate, while qtd_compra_old and qtd_estoque_old have their new counterparts filled by
// ValoresExit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Enter(Component*)
{
    verificaBoletimNotaEntrada();
    quantidade_Old = qtd_compra_old = Campo("QUANTIDADE_CONVERSAO").AsFloat();
    qtd_estoque_old = Campo("QUANTIDADE_UND").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit14Enter(Component*)
{
    verificaBoletimNotaEntrada();
    valor_total_Old = Campo("VALOR_MERCADORIA").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit17Enter(Component*)
{
    valorDescontoOld = Campo("VALOR_DESCONTO_ITEM").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit19Enter(Component*)
{
    qtde_caixas_Old = Campo("QUANTIDADE_CAIXA").AsFloat();
}

// The box quantity takes no part in the amounts, so it is only remembered and nothing is
// recalculated.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit19Exit(Component*)
{
    if (DBEdit19->Enabled && !DBEdit19->ReadOnly)
        qtde_caixas_New = Campo("QUANTIDADE_CAIXA").AsFloat();
}

// These four share one routine, which uses the sender to tell the quantity and the value discount
// from the rest. DBEdit13Exit is also run by the unit list, with the list as its sender.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit3Exit(Component* Sender) { ValoresExit(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit12Exit(Component* Sender) { ValoresExit(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Exit(Component* Sender) { ValoresExit(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit17Exit(Component* Sender) { ValoresExit(Sender); }

// A typed merchandise value; a stock-moving category also derives the unit price from it.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit14Exit()
{
    if (!EmEdicao() || !DBEdit14->Enabled || DBEdit14->ReadOnly)
        return;
    valor_total_New = Campo("VALOR_MERCADORIA").AsFloat();
    new_total_item = valor_total_New;
    // ImpostoExit runs in either case and is told whether the typed value differs from the one on
    // entry: 100 retyped as 100 passes false, 100 changed to 120 passes true.
    ImpostoExit(DBEdit14, Mudou(valor_total_Old, valor_total_New));
    // Read after ImpostoExit, so it holds the unit cost as that call leaves it.
    ValorUnitarioAntigo = Campo("VALOR_UNITARIO").AsFloat();
}

// Depends on Q_Categoria having been opened by FormShow. A category that was not found counts as
// moving no stock.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MovimentaEstoque() const
{
    return !Q_Categoria.IsEmpty() && Q_Categoria.FieldByName("ESTOQUE").AsInteger() == 1;
}

namespace {

// The item fields the rules fill and lock, with the edit that shows each and the edit's search button.
struct CampoRegra {
    const char* campo;
    // Component name, resolved with FindComponent when needed, so it must match the name given
    // when the control was created.
    const char* controle;
    const char* pesquisa = nullptr;
};
// A field that a rule fills gets its sender control and its lock from this list; one that is
// missing here would be written but neither locked nor passed to its handlers. The CREDITA_ flags
// are left out on purpose, since their boxes are locked through the credito member and
// BloqueiaCamposRegraImposto.
const CampoRegra kCamposRegra[] = {
    {"CODIGO_NATUREZA_OPERACAO", "DBEdit18", "b_cfop"},
    {"CODIGO_SITUACAO_TRIBUTARIA", "DBEdit20", "b_STributaria"},
    {"ICMS", "DBEdit4"},
    {"REDUCAO_ICMS", "DBEdit16"},
    {"ICMS_DIFERIDO", "edtIcmsDiferido"},
    {"DIFERENCIAL_ALIQUOTA", "DBEdit45"},
    {"ALIQUOTA_ICMS_INTERNO", "DBEdit37"},
    {"ALIQUOTA_REDUCAO_ICMS_ST", "DBEditReducaoST"},
    {"ALIQUOTA_ICMS_ST", "DBEditAliquotaST"},
    {"ALIQUOTA_ESTADO_ORIGEM", "Edt_AliquotaEstadoOrigem"},
    {"FORMATO_ICMS_ST_RETIDO", "DBLCBFormatoICMSST"},
    {"SITUACAO_TRIBUTARIA_IPI", "DBEdit38", "SpeedButton11"},
    {"IPI", "DBEdit5"},
    {"CODIGO_BASE_CREDITO", "DBEdit49", "b_base_credito"},
    {"CODIGO_TIPO_CREDITO", "DBEdit50", "b_tipo_credito"},
    {"SITUACAO_TRIBUTARIA_PIS", "DBEdit51", "b_sit_pis_cofins"},
    {"ALIQUOTA_PERCENTUAL_PIS", "DBEdit53"},
    {"ALIQUOTA_PERCENTUAL_COFINS", "DBEdit54"},
    {"CREDITO_PRESUMIDO_PIS_COFINS", "DBEdit55"},
};
// Emptied together with the codes, so no description is left beside a code that was cleared.
const char* const kDescricoesRegra[] = {"DESCRICAO_NATUREZA_OPERACAO", "DESCRICAO_SITUACAO_TRIBUTARIA",
                                        "DESCRICAO_SITUACAO_IPI", "descricao_Base_credito", "descricao_tipo_credito",
                                        "descricao_situacao_pis_cofins"};

// When a rule's value reaches its field: above 0, not empty, always (a credit flag as an integer), or above 0
// leaving the field as it was otherwise.
enum class Quando { Positivo, NaoVazio, Credito, Texto, PositivoOuMantem };
// A rule's value is stored as if typed: the field's enter handler before, its exit handler after.
using Manipulador = void (TF_Nota_Entrada_Detalhe_Item_Novo::*)(Component*);
using J = TF_Nota_Entrada_Detalhe_Item_Novo;
struct ColunaRegra {
    // Zero-based place in the row the rule search returns, where place 0 holds the rule's id. A
    // place beyond the end of the row is read as Null.
    std::size_t posicao;
    const char* campo;
    Quando quando;
    Manipulador entrada = nullptr;
    Manipulador saida = nullptr;
    // The credit box a credited flag locks.
    DBCheckBox* J::*credito = nullptr;
};
// Entries are applied from top to bottom and may fire exit handlers. A value further down is
// therefore laid over whatever an earlier handler wrote, which is why the tax situation comes
// before the rates; the order is not that of the positions.
const ColunaRegra kRegraICMS[] = {
    {8, "CODIGO_NATUREZA_OPERACAO", Quando::Positivo, &J::DBEdit18Enter, &J::DBEdit18Exit},
    {9, "CODIGO_SITUACAO_TRIBUTARIA", Quando::NaoVazio, &J::DBEdit20Enter, &J::DBEdit20Exit},
    {10, "ICMS", Quando::Positivo, &J::DBEdit4Enter, &J::DBEdit4Exit},
    {11, "REDUCAO_ICMS", Quando::Positivo, &J::DBEdit16Enter, &J::DBEdit16Exit},
    {15, "ICMS_DIFERIDO", Quando::Positivo, nullptr, &J::edtIcmsDiferidoExit},
    {21, "DIFERENCIAL_ALIQUOTA", Quando::PositivoOuMantem, nullptr, &J::DBEdit45Exit},
    {14, "ALIQUOTA_REDUCAO_ICMS_ST", Quando::Positivo}, {13, "ALIQUOTA_ICMS_ST", Quando::Positivo},
    {22, "CREDITA_ICMS", Quando::Credito, nullptr, nullptr, &J::cbIcms},
    {23, "CREDITA_ICMS_ST", Quando::Credito, nullptr, nullptr, &J::CBICMSST},
    {24, "CREDITA_DIFERENCIAL_ALIQUOTA", Quando::Credito, nullptr, nullptr, &J::cbxDifAliquota},
    {25, "FORMATO_ICMS_ST_RETIDO", Quando::Texto, nullptr, &J::DBLCBFormatoICMSSTCloseUp},
    {26, "ALIQUOTA_ESTADO_ORIGEM", Quando::PositivoOuMantem}, {27, "ALIQUOTA_ICMS_INTERNO", Quando::PositivoOuMantem},
};
const ColunaRegra kRegraIPI[] = {
    {5, "SITUACAO_TRIBUTARIA_IPI", Quando::NaoVazio, &J::DBEdit38Enter, &J::DBEdit38Exit},
    {6, "IPI", Quando::Positivo, &J::DBEdit5Enter, &J::DBEdit5Exit},
    {12, "CREDITA_IPI", Quando::Credito, nullptr, nullptr, &J::cbIpi},
};
// The PIS situation is the only one set from the rule; this table has no entry for
// SITUACAO_TRIBUTARIA_COFINS.
const ColunaRegra kRegraPISCOFINS[] = {
    {6, "CODIGO_BASE_CREDITO", Quando::Positivo, nullptr, &J::DBEdit49Exit},
    {7, "CODIGO_TIPO_CREDITO", Quando::Positivo, nullptr, &J::DBEdit50Exit},
    {8, "SITUACAO_TRIBUTARIA_PIS", Quando::NaoVazio, &J::DBEdit51Enter, &J::DBEdit51Exit},
    {9, "ALIQUOTA_PERCENTUAL_PIS", Quando::Positivo, &J::DBEdit53Enter, &J::DBEdit53Exit},
    {10, "ALIQUOTA_PERCENTUAL_COFINS", Quando::Positivo, &J::DBEdit54Enter, &J::DBEdit54Exit},
    {17, "CREDITA_PIS", Quando::Credito, nullptr, nullptr, &J::cbPis},
    {18, "CREDITA_COFINS", Quando::Credito, nullptr, nullptr, &J::cbCofins},
};

// Null and empty text are ruled out before the conversion to a number, so a blank column counts as
// not positive and is never parsed.
bool Positivo(const Variant& v)
{
    return !v.IsNull() && v.AsString() != "" && v.AsFloat() > 0;
}

// Serves both to store a credit flag and to decide whether its box is locked, so the two agree
// even for text that is not a number.
int Inteiro(const Variant& v)
{
    try {
        return v.IsNull() ? 0 : v.AsInteger();
    } catch (const std::exception&) {
        // A flag that is not a number counts as not credited.
        return 0;
    }
}

}

// Disables the edits of the rule fields and their search buttons, and greys the edits. With
// LimpaValores it also empties the fields and their descriptions, which needs a row under edit;
// the locking works in any state.
void TF_Nota_Entrada_Detalhe_Item_Novo::TravaCamposRegra(bool LimpaValores)
{
    for (const CampoRegra& c : kCamposRegra) {
        if (LimpaValores && EmEdicao())
            Campo(c.campo).Clear();
        for (const char* nome : {c.controle, c.pesquisa})
            if (auto* controle = nome ? dynamic_cast<Control*>(FindComponent(nome)) : nullptr)
                controle->Enabled = false;
    }
    if (LimpaValores && EmEdicao())
        for (const char* descricao : kDescricoesRegra)
            Campo(descricao).Clear();
    CorCamposRegraImposto(clBtnFace);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CorCamposRegraImposto(TColor Cor)
{
    for (const CampoRegra& c : kCamposRegra)
        if (auto* controle = dynamic_cast<Control*>(FindComponent(c.controle)))
            controle->Color = Cor;
}

// Used when a rule is missing or its search fails: values taken from another rule, or from the
// previous material, must not remain in the item.
void TF_Nota_Entrada_Detalhe_Item_Novo::LimpaCamposRegraImposto()
{
    TravaCamposRegra(true);
}

// Locks without clearing, since the item keeps the values its rules gave it. The six credit boxes
// belong to the rules as well and are closed here.
void TF_Nota_Entrada_Detalhe_Item_Novo::BloqueiaCamposRegraImposto()
{
    TravaCamposRegra(false);
    for (DBCheckBox* c : {cbIcms, cbIpi, cbPis, cbCofins, CBICMSST, cbxDifAliquota})
        c->Enabled = false;
}

// A return never takes the rules; others from the configured start day on.
void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaImpostoEntradaAutomatico()
{
    const Variant devolucao =
        U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "DEVOLUCAO", "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                              Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    // Starts as false, so a return, a switched-off configuration or a missing start date all end
    // with the rules not applied.
    vImpostoEntradaAutomatico = false;
    if (devolucao.IsNull() || devolucao.AsFloat() == 0) {
        vDataImpostoEntradaAutomatico = U_RegraImpostoEntrada::DataInicioImpostoEntradaAutomatico();
        const auto entrada = Cabecalho_.MainTable->FieldByName("DATA_ENTRADA").AsFloat();
        // Dates are compared as whole days, because the cast drops the time: an entry at 45000.75
        // meets a start of 45000, while 44999.9 does not.
        vImpostoEntradaAutomatico = U_RegraImpostoEntrada::UtilizaImpostoEntradaAutomatico() &&
                                    !vDataImpostoEntradaAutomatico.IsNull() &&
                                    static_cast<long>(entrada) >= static_cast<long>(vDataImpostoEntradaAutomatico.AsFloat());
    }
    btnVisualizaRegrasImpostos->Visible = vImpostoEntradaAutomatico;
    // Only the locking is done here. When the rules do not apply, the fields keep the state given
    // by the other steps.
    if (vImpostoEntradaAutomatico)
        BloqueiaCamposRegraImposto();
}

// The rules the item took, by their ids.
void TF_Nota_Entrada_Detalhe_Item_Novo::btnVisualizaRegrasImpostosClick(Component*)
{
    const auto id = [this](const char* Nome) {
        const Field& f = Campo(Nome);
        return f.IsNull() ? 0.0 : f.AsFloat();
    };
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(id("ID_PARAMETRO_IMP_ENT_ICMS"), id("ID_PARAMETRO_IMP_ENT_IPI"),
                                                        id("ID_PARAMETRO_IMP_ENT_PISCOFINS"));
}

// Returns true when the rules do not apply to the invoice or when all three were found and stored.
// Returns false after telling the user which are missing. An error while searching or applying a
// rule leaves by Abort. DadosMaterial must have run for a newly typed material, because its
// classification is part of every search.
bool TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegrasImposto(const Variant& Entidade)
{
    VerificaImpostoEntradaAutomatico();
    if (!vImpostoEntradaAutomatico)
        return true;
    auto& nota = *Cabecalho_.MainTable;
    const Variant categoria = nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant();
    const Variant classificacao = Campo("ID_CLASSIFICACAO_FISCAL").AsVariant();
    const Variant entrada = nota.FieldByName("DATA_ENTRADA").AsVariant();
    const Variant enquadramento = nota.FieldByName("ENQUADRAMENTO").AsVariant();
    // One entry for each tax: its error text, the field for the rule's id, its column table and
    // its search. The searches capture the local values by reference, so they are valid only
    // during this call.
    struct Imposto {
        const char* erro;
        const char* chave;
        const ColunaRegra* colunas;
        std::size_t quantas;
        std::function<U_RegraImpostoEntrada::TRetornaRegra()> busca;
        bool falta = false;
    } impostos[] = {
        {kErroRegraICMS, "ID_PARAMETRO_IMP_ENT_ICMS", kRegraICMS, std::size(kRegraICMS),
         [&] {
             return U_RegraImpostoEntrada::RetornaRegraICMSEntrada(
                 categoria, nota.FieldByName("UF_CLIENTE_FORNECEDOR").AsString(), nota.FieldByName("UF_EMPRESA").AsString(),
                 nota.FieldByName("NATUREZA_ESTABELECIMENTO").AsVariant(), enquadramento, classificacao, entrada);
         }},
        {kErroRegraIPI, "ID_PARAMETRO_IMP_ENT_IPI", kRegraIPI, std::size(kRegraIPI),
         [&] { return U_RegraImpostoEntrada::RetornaRegraIPIEntrada(categoria, classificacao, Entidade, entrada); }},
        {kErroRegraPISCOFINS, "ID_PARAMETRO_IMP_ENT_PISCOFINS", kRegraPISCOFINS, std::size(kRegraPISCOFINS),
         [&] {
             return U_RegraImpostoEntrada::RetornaRegraPISCOFINSEntrada(categoria, classificacao, enquadramento, Entidade,
                                                                        entrada);
         }},
    };
    // Each field's lock as its rule decides, applied once every rule ran: the handlers lock the fields again.
    struct Trava {
        Control* controle;
        bool travado;
        bool pinta;
    };
    std::vector<Trava> travas;
    for (Imposto& imposto : impostos) {
        try {
            const U_RegraImpostoEntrada::TRetornaRegra regra = imposto.busca();
            imposto.falta = !U_RegraImpostoEntrada::RegraEncontrada(regra);
            // A missing rule does not stop the loop; the other taxes are still searched, so that
            // one message can name all that are missing.
            if (imposto.falta)
                continue;
            // The id stays with the item, and btnVisualizaRegrasImpostosClick uses it to show the
            // rule that was taken.
            Campo(imposto.chave).SetValue(regra.at(0));
            for (std::size_t i = 0; i < imposto.quantas; ++i) {
                const ColunaRegra& c = imposto.colunas[i];
                const Variant valor = c.posicao < regra.size() ? regra[c.posicao] : Variant();
                Field& destino = Campo(c.campo);
                // For a rate under Quando::Positivo, 18 is written and its edit will be locked,
                // while 0 or Null writes nothing and leaves the edit open for typing. Credit flags
                // and the retained format always apply, so a Null format empties the field and a
                // Null flag stores 0.
                const bool aplica = c.quando == Quando::NaoVazio ? !valor.IsNull() && valor.AsString() != ""
                                    : c.quando == Quando::Credito || c.quando == Quando::Texto ? true
                                                                                             : Positivo(valor);
                // The handlers take the field's own control as their sender.
                Component* controle = nullptr;
                Component* pesquisa = nullptr;
                for (const CampoRegra& r : kCamposRegra)
                    if (std::string_view(r.campo) == c.campo) {
                        controle = FindComponent(r.controle);
                        pesquisa = r.pesquisa ? FindComponent(r.pesquisa) : nullptr;
                    }
                // The enter handler has to run before the value is written; otherwise the exit
                // would compare with a value remembered from some earlier entry.
                if (aplica && c.entrada)
                    (this->*c.entrada)(controle);
                if (aplica)
                    c.quando == Quando::Credito ? destino.SetAsFloat(Inteiro(valor)) : destino.SetValue(valor);
                // A stored format runs the format's close-up; the other fields their exit.
                const bool comSaida = c.quando == Quando::Texto ? !valor.IsNull() && valor.AsString() != "" : aplica;
                if (comSaida && c.saida)
                    (this->*c.saida)(controle);
                // The flag is already stored at this point, so the unit cost is recomputed with
                // the credit in it before the box is locked.
                if (c.credito && Inteiro(valor) > 0) {
                    Valor_Unitario();
                    (this->*c.credito)->Enabled = false;
                }
                // A kept field is locked only by a value of its rule.
                const bool mantem = c.quando == Quando::PositivoOuMantem;
                if (auto* edit = dynamic_cast<Control*>(controle); edit && (!mantem || aplica)) {
                    // The search button gets the same lock as its edit, but only the edit is
                    // painted.
                    travas.push_back({edit, aplica, true});
                    if (auto* botao = dynamic_cast<Control*>(pesquisa))
                        travas.push_back({botao, aplica, false});
                }
            }
        } catch (const std::exception& e) {
            // An error from the search or from a handler is shown with the text of its tax. The
            // rule fields are then emptied, so a half-applied rule does not stay in the item, and
            // Abort ends the exit.
            MessageDlg(std::string(imposto.erro) + e.what(), MsgDlgType::Error, mbOK);
            LimpaCamposRegraImposto();
            // The error text doubles as the identity of the tax; a failure of the IPI rule leaves
            // the focus where it is.
            if (imposto.erro != kErroRegraIPI && DBEdit1->CanFocus())
                DBEdit1->SetFocus();
            platform::db::Abort();
        }
    }
    // The collected locks are applied only when all three rules were found. Otherwise they are
    // dropped, and the fields are cleared and locked below.
    if (!impostos[0].falta && !impostos[1].falta && !impostos[2].falta) {
        for (const Trava& t : travas) {
            t.controle->Enabled = !t.travado;
            if (t.pinta)
                t.controle->Color = t.travado ? clBtnFace : clWindow;
        }
        return true;
    }
    TF_MsgRegraNaoLocalizada mensagem(this, *MainTable, nota);
    mensagem.ChamaTela(impostos[0].falta, impostos[1].falta, impostos[2].falta);
    // One missing rule is enough to empty the rule fields, including those already filled from the
    // rules that were found.
    LimpaCamposRegraImposto();
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    return false;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::MarcaAutoDifalEmpresa(const Variant& Empresa)
{
    const Variant marca = U_TALVO::RetornaCampo("TALVO_MAT.PARAMETRO_MATERIAIS", "NVL(MARCAR_AUTO_NOTA_ENTRADA_DIFAL,0)",
                                                "CODIGO_EMPRESA", "", Empresa);
    return !marca.IsNull() && marca.AsFloat() > 0;
}

// Writes the flag in both directions: with the company's parameter on and a differential of 6 it
// becomes 1, and with a differential of 0 or the parameter off it goes back to 0. FormShow and
// DBEdit1Exit call it after AtualizaDiferencialAliquota, so that it sees the current rate.
void TF_Nota_Entrada_Detalhe_Item_Novo::MarcaCreditoDifal()
{
    // The flag is stored in the item, so a closed invoice or a row that is only being viewed is
    // left unwritten.
    if (!NotaEmEstadoAberto() || !EmEdicao())
        return;
    const bool marca = MarcaAutoDifalEmpresa(Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()) &&
                       Campo("DIFERENCIAL_ALIQUOTA").AsFloat() > 0;
    Campo("CREDITA_DIFERENCIAL_ALIQUOTA").SetAsFloat(marca ? 1 : 0);
}
