/*
 * Drives the purchase-invoice list: a search bar, tabs and a query with cached updates whose SQL
 * text serves as a template. Field, operator and typed text become one condition that replaces a
 * marker in the saved text; the query's events then switch optional blocks, set formats and fill
 * new rows. The insert and update come from one column table, and the state boxes, their list
 * parameters and the row colours from another. FormCreate must save the SQL texts and create the
 * detail form before a search or an edit runs.
 */
#include "purchasing/U_Nota_Entrada_Novo.h"

#include "purchasing/U_Nota_Entrada_Controles.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5Report.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Controles.h"
#include "edoc/U_eDoc.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_HistoricoManifesto.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_ExportarXml.h"
#include "platform/db/Errors.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "platform/text/Strings.h"

#include <map>
#include <type_traits>
#include <utility>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

// Filled by the NotasEntrada export at the end, which also releases the form through it.
ComponentRef<TF_Nota_Entrada_Novo> F_Nota_Entrada_Novo;

namespace U_Nota_Entrada_Novo {

// Folds a to z by hand, so the result does not depend on the locale: "clRed" and "CLRED" both find
// clRed. An empty name or one outside the table gives black.
TColor CorPorNome(const std::string& Nome)
{
    static const std::map<std::string, TColor> cores = {
        {"CLBLACK", clBlack}, {"CLMAROON", clMaroon}, {"CLGREEN", clGreen},   {"CLOLIVE", clOlive},
        {"CLNAVY", clNavy},   {"CLPURPLE", clPurple}, {"CLTEAL", clTeal},     {"CLGRAY", clGray},
        {"CLSILVER", clSilver}, {"CLRED", clRed},     {"CLLIME", clLime},     {"CLYELLOW", clYellow},
        {"CLBLUE", clBlue},   {"CLFUCHSIA", clFuchsia}, {"CLAQUA", clAqua},   {"CLWHITE", clWhite}};
    std::string chave;
    for (const char c : Nome)
        chave += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const auto cor = cores.find(chave);
    return cor == cores.end() ? clBlack : cor->second;
}

// Keeps ASCII digits in their order and as text, so leading zeros survive: "01.234/5-6" gives
// "0123456".
std::string SomenteNumeros(const std::string& Texto)
{
    std::string digitos;
    for (const char c : Texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    return digitos;
}

// Guards the std::stod in MontaCondicao, which throws on a text without a number. The document and
// the emitter code must consist of digits alone, so "12a", "-5" and "1 2" are refused; the other
// fields take any text.
bool ConteudoValido(int Campo, const std::string& Texto)
{
    if (Campo != cpDocumento && Campo != cpCodigoEmitente)
        return true;
    return !Texto.empty() && SomenteNumeros(Texto) == Texto;
}

// Turns the search bar into an AND clause plus the value for :PESQUISA; the typed text is bound
// and does not enter the SQL. Blank text or an index out of range gives an empty condition, which
// the caller treats as no filter. The column name comes from Colunas, so the same fields can serve
// queries with other column names. Document, operator 3 and "123" give "AND column = :PESQUISA"
// with the number 123.
CondicaoPesquisa MontaCondicao(int Campo, int Operador, const std::string& Texto, const ColunasPesquisa& Colunas)
{
    // Indexed by the item order of ComboOperador, so this table, the combo's items and the limit
    // of 8 below have to change together. The first three are all LIKE and differ in where the %
    // goes.
    static const char* const operadores[] = {"LIKE", "LIKE", "LIKE", "=", "<", "<=", ">", ">=", "<>"};
    const std::string texto = platform::text::Trim(Texto);
    if (texto.empty() || Campo < cpDocumento || Campo > cpNomeEmitente || Operador < 0 || Operador > 8)
        return {};
    // Keys and CNPJs are often pasted with dots, slashes and dashes; just their digits are
    // searched for.
    const std::string valor = Campo == cpChaveAcesso || Campo == cpCNPJEmitente ? SomenteNumeros(texto) : texto;
    CondicaoPesquisa condicao{" AND " + std::string(Colunas[static_cast<size_t>(Campo)]) + " " + operadores[Operador] + " :PESQUISA", {}};
    // Operators 0 to 2 bind text with wildcards, even for the numeric fields: "12" becomes "%12%",
    // "12%" or "%12". From 3 on, document and emitter code are bound as numbers, so "0123" finds
    // 123; this relies on ConteudoValido having accepted the text first. The remaining fields
    // compare as text.
    if (Operador == 0)
        condicao.valor = Variant("%" + valor + "%");
    else if (Operador == 1)
        condicao.valor = Variant(valor + "%");
    else if (Operador == 2)
        condicao.valor = Variant("%" + valor);
    else if (Campo == cpDocumento || Campo == cpCodigoEmitente)
        condicao.valor = Variant(std::stod(valor));
    else
        condicao.valor = Variant(valor);
    return condicao;
}

namespace {

// A configuration column as text, empty when null.
std::string ConfiguracaoTexto(const std::string& Coluna)
{
    // A null setting reads as an empty text, which callers can tell from "0": FormCreate switches
    // the screen off for "0" alone, so an unset value leaves it on.
    const Variant valor = U_TALVO::LeConfiguracao(Coluna);
    return valor.IsNull() ? std::string() : valor.AsString();
}

using U_Nota_Entrada_Controles::Cria;

// The columns the insert writes, in its order; "0" stores 0 as null, "N" a null as 0, "S" a null as 'N'.
const std::vector<std::pair<std::string, char>>& ColunasGravadas()
{
    // Both the insert and the update are built from this table, so a column added here enters both
    // unless the constructor's skip list names it. A blank rule binds the value as it is. Each
    // name must also be a field of the list query, since that row supplies the parameters.
    static const std::vector<std::pair<std::string, char>> colunas = {
        {"SEQUENCIAL_NOTA_ENTRADA", ' '}, {"CODIGO_FORNECEDOR", '0'}, {"CODIGO_EMPRESA", ' '},
        {"NOTA_ENTRADA", ' '}, {"SERIE", ' '}, {"ESPECIE", ' '}, {"DATA_EMISSAO", ' '}, {"DATA_ENTRADA", ' '},
        {"DESPESAS_ACESSORIAS", 'N'}, {"VALOR_TOTAL", ' '}, {"DESCONTOS", 'N'}, {"TOTAL_PRODUTOS", 'N'},
        {"SENHA", 'N'}, {"NOTA_SAIDA", ' '}, {"ORIGEM", ' '}, {"CONFERIDA", 'S'}, {"VALOR_IPI", 'N'},
        {"OBSERVACOES", ' '}, {"FRETE", 'N'}, {"SITUACAO", ' '}, {"SEQUENCIAL_CATEGORIA_ENTRADA", ' '},
        {"CODIGO_OBJETO_CUSTO", ' '}, {"CODIGO_EMPENHO", ' '}, {"DOCUMENTO", ' '}, {"SUBSTITUICAO_ICMS", 'N'},
        {"CODIGO_CLIENTE", '0'}, {"VALOR_SERVICO", 'N'}, {"NUMERO_COMPLEMENTO", ' '}, {"CODIGO_INDICE", ' '},
        {"ID_PROPRIEDADE_RURAL", ' '}, {"UF_DESTINO", ' '}, {"NOTA_COMPLEMENTO", ' '}, {"SERIE_COMPLEMENTO", ' '},
        {"CODIGO_FUNCIONARIO", ' '}, {"CHAVE_ACESSO_NFE", ' '}, {"ID_BOLETIM_OCORRENCIA_DEV", ' '},
        {"PLACA_VEICULO", ' '}, {"UF_PLACA", ' '}, {"TIPO_FRETE", ' '}, {"ID_RECEPCAO_PRODUTO", ' '},
        {"ID_MODALIDADE_TRANSPORTE", ' '}, {"ID_CONTA_CORRENTE_AGENTE", ' '}, {"PESO_BRUTO", ' '},
        {"PESO_LIQUIDO", ' '}, {"ID_ORDEM_COMPRA_ANIMAL", ' '}, {"VALOR_IMPOSTO_IMPORTACAO", ' '},
        {"ID_MODELO_DOCUMENTO_EFD", ' '}, {"ESPECIE_VOLUMES", ' '}, {"QUANTIDADE_VOLUMES", ' '},
        {"ID_CONTROLE_TIMBRADO", ' '}, {"FORMA_PAGAMENTO", ' '}, {"IMPORTADA", ' '},
        {"TIPO_DOCUMENTOS_RELACIONADOS", ' '}, {"RATEIO_MANUAL", ' '}, {"ID_CONTRATO", ' '},
        {"SEQUENCIAL_TITULO_PAGAR", ' '}, {"VENCIMENTO_PARCELA", ' '}, {"CODIGO_TIPO_LIGACAO", ' '},
        {"CODIGO_GRUPO_TENSAO", ' '}, {"ID_CONTA_CORRENTE_ENTIDADE", ' '}, {"VOUCHER", ' '},
        {"VOUCHER_UTILIZADO", ' '}, {"ORIGEM_FRETE", ' '}, {"DESTINO_FRETE", ' '},
        {"REGRA_FINANCEIRA_DEVOLUCAO", ' '}, {"INFORMACOES_ADICIONAIS_FISCO", ' '}, {"VALOR_RESSARCIMENTO", ' '}};
    return colunas;
}

// Wraps the bind variable, not the column. CODIGO_CLIENTE with '0' gives DECODE(:CODIGO_CLIENTE,
// 0, NULL, :CODIGO_CLIENTE), FRETE with 'N' gives NVL(:FRETE, 0), and an unlisted rule gives the
// plain :NAME.
std::string Valor(const std::string& Coluna, char Regra)
{
    switch (Regra) {
    case '0': return "DECODE(:" + Coluna + ", 0, NULL, :" + Coluna + ")";
    case 'N': return "NVL(:" + Coluna + ", 0)";
    case 'S': return "NVL(:" + Coluna + ", 'N')";
    default: return ":" + Coluna;
    }
}

// The update keeps the sequence, the password and the vouchers; the total and the refund store a null as 0;
// the access key changes only on an invoice neither imported nor printing its own invoice.
std::string Atribuicao(const std::string& Coluna, char Regra)
{
    // Replaces the table's rule for the update alone; the insert calls Valor directly and binds
    // these two unchanged.
    if (Coluna == "VALOR_TOTAL" || Coluna == "VALOR_RESSARCIMENTO")
        Regra = 'N';
    // IMPORTADA without a colon is the value stored before this update, even though the same
    // statement also sets that column. When the condition fails the old key stays without an
    // error, so a changed key in the edit is not proof that it was saved.
    if (Coluna == "CHAVE_ACESSO_NFE")
        return "CHAVE_ACESSO_NFE = CASE WHEN NVL(:IMPRIME_NOTA, 0) = 0 AND NVL(IMPORTADA, 0) <> 1 "
               "THEN :CHAVE_ACESSO_NFE ELSE CHAVE_ACESSO_NFE END";
    return Coluna + " = " + Valor(Coluna, Regra);
}

// The comments FILTRO, CHAVE and DATA are markers that code replaces or switches, so their
// spelling matters. The inner joins mean that an invoice needs a company, country, category and
// index to be listed, while supplier and customer may be missing. A settled divergence
// (DATA_BAIXA_DIVERGENCIA) reads as FECHADA and passes the closed filter whatever its letter. The
// WP_ columns return the search values with each row.
const std::vector<std::string> kSelect = {
    "SELECT /* PRG# 1753 */ N.*, N.SITUACAO SITUACAO_NOTA,",
    "       CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NOT NULL THEN 'FECHADA'",
    "            ELSE DECODE(N.SITUACAO, 'A', 'ABERTA', 'C', 'CANCELADA', 'R', 'DENEGADA', 'D', 'DIVERGÊNCIAS',",
    "                        'V', 'ADVERTÊNCIAS', 'O', 'AG. ANÁLISE', 'L', 'ANALISADO', 'FECHADA') END DESCRICAO_SITUACAO,",
    "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.CGC CGC_FORNECEDOR, F.CGC_MATRIZ, F.UF UF_FORNECEDOR,",
    "       NVL(F.FORMA_CALCULO_DIFAL, 'U') FORMA_CALCULO_DIFAL, NVL(F.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,",
    "       NVL(F.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) LIMINAR_EXCLUIR_ICMS_BASE_PIS,",
    "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.UF UF_EMPRESA, NVL(E.DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS,",
    "       NVL(E.DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS, NVL(E.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS,",
    "       NVL(E.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS, P.CODIGO_PAIS,",
    "       SUBSTR(CAT.DESCRICAO, 1, 40) NOME_CATEGORIA, NVL(CAT.OBRIGATORIO_TITULO_PAGAR, 0) OBRIGATORIO_TITULO_PAGAR,",
    "       CAT.FRETE EH_FRETE, CAT.IMPRIME_NOTA_DEVOLUCAO IMPRIME_NOTA, CAT.REGISTRO_88_GRF, CAT.CREDITO_CIAP,",
    "       NVL(CAT.LIVRO_FISCAL, 0) LIVRO_FISCAL, NVL(CAT.CONTABILIZAR, 0) CONTABILIZAR, CAT.IMPORTACAO,",
    "       CAT.EXIGE_ORDEM_COMPRA_ANIMAIS, CAT.EXIGE_OS_MNT_APLICACAO_DIRETA, CAT.NOTA_COMPLEMENTO CATEGORIA_NOTA_COMPLEMENTO,",
    "       NVL(CAT.REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM, CAT.DEVOLUCAO,",
    "       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE, C.ORGAO_PUBLICO, C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA,",
    "       FU.NOME, EP.DESCRICAO DESCRICAO_EMPENHO, OC.DESCRICAO DESCRICAO_OBJETO_CUSTO, I.DESCRICAO DESCRICAO_INDICE,",
    "       PR.DESC_PROPRIEDADE_RURAL, PR.CEP CEP_PROPRIEDADE_RURAL, CPR.DESCRICAO CIDADE_PROPRIEDADE_RURAL,",
    "       CASE WHEN CPR.UF IS NOT NULL THEN CPR.UF WHEN F.CGC IS NULL THEN C.UF ELSE F.UF END UF_CLIENTE_FORNECEDOR,",
    "       CASE WHEN F.CGC IS NULL THEN C.CODIGO_CLIENTE ELSE F.CODIGO_FORNECEDOR END CODIGO_CLIENTE_FORNECEDOR,",
    "       CASE WHEN F.CGC IS NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END NOME_CLIENTE_FORNECEDOR,",
    "       (SELECT COUNT(*) FROM TALVO_MAT.ENTRADA_TRANSFERENCIA ET",
    "         WHERE ET.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) TRANSFERENCIA,",
    "       CASE WHEN B.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL THEN",
    "            'Pedido: ' || B.SEQUENCIAL_PEDIDO || ' - ' || DECODE(B.OPERACAO, 'I', 'Integral', 'Parcial') END DESC_BOLETIM,",
    "       T.RAZAO_SOCIAL, MT.CODIGO_MODALIDADE_TRANSPORTE, MT.DESCRICAO_MODALIDADE_TRANSP,",
    "       NVL(MT.UTILIZA_PLACA, 1) UTILIZA_PLACA,",
    "       NVL(MD.CODIGO, MDC.CODIGO) CODIGO_MODELO_DOCUMENTO, MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,",
    "       SUBSTR(CASE WHEN NFE.EMITENTE = 0 THEN TALVO_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO, 'NF')",
    "                   ELSE TALVO_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE') END, 1, 255) DESC_SITUACAO,",
    "       CASE WHEN NFE.EMITENTE = 0 THEN TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NFE.FORMA_EMISSAO, 1)) END DESC_FORMA_EMISSAO,",
    "       CASE WHEN NFE.ID_NOTA_FISCAL IS NOT NULL THEN",
    "            NFE.CRIACAO_USER || ' ' || TO_CHAR(NFE.CRIACAO_DATA, 'DD/MM/YYYY HH24:MI') END CRIACAO,",
    "       NVL(EF.TIPO_ENTIDADE, EC.TIPO_ENTIDADE) TIPO_ENTIDADE, TRIM(UPPER(CO.DESCRICAO)) DESCRICAO_CONTRATO,",
    "       DECODE(N.IMPORTADA, 1, 'Sim', 'Não') IMPORTADA_D,",
    "       CASE WHEN HM.EVENTO IN ('CO', '1') THEN 'Sim/Confirmado' END MDE,",
    "       DECODE(HM.EVENTO, '1', 'Confirmação da Operação', 'CO', 'Confirmação da Operação',",
    "              '2', 'Ciência da Operação', 'CC', 'Ciência da Operação', '3', 'Desconhecimento', 'DO', 'Desconhecimento',",
    "              '4', 'Operação não Realizada', 'OR', 'Operação não Realizada', 'X', 'Desacordo') ULTIMO_EVENTO,",
    "       C.ID_ENTIDADE,",
    "       CASE WHEN CAT.DEVOLUCAO = 1 THEN",
    "              CASE WHEN EC.SIMPLES_NACIONAL = 1 THEN 2 WHEN C.CONSUMIDOR_FINAL = 1 THEN 1 ELSE 0 END",
    "            WHEN EF.SIMPLES_NACIONAL = 1 THEN 2 ELSE 0 END ENQUADRAMENTO,",
    "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)",
    "            THEN 'Sim' ELSE 'Não' END MultiCte,",
    "       CT.NUMERO_TIMBRADO, CT.DATA_VALIDADE, TP.NUMERO_TITULO, TP.VALOR VALOR_TITULO,",
    "       TL.DESC_TIPO_LIGACAO, GT.DESC_GRUPO_TENSAO, CID_O.DESCRICAO CID_ORIG_DESC, CID_D.DESCRICAO CID_DEST_DESC,",
    "       MDE.ID_MDE_CONSULTARETORNO,",
    "       :WP_CHAVE WP_CHAVE, :WP_DATA_INICIAL WP_DATA_INICIAL, :WP_DATA_FINAL WP_DATA_FINAL,",
    "       :WP_ELIMINAR_FILTRO_DATA ELIMINAR_FILTRO_DATA",
    "  FROM TALVO_MAT.NOTA_ENTRADA N",
    " INNER JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
    " INNER JOIN TALVO_FIS.PAIS P ON P.CODIGO_PAIS = E.CODIGO_PAIS",
    " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
    " INNER JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = N.CODIGO_INDICE",
    "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
    "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
    "  LEFT JOIN TALVO_VEN.ENTIDADE EF ON EF.ID_ENTIDADE = F.ID_ENTIDADE",
    "  LEFT JOIN TALVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE",
    "  LEFT JOIN TALVO_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = N.CODIGO_FUNCIONARIO",
    "  LEFT JOIN TALVO_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = N.CODIGO_EMPENHO",
    "  LEFT JOIN TALVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO",
    "  LEFT JOIN TALVO_VEN.V_PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL",
    "  LEFT JOIN TALVO_FIN.CIDADE CPR ON CPR.CODIGO_CIDADE = PR.CODIGO_CIDADE",
    "  LEFT JOIN TALVO_VEN.BOLETIM_OCORRENCIA_DEV B ON B.ID_BOLETIM_OCORRENCIA_DEV = N.ID_BOLETIM_OCORRENCIA_DEV",
    "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA",
    "  LEFT JOIN TALVO_MAT.MODALIDADE_TRANSPORTE MT ON MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE",
    "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD",
    "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD",
    "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
    "  LEFT JOIN TALVO_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = N.ID_CONTROLE_TIMBRADO",
    "  LEFT JOIN TALVO_FIN.CONTRATO CO ON CO.ID_CONTRATO = N.ID_CONTRATO",
    "  LEFT JOIN TALVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN TALVO_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO_TIPO_LIGACAO = N.CODIGO_TIPO_LIGACAO",
    "  LEFT JOIN TALVO_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO_GRUPO_TENSAO = N.CODIGO_GRUPO_TENSAO",
    "  LEFT JOIN TALVO_FIN.CIDADE CID_O ON CID_O.CODIGO_CIDADE = N.ORIGEM_FRETE",
    "  LEFT JOIN TALVO_FIN.CIDADE CID_D ON CID_D.CODIGO_CIDADE = N.DESTINO_FRETE",
    "  LEFT JOIN TALVO_FIS.MDE_CONSULTARETORNO MDE ON MDE.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE",
    "  LEFT JOIN TALVO_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =",
    "       (SELECT MAX(H.ID_HISTORICO_MANIFESTO) FROM TALVO_NFE.HISTORICO_MANIFESTO H WHERE H.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)",
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA > 0",
    "   AND N.ORIGEM IN ('M', 'D', 'R', 'A')",
    "   AND (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)",
    "   AND N.CODIGO_EMPRESA IN (SELECT EPP.CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS EPP)",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.DEVOLUCAO_CLIENTE DC WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)",
    "   AND ((:ABERTA = 'S' AND N.SITUACAO = 'A') OR (:DIVERGENTE = 'S' AND N.SITUACAO = 'D')",
    "     OR (:ADVERTENCIA = 'S' AND N.SITUACAO = 'V') OR (:CANCELADA = 'S' AND N.SITUACAO = 'C')",
    "     OR (:DENEGADA = 'S' AND N.SITUACAO = 'R') OR (:AG_ANALISE = 'S' AND N.SITUACAO = 'O')",
    "     OR (:ANALISADO = 'S' AND N.SITUACAO = 'L')",
    "     OR (:FECHADA = 'S' AND (N.SITUACAO = 'F' OR N.DATA_BAIXA_DIVERGENCIA IS NOT NULL)))",
    "   AND (NVL(CAT.UTILIZA_PERMISSAO_USUARIO, 0) = 0",
    "     OR EXISTS (SELECT 1 FROM TALVO_MAT.CATEGORIA_ENTRADA_USUARIO CU",
    "                 WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = CAT.SEQUENCIAL_CATEGORIA_ENTRADA AND CU.USERNAME = USER))",
    "   AND N.SEQUENCIAL_NOTA_ENTRADA = NVL(:SEQUENCIAL_NOTA_ENTRADA, N.SEQUENCIAL_NOTA_ENTRADA)",
    "   /*FILTRO*/",
    "   /*CHAVE(I)*/ AND N.SEQUENCIAL_NOTA_ENTRADA = DECODE(:CHAVE, 0, N.SEQUENCIAL_NOTA_ENTRADA, :CHAVE) /*CHAVE(F)*/",
    "   /*DATA(I)*/ AND (N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL OR :ELIMINAR_FILTRO_DATA = 1) /*DATA(F)*/"};

// Ties one state box to its texts, letters, list parameter and place. The two letters are separate
// alphabets: an open invoice is "A" in the table but "D" for the screen routine, while "D" in the
// table is a divergent one. Swapping them would colour and label the wrong state.
struct CaixaSituacao {
    // A pointer to member, so this constant table holds no form; it is applied as this->*c.caixa.
    CheckBox* TF_Nota_Entrada_Novo::* caixa;
    const char* nome;
    // Shown until AplicaSituacoesTela puts the database's text in its place.
    const char* legenda;
    const char* letraTela;  // the letter DESCRICAO_SITUACAO_TELAS is called with
    const char* situacao;   // the state letter the box colours in the list
    const char* parametro;  // the list parameter it includes
    // cbFechadas does not keep this value when the divergence console is in use; FormCreate moves
    // it.
    int esquerda;
    bool marcada;           // ticked at design
};

// The ticks here must agree with the "S" and "N" parameters that FormShow sets for the first
// opening, or the boxes would not describe the list shown. cbFechadas and cbAgAnalise share
// position 897 on purpose: FormCreate either moves the first or hides the second.
const CaixaSituacao kCaixas[] = {
    {&TF_Nota_Entrada_Novo::cbAbertas, "cbAbertas", "* Abertas", "D", "A", "ABERTA", 345, true},
    {&TF_Nota_Entrada_Novo::cbAdvertencias, "cbAdvertencias", "* Advertências", "V", "V", "ADVERTENCIA", 447, true},
    {&TF_Nota_Entrada_Novo::cbDivergentes, "cbDivergentes", "* Divergentes", "I", "D", "DIVERGENTE", 549, true},
    {&TF_Nota_Entrada_Novo::cbCanceladas, "cbCanceladas", "* Canceladas", "C", "C", "CANCELADA", 651, false},
    {&TF_Nota_Entrada_Novo::cbDenegadas, "cbDenegadas", "* Denegadas", "R", "R", "DENEGADA", 753, false},
    {&TF_Nota_Entrada_Novo::cbFechadas, "cbFechadas", "* Fechadas", "F", "F", "FECHADA", 897, false},
    {&TF_Nota_Entrada_Novo::cbAgAnalise, "cbAgAnalise", "* Ag. Análise", "O", "O", "AG_ANALISE", 897, true},
    {&TF_Nota_Entrada_Novo::cbAnalisado, "cbAnalisado", "* Analisado", "L", "L", "ANALISADO", 988, true}};

}

}

using namespace U_Nota_Entrada_Novo;

// Sets up the SQL and the events first and the controls afterwards, without opening a query. The
// grid handlers are bound after CriaAbas because that call creates the grid.
TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(Component* AOwner, std::string AName)
    : TF_EntryGrid2(AOwner, std::move(AName))
{
    Caption = "Notas Entrada";
    Width = 1200;
    Height = 560;
    // Code 0 is the "<Todas>" row, and the list query reads a company of 0 as no company filter.
    // The other rows are limited to companies the user is permitted; company 5 shows as "(05)"
    // followed by its name.
    Q_Empresa.SQL().AddStrings(
        {"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CNPJ FROM (",
         "  SELECT E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL, E.CGC CNPJ",
         "    FROM TALVO_FIS.EMPRESA E WHERE TALVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1",
         "  UNION ALL SELECT 0, '<Todas>', NULL FROM DUAL)",
         " ORDER BY RAZAO_SOCIAL"});
    // COD_CLI_FOR is compared with the supplier when DEVOLUCAO is 0 and with the customer
    // otherwise, so both parameters must be set from the same invoice.
    Q_BuscaNFOrigem.SQL().AddStrings(
        {"SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_EMPRESA, N.NOTA_ENTRADA, N.SERIE, N.NOTA_COMPLEMENTO,",
         "       N.SERIE_COMPLEMENTO, N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE, NVL(CAT.DEVOLUCAO, 0) DEVOLUCAO",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         "  LEFT JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
         " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "   AND N.NOTA_ENTRADA = :NOTA_COMPLEMENTO",
         "   AND N.SERIE = :SERIE_COMPLEMENTO",
         "   AND DECODE(:DEVOLUCAO, 0, N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :COD_CLI_FOR"});
    Q_NotaEntradaParametro.SQL().AddStrings(
        {"SELECT mascara_numero_documento, permite_varias_ordens_compra, utiliza_console_divergencia",
         "  FROM TALVO_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_ConfigTalvo.SQL().AddStrings({"SELECT CODIGO_PAIS_EMPRESA, CALCULO_FATURAMENTO FROM TALVO.CONFIG_TALVO"});
    qryFluxoEntrada.SQL().AddStrings({"SELECT fluxo_entrada FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});

    Q_Nota_Entrada.SQL().SetStrings(kSelect);
    std::string lista;
    std::string valores;
    std::string atribuicoes;
    // One pass keeps the column list and the value list in the same order, which the INSERT
    // depends on. FRETE adds "FRETE", "NVL(:FRETE, 0)" and "FRETE = NVL(:FRETE, 0)" to the three
    // texts.
    for (const auto& [coluna, regra] : ColunasGravadas()) {
        lista += (lista.empty() ? "" : ", ") + coluna;
        valores += (valores.empty() ? "" : ", ") + Valor(coluna, regra);
        // Skipped after the insert lists were extended, so these columns are written once, at
        // insert, and later edits leave them alone.
        if (coluna == "SEQUENCIAL_NOTA_ENTRADA" || coluna == "SENHA" || coluna == "VOUCHER" || coluna == "VOUCHER_UTILIZADO")
            continue;
        atribuicoes += (atribuicoes.empty() ? "" : ", ") + Atribuicao(coluna, regra);
    }
    // Written by the update but not by the insert. They are bound as they are, so a null clears
    // the column. The leading comma is right because the loop above has already added assignments.
    for (const char* coluna : {"USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA", "JUSTIFICATIVA_BAIXA_DIVERGEN",
                               "SEQUENCIAL_TRANSPORTADORA"})
        atribuicoes += std::string(", ") + coluna + " = :" + coluna;
    Upd_Nota_Entrada.InsertSQL.Add("INSERT INTO TALVO_MAT.NOTA_ENTRADA (" + lista + ") VALUES (" + valores + ")");
    Upd_Nota_Entrada.ModifySQL.Add("UPDATE TALVO_MAT.NOTA_ENTRADA SET " + atribuicoes +
                                   " WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
    Upd_Nota_Entrada.DeleteSQL.Add(
        "DELETE FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
    // The select joins many tables, so the row is written through the update object: joined names
    // can be set in the row for display while just the columns listed above reach NOTA_ENTRADA.
    Q_Nota_Entrada.SetCachedUpdates(true);
    Q_Nota_Entrada.UpdateObject = &Upd_Nota_Entrada;
    Q_Nota_Entrada.BeforeOpen = [this](Dataset& d) { Q_Nota_EntradaBeforeOpen(d); };
    Q_Nota_Entrada.AfterOpen = [this](Dataset& d) { Q_Nota_EntradaAfterOpen(d); };
    Q_Nota_Entrada.AfterInsert = [this](Dataset& d) { Q_Nota_EntradaAfterInsert(d); };
    Q_Nota_Entrada.BeforePost = [this](Dataset& d) { Q_Nota_EntradaBeforePost(d); };
    Q_Nota_Entrada.AfterPost = [this](Dataset& d) { Q_Nota_EntradaAfterPost(d); };
    Q_Nota_Entrada.AfterScroll = [this](Dataset& d) { Q_Nota_EntradaAfterScroll(d); };
    Q_Nota_Entrada.BeforeDelete = [this](Dataset& d) { Q_Nota_EntradaBeforeDelete(d); };

    CriaBarraPesquisa();
    CriaAbas();
    PrintDialog1 = new PrintDialog(this, "PrintDialog1");
    CriaMenu();
    view_NotasEntrada->OnRowColor = [this](DBGrid& grade, Dataset& linha) {
        return view_NotasEntradaCustomDrawCell(grade, linha);
    };
    view_NotasEntrada->OnDblClick = [this](Component* s) { view_NotasEntradaDblClick(s); };
    Grid = view_NotasEntrada;
    B_Novo->OnClick = [this](Component* s) { B_NovoClick(s); };
    MainTable = &Q_Nota_Entrada;
}

// C++ destroys a class's members before its base. Destroying the components here, first, lets them
// go while the data source, the queries and the update object they refer to still exist.
TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo() { DestroyComponents(); }

// Company, field, operator and text above the tabs; the toolbar's locate and e-Doc buttons.
void TF_Nota_Entrada_Novo::CriaBarraPesquisa()
{
    btnLocaliza = CriaBotaoBarra(*this, ToolBar1, "btnLocaliza", "&Localiza", "Localizar os registros de Notas Fiscais");
    BtneDoc = CriaBotaoBarra(*this, ToolBar1, "BtneDoc", "e&Doc", "Abrir gerenciador eDoc");
    const std::pair<Control*, int> ordem[] = {{B_Novo, 1},      {B_Altera, 2},           {B_Exclui, 3},
                                              {Template_Separator1, 3}, {btnLocaliza, 4}, {B_Filtro, 5},
                                              {B_Print, 5},     {Template_Separator2, 6}, {B_Sair, 6}, {BtneDoc, 7}};
    for (const auto& [botao, tag] : ordem)
        botao->Tag = tag;
    btnLocaliza->OnClick = [this](Component* s) { btnLocalizaClick(s); };
    BtneDoc->OnClick = [this](Component* s) { BtneDocClick(s); };

    pnlPesquisa = new Panel(this, "pnlPesquisa", this);
    pnlPesquisa->Align = AlignMode::Top;
    pnlPesquisa->Height = 48;
    Cria<Label>(this, "lblEmpresa", pnlPesquisa, 8, 4, 60, "E&mpresa");
    Combo_Empresa = Cria<ComboBox>(this, "Combo_Empresa", pnlPesquisa, 8, 20, 320);
    Combo_Empresa->Style = ComboStyle::DropDownList;
    Combo_Empresa->OnSelect = [this](Component* s) { Combo_EmpresaCloseUp(s); };
    Cria<Label>(this, "lblCampo", pnlPesquisa, 336, 4, 60, "&Campo");
    ComboCampo = Cria<ComboBox>(this, "ComboCampo", pnlPesquisa, 336, 20, 150);
    ComboCampo->Style = ComboStyle::DropDownList;
    // The order is that of the cp constants: ItemIndex() is compared with them and also picks the
    // column in MontaCondicao.
    ComboCampo->Items = {"Documento", "Chave de Acesso", "Código Emitente", "CPF/CNPJ Emitente", "Nome Emitente"};
    ComboCampo->SetItemIndex(cpDocumento);
    ComboCampo->OnSelect = [this](Component* s) { ComboCampoCloseUp(s); };
    Cria<Label>(this, "lblOperador", pnlPesquisa, 494, 4, 60, "&Operador");
    ComboOperador = Cria<ComboBox>(this, "ComboOperador", pnlPesquisa, 494, 20, 100);
    ComboOperador->Style = ComboStyle::DropDownList;
    // Same order as the operator table in MontaCondicao; index 3, the default, is "=".
    ComboOperador->Items = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    ComboOperador->SetItemIndex(3);
    ComboOperador->OnSelect = [this](Component* s) { ComboOperadorCloseUp(s); };
    Cria<Label>(this, "lblConteudo", pnlPesquisa, 602, 4, 60, "Con&teúdo");
    Word_Search = Cria<Edit>(this, "Word_Search", pnlPesquisa, 602, 20, 280);
    Word_Search->CharCase = EditCharCase::UpperCase;
    Word_Search->OnChange = [this](Component* s) { Word_SearchChange(s); };
    Word_Search->OnExit = [this](Component* s) { Word_SearchExit(s); };
    Word_Search->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { Word_SearchKeyDown(s, Key, Shift); };
    // Lies on top of the text edit while that is 280 wide (602 to 882). It becomes visible
    // together with an edit narrowed to 50, which ends at 652, just left of this button.
    btnPesquisaEmitente = Cria<SpeedButton>(this, "btnPesquisaEmitente", pnlPesquisa, 654, 20, 22, "...");
    btnPesquisaEmitente->Hint = "Pesquisar Emitente";
    btnPesquisaEmitente->OnClick = [this](Component* s) { btnPesquisaEmitenteClick(s); };
    lbEmitente = Cria<Label>(this, "lbEmitente", pnlPesquisa, 680, 24, 300);
}

// The three tabs: the list with its period, states and export; the intake and Multi CT-e periods.
void TF_Nota_Entrada_Novo::CriaAbas()
{
    pgPrincipal = new PageControl(this, "pgPrincipal", this);
    pgPrincipal->Align = AlignMode::Client;
    pgPrincipal->OnChange = [this](Component* s) { pgPrincipalChange(s); };
    tsNotasEntrada = new TabSheet(this, "tsNotasEntrada", pgPrincipal);
    tsNotasEntrada->Caption = "Notas de Entrada";
    tsImportacaoXML = new TabSheet(this, "tsImportacaoXML", pgPrincipal);
    tsImportacaoXML->Caption = "Importação XML";
    tsMultiCte = new TabSheet(this, "tsMultiCte", pgPrincipal);
    tsMultiCte->Caption = "Multi CTe";

    auto* filtros = new Panel(this, "pnlFiltrosNotas", tsNotasEntrada);
    filtros->Align = AlignMode::Top;
    filtros->Height = 44;
    lblPeriodoEntrada = Cria<Label>(this, "lblPeriodoEntrada", filtros, 8, 2, 120, "Período Entrada");
    DataInicialEd = Cria<DateEdit>(this, "DataInicialEd", filtros, 8, 18, 100);
    DataFinalEd = Cria<DateEdit>(this, "DataFinalEd", filtros, 116, 18, 100);
    lblSituacao = Cria<Label>(this, "lblSituacao", filtros, 345, 2, 80, "Situação");
    // The box is stored in the member that the row points to; searches, colours and captions later
    // reach it through the same row.
    for (const CaixaSituacao& c : kCaixas) {
        auto* caixa = Cria<CheckBox>(this, c.nome, filtros, c.esquerda, 20, 98, c.legenda);
        caixa->SetChecked(c.marcada);
        this->*c.caixa = caixa;
    }
    btn_ExportaExcelNotaEntrada = Cria<Button>(this, "btn_ExportaExcelNotaEntrada", filtros, 1170, 14, 110, "Excel");
    btn_ExportaExcelNotaEntrada->Hint = "Exportar para Excel";
    btn_ExportaExcelNotaEntrada->OnClick = [this](Component* s) { btn_ExportaExcelNotaEntradaClick(s); };
    auto* exportaXml = Cria<Button>(this, "cxButton2", filtros, 1284, 14, 60, "XML");
    exportaXml->Hint = "Exportar XML em pasta local";
    exportaXml->OnClick = [this](Component* s) { cxButton2Click(s); };
    view_NotasEntrada = new DBGrid(this, "view_NotasEntrada", tsNotasEntrada);
    view_NotasEntrada->SetDataSource(&DS_Nota_Entrada);
    view_NotasEntrada->ReadOnly = true;
    view_NotasEntrada->Align = AlignMode::Client;
    view_NotasEntrada->Columns = {
        {"SEQUENCIAL_NOTA_ENTRADA", "Chave"},     {"CODIGO_EMPRESA", "Empresa"},
        {"NOTA_ENTRADA", "Documento", 80},        {"SERIE", "Série", 40},
        {"ESPECIE", "Espécie", 50},               {"DATA_ENTRADA", "Entrada", 80},
        {"DATA_EMISSAO", "Emissão", 80},          {"NOME_CLIENTE_FORNECEDOR", "Fornecedor/Cliente", 220},
        {"NOME_CATEGORIA", "Categoria", 180},     {"VALOR_TOTAL", "Valor Total", 90},
        {"DESCRICAO_SITUACAO", "Situação", 100},  {"IMPORTADA_D", "Importada", 60},
        {"ULTIMO_EVENTO", "MDe", 140},            {"MultiCte", "Multi CTe", 60}};
    // The "MDe" cell of an imported or confirmed invoice offers its manifestation history.
    for (Column& coluna : view_NotasEntrada->Columns)
        if (coluna.FieldName == "ULTIMO_EVENTO") {
            coluna.ShowButton = true;
            coluna.ButtonHint = "Histórico de Manifesto";
            // Asked for each row, so the button can be missing on one invoice and present on the
            // next.
            coluna.ButtonShown = [this](Dataset& nota) { return view_NotasEntradaULTIMO_EVENTOGetProperties(nota); };
            coluna.OnButtonClick = [this](Component* s) { cxEditRepository1ButtonItem1PropertiesButtonClick(s); };
        }

    lblPeriodoEmissao = Cria<Label>(this, "lblPeriodoEmissao", tsImportacaoXML, 8, 2, 120, "Período Emissão");
    cxDataInicial = Cria<DateEdit>(this, "cxDataInicial", tsImportacaoXML, 8, 18, 100);
    cxDataFinal = Cria<DateEdit>(this, "cxDataFinal", tsImportacaoXML, 116, 18, 100);
    CriaAbaImportacaoXML();
    lblPeriodoEmissaoMultiCTE = Cria<Label>(this, "lblPeriodoEmissaoMultiCTE", tsMultiCte, 8, 2, 120, "Período Emissão");
    cxDataInicialMultiCTE = Cria<DateEdit>(this, "cxDataInicialMultiCTE", tsMultiCte, 8, 18, 100);
    cxDataFinalMultiCTE = Cria<DateEdit>(this, "cxDataFinalMultiCTE", tsMultiCte, 116, 18, 100);
    CriaAbaMultiCTE();
    // The page is chosen after all three have been filled, so the form starts on the invoice list.
    pgPrincipal->SetActivePage(tsNotasEntrada);
}

// The list's own items beside the base's: F9 and F3 carry no action; Esc closes.
void TF_Nota_Entrada_Novo::CriaMenu()
{
    ExecutaConsulta1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "ExecutaConsulta1", "Executa Consulta", "F9");
    Localizar1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Localizar1", "Localizar", "F3");
    ImportaXML1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "ImportaXML1", "Importa XML", "");
    eDoc1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "eDoc1", "eDoc", "");
    Sair1->ShortCut = TextToShortCut("Esc");
    // Presses the toolbar's locate button instead of importing directly, so what runs depends on
    // the active tab.
    ImportaXML1->OnClick = [this](Component*) { btnLocaliza->Click(); };
    eDoc1->OnClick = [this](Component* s) { BtneDocClick(s); };
    C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "CancelaNota1", "Cancela Nota", "")->OnClick =
        [this](Component* s) { b_cancela_notaClick(s); };
    C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "ImprimeNota1", "Imprime Nota de Entrada", "")->OnClick =
        [this](Component* s) { BtnImprime1Click(s); };
    C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "ImprimeNotaEntrada1", "Imprime Nota", "")->OnClick =
        [this](Component* s) { b_imprime_notaClick(s); };
    C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "ReciboMateriais1", "Recibo Materiais", "")->OnClick =
        [this](Component* s) { b_reciboClick(s); };
}

// CodigosEmpresa runs parallel to the combo's items, and the index of one is valid in the other.
// Nothing selected gives 0, the same as "<Todas>", so callers cannot tell the two apart.
double TF_Nota_Entrada_Novo::EmpresaCombo() const
{
    const int indice = Combo_Empresa->ItemIndex();
    return indice < 0 || indice >= static_cast<int>(CodigosEmpresa.size()) ? 0 : CodigosEmpresa[indice];
}

// A code that is not in the list leaves the selection unchanged; callers that must know the result
// have to ask EmpresaCombo() again.
void TF_Nota_Entrada_Novo::SelecionaEmpresa(double Empresa)
{
    for (std::size_t i = 0; i < CodigosEmpresa.size(); ++i)
        if (CodigosEmpresa[i] == Empresa)
            Combo_Empresa->SetItemIndex(static_cast<int>(i));
}

void TF_Nota_Entrada_Novo::AbreEmpresas()
{
    // Remembered as a code, not as an index, because a company may sit at another position after
    // the reload. On the first call nothing is selected, so 0 picks "<Todas>".
    const double escolhida = EmpresaCombo();
    Q_Empresa.Close();
    Q_Empresa.Open();
    Combo_Empresa->Items.clear();
    CodigosEmpresa.clear();
    // Both lists grow in the same step; a row added to just one would shift each later company to
    // the wrong code.
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next()) {
        Combo_Empresa->Items.push_back(Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString());
        CodigosEmpresa.push_back(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsFloat());
    }
    SelecionaEmpresa(escolhida);
}

// The invoice parameters of the combo's company, the current one under "<Todas>".
void TF_Nota_Entrada_Novo::AbreParametro()
{
    const double empresa = EmpresaCombo();
    // Closed first so that the new company takes effect at the next open. Callers read the fields
    // straight afterwards, and no row means the company has no parameters.
    Q_NotaEntradaParametro.Close();
    Q_NotaEntradaParametro.ParamByName("CODIGO_EMPRESA")
        .SetValue(empresa == 0 ? U_TALVO::EmpresaAtual() : Variant(empresa));
    Q_NotaEntradaParametro.Open();
}

void TF_Nota_Entrada_Novo::FormCreate(Component* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    // Only the exact value "0" switches the screen off. In that case the detail forms are not
    // created, and FormShow closes the form before anything could use them.
    vAtivaCadNotaEntrada = ConfiguracaoTexto("ATIVA_NOTA_ENTRADA_UNIFICADA") != "0";
    if (!vAtivaCadNotaEntrada) {
        MessageDlg(kTelaDesativada, MsgDlgType::Error, mbOK);
    } else {
        // Saved before a search can replace the markers. LocalizaNotasEntrada starts again from
        // this text, since a marker is gone once a condition has taken its place.
        SQLOriginalNotaEntrada = Q_Nota_Entrada.SQL().Text();
        SQLOriginalImportaXML = Q_ImportaXML.SQL().Text();
        SQLOriginalMultiCTE = Q_MultiCTE.SQL().Text();
        telaChamadaNotaEntrada = false;
        MainTable = &Q_Nota_Entrada;
        // The detail form is created once and reused for each invoice, which is why the new and
        // change buttons reset its edits every time.
        F_Nota_Entrada_Detalhe_Novo = Create<TF_Nota_Entrada_Detalhe_Novo>(this, *this);
        F_Dados_XML_Novo = Create<TF_Dados_XML_Novo>(this);
    }
    AbreEmpresas();
    // Needs AbreEmpresas first: the combo's company selects the parameter row, and "<Todas>"
    // stands for the current company here.
    AbreParametro();
    const bool console = Q_NotaEntradaParametro.FieldByName("utiliza_console_divergencia").AsInteger() == 1;
    // With the console the two analysis boxes appear at 897 and 988, and the closed box moves on
    // by the same step of 91 to 1079. Without it they are hidden and the closed box takes 897.
    cbFechadas->Left = console ? 1079 : 897;
    cbAgAnalise->Visible = console;
    cbAnalisado->Visible = console;
    // The combo keeps its own copy of names and codes, so the queries can close. Later uses open
    // them again.
    Q_Empresa.Close();
    Q_NotaEntradaParametro.Close();
}

// Caption and font colour of each state box from the database, by the letters the screens use.
void TF_Nota_Entrada_Novo::AplicaSituacoesTela()
{
    for (const CaixaSituacao& c : kCaixas) {
        platform::db::StoredProc proc(nullptr, "SP_DESCRICAO_SITUACAO_TELAS", "Data_Base");
        proc.StoredProcName = "TALVO_NFE.DESCRICAO_SITUACAO_TELAS";
        // The parameter works both ways: the box's letter goes in and the caption comes back in
        // the same place, so the caption can be read only after ExecProc.
        proc.Params().CreateParam(platform::db::DataType::String, "SITUACAO", platform::db::ParamDirection::InputOutput);
        proc.Params().CreateParam(platform::db::DataType::String, "COR_LABEL", platform::db::ParamDirection::Output);
        proc.ParamByName("SITUACAO").SetAsString(c.letraTela);
        proc.ExecProc();
        CheckBox* caixa = this->*c.caixa;
        caixa->Caption = proc.ParamByName("SITUACAO").AsString();
        // CorSituacao later paints the list's rows with this font colour, so a box and its
        // invoices match.
        caixa->Font.Color = CorPorNome(proc.ParamByName("COR_LABEL").AsString());
    }
}

// Tells the database package that this list is in use: FormShow passes 1 and FormDestroy 0. The
// block commits, so work still pending on the same session is committed along with it.
void TF_Nota_Entrada_Novo::MarcaNotaSuprimento(int Valor)
{
    Query bloco(nullptr, "Q_NotaSuprimento", "Data_Base");
    bloco.SQL().AddStrings({"BEGIN", "  Talvo_mat.pkg_nota_entrada.set_nota_suprimento(:VALOR);", "  COMMIT;", "END;"});
    bloco.ParamByName("VALOR").SetAsInteger(Valor);
    bloco.ExecSQL();
}

// A refused form closes as soon as it shows.
void TF_Nota_Entrada_Novo::FormShow(Component* Sender)
{
    if (!vAtivaCadNotaEntrada) {
        // Sets the ignore buttons to a consistent state even though the form closes at once; the
        // return skips the searches and the package flag.
        cbExibiDocumentosImportacaoXmllgnoradaClick(cbExibirIgnorados);
        Close();
        return;
    }
    // Hidden before the toolbar is rearranged, so that the new layout is worked out without it.
    B_Print->Visible = false;
    U_TALVO::ReorganizaBotoes(*ToolBar1);
    pgPrincipal->SetActivePage(tsNotasEntrada);
    lbEmitente->Visible = false;
    btnPesquisaEmitente->Visible = false;
    Word_Search->Width = 280;
    // The server's date, so a wrong clock on the workstation does not move the period. The list
    // starts 60 days back: on 31 March of a common year that is 30 January.
    const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    DataInicialEd->SetDate(hoje - 60);
    DataFinalEd->SetDate(hoje);
    for (DateEdit* data : {cxDataInicial, cxDataFinal, cxDataInicialMultiCTE, cxDataFinalMultiCTE})
        data->SetDate(hoje);
    ComboCampo->SetItemIndex(cpDocumento);
    vCalculoFaturamento = ConfiguracaoTexto("CALCULO_FATURAMENTO");
    // Must come before the list opens, as the rows are painted in the colours it loads.
    AplicaSituacoesTela();
    v_ExibeMensagem = true;
    AbreEmpresas();
    // The refill keeps the earlier choice, normally "<Todas>" on a first show, so the current
    // company is selected afterwards and then passed to the query.
    SelecionaEmpresa(U_TALVO::EmpresaAtual().AsFloat());
    Q_Nota_Entrada.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaCombo());
    // The same states as the boxes ticked at design. The parameters are set by hand because the
    // first opening does not go through LocalizaNotasEntrada.
    for (const char* incluida : {"ABERTA", "DIVERGENTE", "ADVERTENCIA", "AG_ANALISE", "ANALISADO"})
        Q_Nota_Entrada.ParamByName(incluida).SetAsString("S");
    for (const char* excluida : {"FECHADA", "CANCELADA", "DENEGADA"})
        Q_Nota_Entrada.ParamByName(excluida).SetAsString("N");
    // 0 means no single invoice, which makes Q_Nota_EntradaBeforeOpen choose the period block.
    Q_Nota_Entrada.ParamByName("CHAVE").SetAsFloat(0);
    Q_Nota_Entrada.ParamByName("DATA_INICIAL").SetAsDateTime(hoje - 60);
    Q_Nota_Entrada.ParamByName("DATA_FINAL").SetAsDateTime(hoje);
    Q_Nota_Entrada.ParamByName("ELIMINAR_FILTRO_DATA").SetAsInteger(0);
    // Null turns the NVL test in the query into the column compared with itself, so it lets each
    // invoice through.
    Q_Nota_Entrada.ParamByName("SEQUENCIAL_NOTA_ENTRADA").Clear();
    TF_EntryGrid2::FormShow(Sender);
    // The parameters are complete by now, so the base may have opened the list already; it is
    // opened here only if it did not.
    if (!Q_Nota_Entrada.Active())
        Q_Nota_Entrada.Open();
    MarcaNotaSuprimento(1);
    vFluxoEntrada.clear();
    // Taken from the company of the list's current row, not from the combo, which may stand at
    // "<Todas>". An empty list leaves the flow blank.
    if (!Q_Nota_Entrada.IsEmpty()) {
        qryFluxoEntrada.Close();
        qryFluxoEntrada.ParamByName("CODIGO_EMPRESA").SetValue(Q_Nota_Entrada.FieldByName("CODIGO_EMPRESA").AsVariant());
        qryFluxoEntrada.Open();
        vFluxoEntrada = qryFluxoEntrada.FieldByName("fluxo_entrada").AsString();
        qryFluxoEntrada.Close();
    }
    v_AprovacaoTituloPagar = false;
    const auto parametros = U_TALVO::RetornaRegistro(
        "TALVO_VEN.PARAMETROS",
        "UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, NVL(ATIVAR_INTEGRACAO_MULTI_CTE, 0) MULTI_CTE",
        "CODIGO_EMPRESA", "", U_TALVO::EmpresaAtual());
    // Without a parameter record the three NF-e values keep what they held, and the Multi CT-e tab
    // is hidden below.
    if (parametros) {
        utiliza_nfe = parametros->ParamByName("UTILIZA_NFE").AsInteger();
        tipo_ambiente = parametros->ParamByName("IDENTIFICACAO_AMBIENTE_NFE").AsInteger();
        tipo_emissor = parametros->ParamByName("TIPO_EMISSOR").AsInteger();
    }
    tsMultiCte->TabVisible = parametros && parametros->ParamByName("MULTI_CTE").AsInteger() == 1;
    // The list tab is active, so this call sets the two ignore buttons and does not start a
    // search.
    cbExibiDocumentosImportacaoXmllgnoradaClick(cbExibirIgnorados);
}

void TF_Nota_Entrada_Novo::FormDestroy(Component* Sender)
{
    if (!vAtivaCadNotaEntrada)
        return;
    TF_EntryGrid2::FormDestroy(Sender);
    // Undoes the 1 that FormShow set. A screen that was switched off did not set it and has left
    // this method above.
    MarcaNotaSuprimento(0);
    if (F_Nota_Entrada_Detalhe_Novo)
        F_Nota_Entrada_Detalhe_Novo->Release();
    if (F_Dados_XML_Novo)
        F_Dados_XML_Novo->Release();
}

void TF_Nota_Entrada_Novo::B_NovoClick(Component*)
{
    // A new invoice must belong to one company, so "<Todas>" is refused. The current company is
    // selected for the user, and the next click can go on.
    if (EmpresaCombo() == 0) {
        MessageBox(kEmpresaNaoSelecionada, "Informação", MB_OK | MB_ICONINFORMATION);
        SelecionaEmpresa(U_TALVO::EmpresaAtual().AsFloat());
        Combo_Empresa->SetFocus();
        return;
    }
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    // The detail form is shared with B_AlteraClick, which locks the company and the entry date;
    // both have to be opened again for a new invoice.
    cabecalho.HabilitaPesquisa(cabecalho.DBEdit5, cabecalho.b_empresa, true);
    for (Control* c : std::initializer_list<Control*>{cabecalho.DBDateEdit1, cabecalho.dbDataEmissao})
        c->Enabled = true;
    cabecalho.NovoRegistro(Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::B_AlteraClick(Component* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    // The company and the entry date of an existing invoice are not open to change here.
    cabecalho.HabilitaPesquisa(cabecalho.DBEdit5, cabecalho.b_empresa, false);
    cabecalho.DBDateEdit1->Enabled = false;
    cabecalho.PageControl1->SetActivePage(cabecalho.TabSheetItens);
    // These flags belong to the work on one invoice; values left from the previous one must not
    // reach this one.
    NotaAbertaPelaImportacao = false;
    encontrouDivergencia = false;
    geraCustoMedio = false;
    // A return (DEVOLUCAO 1) is made out to a customer, another invoice to a supplier. This is
    // settled before the record goes into edit.
    cabecalho.HabilitaFornecedorOuCliente(Q_Nota_Entrada.FieldByName("DEVOLUCAO").AsInteger());
    cabecalho.AlteraRegistro(Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::B_ExcluiClick(Component* Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Nota_Entrada_Detalhe_Novo->ExcluiRegistro(Q_Nota_Entrada);
}

// The active tab's locate.
void TF_Nota_Entrada_Novo::btnLocalizaClick(Component* Sender)
{
    const bool importacao = pgPrincipal->ActivePage() == tsImportacaoXML;
    const bool multiCTe = pgPrincipal->ActivePage() == tsMultiCte;
    // The invoice list also works for "<Todas>"; the other two tabs go on only if
    // EmpresaSelecionada() agrees.
    if (!importacao && !multiCTe) {
        LocalizaNotasEntrada();
        return;
    }
    if (!EmpresaSelecionada())
        return;
    const WaitCursor ampulheta;
    if (multiCTe) {
        LocalizaMultiCTE();
        return;
    }
    // A call without a Sender keeps the messages already shown, so code can refresh the list
    // without losing them.
    if (vLimpaMemo && Sender)
        redtResultado->Clear();
    LocalizaImportacaoXML();
}

// The typed condition in place of the query's marker; a text that is no number where the field needs one is
// refused (false) and takes the focus.
bool TF_Nota_Entrada_Novo::AdicionaCondicao(Query& Q, const ColunasPesquisa& Colunas, bool& BuscaChave)
{
    const std::string texto = platform::text::Trim(Word_Search->Text());
    // Blank text is not an error; it simply means no condition.
    if (!texto.empty() && !ConteudoValido(ComboCampo->ItemIndex(), texto)) {
        MessageBox(kConteudoInvalido + std::string("\"") + ComboCampo->Text() + "\".", "Informação",
                   MB_OK | MB_ICONINFORMATION);
        Word_Search->SetFocus();
        return false;
    }
    const CondicaoPesquisa condicao = MontaCondicao(ComboCampo->ItemIndex(), ComboOperador->ItemIndex(), texto, Colunas);
    // True only when a key condition really exists, so choosing the key field with an empty text
    // does not lift the state and period filters.
    BuscaChave = !condicao.sql.empty() && ComboCampo->ItemIndex() == cpChaveAcesso;
    // Replaced even when the condition is empty, so the text passed in must be a fresh copy that
    // still holds the marker.
    U_TALVO::SubstituiSQL(Q, "/*FILTRO*/", condicao.sql);
    // :PESQUISA exists in the text only together with a condition, and it can be bound only once
    // the condition is in place.
    if (!condicao.sql.empty())
        Q.ParamByName("PESQUISA").SetValue(condicao.valor);
    return true;
}

// A period edit's date without time, today when it holds none.
platform::text::DateTime TF_Nota_Entrada_Novo::DataPeriodo(const DateEdit& Edit)
{
    return Edit.Date() == 0 ? platform::text::DateOf(U_TALVO::DataHoraServidor()) : platform::text::DateOf(Edit.Date());
}

// From the design text: the combo's company, the typed condition, the ticked states and the period;
// a key search takes every state and date.
void TF_Nota_Entrada_Novo::LocalizaNotasEntrada()
{
    Q_Nota_Entrada.Close();
    // Restores the marker that the previous search replaced. As the new text brings new
    // parameters, each value is set again below instead of being taken from the last search.
    Q_Nota_Entrada.SQL().SetText(SQLOriginalNotaEntrada);
    Q_Nota_Entrada.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaCombo());
    bool buscaChave = false;
    if (!AdicionaCondicao(Q_Nota_Entrada, kColunasNotas, buscaChave))
        return;
    // 1 makes the period test true for each date, which lets a key search find an old invoice
    // without touching the date edits.
    Q_Nota_Entrada.ParamByName("ELIMINAR_FILTRO_DATA").SetAsInteger(buscaChave ? 1 : 0);
    for (const CaixaSituacao& c : kCaixas)
        Q_Nota_Entrada.ParamByName(c.parametro).SetAsString(buscaChave || (this->*c.caixa)->Checked() ? "S" : "N");
    // Clears a single-invoice opening that may have come before; with 0 the period block is used.
    Q_Nota_Entrada.ParamByName("CHAVE").SetAsFloat(0);
    Q_Nota_Entrada.ParamByName("SEQUENCIAL_NOTA_ENTRADA").Clear();
    Q_Nota_Entrada.ParamByName("DATA_INICIAL").SetAsDateTime(DataPeriodo(*DataInicialEd));
    Q_Nota_Entrada.ParamByName("DATA_FINAL").SetAsDateTime(DataPeriodo(*DataFinalEd));
    Q_Nota_Entrada.Open();
}

void TF_Nota_Entrada_Novo::BtneDocClick(Component*)
{
    // The order matters: the field is read only once the list is known to be open and to have a
    // row.
    if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty() || Q_Nota_Entrada.FieldByName("ID_NOTA_FISCAL").IsNull()) {
        MessageDlg(kSemNFe, MsgDlgType::Information, mbOK);
        return;
    }
    {
        // The console lives in this inner block, so it is released before the list is read again
        // below.
        F_eDoc = Create<TF_eDoc>(this);
        const Owned<TF_eDoc> console(F_eDoc.get());
        console->vIdentificador = TF_eDoc::kNotaEntradaNovo;
        console->gerenciarNFe(Q_Nota_Entrada.FieldByName("ID_NOTA_FISCAL").AsInteger());
    }
    // Read again so that the rows show what was changed in the console.
    Q_Nota_Entrada.Close();
    Q_Nota_Entrada.Open();
}

void TF_Nota_Entrada_Novo::btn_ExportaExcelNotaEntradaClick(Component*)
{
    if (Q_Nota_Entrada.Active() && !Q_Nota_Entrada.IsEmpty())
        U_TALVO::ExportaGridExcel(*view_NotasEntrada);
}

// The intake tab keeps the documents already listed (and their marks); the other tabs locate again.
void TF_Nota_Entrada_Novo::pgPrincipalChange(Component*)
{
    const bool lista = pgPrincipal->ActivePage() == tsNotasEntrada;
    // Locating again on the intake tab would throw away the rows already listed, so it is done
    // there only when there are none.
    if (pgPrincipal->ActivePage() != tsImportacaoXML || !Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        btnLocaliza->Click();
    // These buttons act on the invoice list's current row, which is not what the user sees on the
    // other tabs.
    for (SpeedButton* botao : {B_Novo, B_Altera, B_Exclui, B_Filtro, BtneDoc})
        botao->Enabled = lista;
}

// Searches at once. The locate button is passed as Sender, so the intake tab treats this like a
// click and may clear its messages.
void TF_Nota_Entrada_Novo::Combo_EmpresaCloseUp(Component*) { btnLocalizaClick(btnLocaliza); }

void TF_Nota_Entrada_Novo::ComboCampoCloseUp(Component*)
{
    // Text typed for one field may be invalid for the next, so it is dropped.
    Word_Search->SetText("");
    lbEmitente->Caption.clear();
    const bool emitente = ComboCampo->ItemIndex() == cpCodigoEmitente;
    lbEmitente->Visible = emitente;
    btnPesquisaEmitente->Visible = emitente;
    // Narrowed to make room for the search button and the emitter's name, which take the rest of
    // the row.
    Word_Search->Width = emitente ? 50 : 280;
    // A name is looked for with "Contendo" (0), as it is rarely typed in full; the other fields
    // start with "=" (3).
    ComboOperador->SetItemIndex(ComboCampo->ItemIndex() == cpNomeEmitente ? 0 : 3);
    Word_Search->SetFocus();
}

void TF_Nota_Entrada_Novo::ComboOperadorCloseUp(Component*) { Word_Search->SetFocus(); }

// Enter locates when the locate button is enabled.
void TF_Nota_Entrada_Novo::Word_SearchKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_RETURN && btnLocaliza->Enabled)
        btnLocaliza->Click();
}

// The supplier chosen in the search becomes the emitter code searched for.
void TF_Nota_Entrada_Novo::btnPesquisaEmitenteClick(Component*)
{
    Word_Search->SetFocus();
    // The code must stay the first column selected: the first value of the choice is put into the
    // search text.
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
        "SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\" FROM TALVO_MAT.FORNECEDOR";
    const auto escolhidos = F_PesquisaGlobal5Report->Open();
    if (!escolhidos || escolhidos->empty())
        return;
    Word_Search->SetText(escolhidos->front());
    // Called by hand because the focus is already in the edit; otherwise the name would appear
    // only when the user leaves it.
    Word_SearchExit(Word_Search);
}

// A key search ignores the states and periods: their controls go grey while it is typed.
void TF_Nota_Entrada_Novo::Word_SearchChange(Component*)
{
    // An empty key search is no search, so the filters stay usable until something is typed.
    const bool livre = platform::text::Trim(Word_Search->Text()).empty() || ComboCampo->ItemIndex() != cpChaveAcesso;
    for (Control* c : std::initializer_list<Control*>{cbAbertas, cbDivergentes, cbFechadas, cbAdvertencias, cbCanceladas,
                                                      cbDenegadas, DataInicialEd, DataFinalEd, cxDataInicial, cxDataFinal,
                                                      cxDataInicialMultiCTE, cxDataFinalMultiCTE, lblPeriodoEmissao,
                                                      lblPeriodoEmissaoMultiCTE, lblSituacao, lblPeriodoEntrada})
        c->Enabled = livre;
}

void TF_Nota_Entrada_Novo::Word_SearchExit(Component*)
{
    // The name label belongs to the emitter code alone; for other fields the typed text is no
    // supplier code.
    if (ComboCampo->ItemIndex() != cpCodigoEmitente)
        return;
    const std::string codigo = platform::text::Trim(Word_Search->Text());
    lbEmitente->Caption = codigo.empty() ? std::string()
                                         : U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "RAZAO_SOCIAL",
                                                                 "CODIGO_FORNECEDOR", "", Variant(codigo))
                                               .AsString();
}

// The row takes the colour of its state's check box.
platform::ui::RowStyle TF_Nota_Entrada_Novo::view_NotasEntradaCustomDrawCell(DBGrid& Grade, Dataset& Linha) const
{
    return RowText(Grade, CorSituacao(Linha.FieldByName("SITUACAO").AsString()));
}

void TF_Nota_Entrada_Novo::cxButton2Click(Component*) { U_Nota_Entrada_ExportarXml::Abre(*this); }

void TF_Nota_Entrada_Novo::cbExibiDocumentosImportacaoXmllgnoradaClick(Component*)
{
    // The tick changes which documents the intake lists, so they are read again, but only while
    // that tab is active.
    if (pgPrincipal->ActivePage() == tsImportacaoXML)
        btnLocaliza->Click();
    // The two buttons exclude each other: ignoring is offered on the normal list, undoing it on
    // the list of ignored documents.
    btnIgnorarImportacao->Visible = !cbExibirIgnorados->Checked();
    btnDesfazerIgnorarImportacao->Visible = cbExibirIgnorados->Checked();
}

// The blocks are switched on the text, which rebuilds the parameters: their values are carried over.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeOpen(Dataset&)
{
    struct Valor {
        std::string nome;
        platform::db::DataType tipo;
        Variant valor;
    };
    // Copies, not references: the parameters they come from are replaced when the text changes.
    std::vector<Valor> valores;
    for (int i = 0; i < Q_Nota_Entrada.Params().Count(); ++i) {
        const platform::db::Param& p = Q_Nota_Entrada.Params()[i];
        valores.push_back({p.Name(), p.DataType(), p.Value()});
    }
    const auto repoe = [&] {
        // A parameter that is missing from the new text is skipped. The type is restored with the
        // value, so a null keeps its type as well.
        for (const Valor& v : valores)
            if (platform::db::Param* p = Q_Nota_Entrada.Params().FindParam(v.nome)) {
                p->SetDataType(v.tipo);
                p->SetValue(v.valor);
            }
    };
    // A CHAVE other than 0 asks for one invoice, which must be found whatever its date.
    const bool umaNota = Q_Nota_Entrada.ParamByName("CHAVE").AsFloat() != 0;
    // The period block is always switched off first, then one block is switched on: the key for
    // CHAVE 25, the period for CHAVE 0. The key test is harmless with 0, since its DECODE then
    // compares the column with itself.
    U_TALVO::AtivaBlocoSQL(Q_Nota_Entrada, {"DATA"}, false);
    U_TALVO::AtivaBlocoSQL(Q_Nota_Entrada, {umaNota ? "CHAVE" : "DATA"}, true);
    repoe();
    // Stays numeric while it holds null, matching the column it is combined with in the NVL.
    Q_Nota_Entrada.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetDataType(platform::db::DataType::Float);
    // Copies each value into its WP_ twin where the query has one: DATA_INICIAL also fills
    // WP_DATA_INICIAL, which comes back as a column. Parameters without a twin are passed over.
    for (const Valor& v : valores)
        if (platform::db::Param* eco = Q_Nota_Entrada.Params().FindParam("WP_" + v.nome)) {
            eco->SetDataType(v.tipo);
            eco->SetValue(v.valor);
        }
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterOpen(Dataset&)
{
    // When another screen opened the list, the combo may not be filled yet; the parameters read
    // below depend on it.
    if (telaChamadaNotaEntrada)
        AbreEmpresas();
    if (!Q_ConfigTalvo.Active())
        Q_ConfigTalvo.Open();
    AbreParametro();
    // For this country code the document number is shown and typed with the mask from the
    // company's parameters; elsewhere it keeps its plain form.
    if (Q_ConfigTalvo.FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() == 5860) {
        const std::string mascara = Q_NotaEntradaParametro.FieldByName("mascara_numero_documento").AsString();
        Q_Nota_Entrada.FieldByName("NOTA_ENTRADA").DisplayFormat = mascara;
        Q_Nota_Entrada.FieldByName("NOTA_ENTRADA").EditMask = mascara;
    }
    for (const char* valor : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI",
                              "VALOR_SERVICO", "VALOR_TITULO"})
        Q_Nota_Entrada.FieldByName(valor).DisplayFormat = "###,###,##0.00";
    for (const char* valor : {"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"})
        Q_Nota_Entrada.FieldByName(valor).DisplayFormat = ",0.00";
    // The groups add up to 44 digits (2+4+14+2+3+9+9+1), the length of an access key. In this mask
    // notation the 0 after the semicolon keeps the separators out of the stored text.
    Q_Nota_Entrada.FieldByName("CHAVE_ACESSO_NFE").EditMask =
        "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterInsert(Dataset& Q)
{
    Q.FieldByName("TIPO_FRETE").SetAsString("C");
    for (const char* zero : {"TOTAL_PRODUTOS", "VALOR_SERVICO", "VALOR_TOTAL"})
        Q.FieldByName(zero).SetAsFloat(0);
    // Drawn at insert rather than at saving, so the key is known while the invoice is still being
    // typed. An abandoned invoice leaves a gap in the sequence.
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_NOTA_ENTRADA"));
    const double combo = EmpresaCombo();
    const Variant empresa = combo != 0 ? Variant(combo) : U_TALVO::EmpresaAtual();
    Q.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
    // Name, state and country normally come from the query's joins, which a row not yet saved does
    // not have, so they are looked up and set by hand.
    Query dados(nullptr, "Q_DadosEmpresa", "Data_Base");
    dados.SQL().AddStrings({"SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM TALVO_FIS.EMPRESA E",
                            " INNER JOIN TALVO_FIS.PAIS P ON P.CODIGO_PAIS = E.CODIGO_PAIS",
                            " WHERE E.CODIGO_EMPRESA = :EMPRESA"});
    dados.ParamByName("EMPRESA").SetValue(empresa);
    dados.Open();
    Q.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(dados.FieldByName("RAZAO_SOCIAL").AsVariant());
    Q.FieldByName("UF_EMPRESA").SetValue(dados.FieldByName("UF").AsVariant());
    Q.FieldByName("CODIGO_PAIS").SetValue(dados.FieldByName("CODIGO_PAIS").AsVariant());
    // Companies of this country code start with series "A"; for others the series stays empty
    // until typed.
    if (dados.FieldByName("CODIGO_PAIS").AsInteger() == 598)
        Q.FieldByName("SERIE").SetAsString("A");
    Q.FieldByName("CONFERIDA").SetAsString("N");
    Q.FieldByName("DATA_ENTRADA").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    // Has its own sequence. The update leaves this column out, so the number given here is the one
    // the invoice keeps.
    Q.FieldByName("SENHA").SetAsFloat(U_TALVO::ProximaSequencia("Talvo_Mat.SQ_Senha_Nota"));
    for (const char* zero : {"SUBSTITUICAO_ICMS", "FRETE", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_SERVICO"})
        Q.FieldByName(zero).SetAsFloat(0);
    Q.FieldByName("SITUACAO").SetAsString("A");
    // The description is computed by the select and does not follow the letter in an unsaved row;
    // the two must be set as a pair.
    Q.FieldByName("DESCRICAO_SITUACAO").SetAsString("ABERTA");
    // One of the origins the list query lets through ('M', 'D', 'R', 'A'); another letter would
    // make the invoice vanish at the next opening.
    Q.FieldByName("ORIGEM").SetAsString("M");
    Q.FieldByName("TRANSFERENCIA").SetAsFloat(0);
    Q.FieldByName("CODIGO_INDICE").SetAsFloat(1);
    Q.FieldByName("IMPORTADA").SetAsFloat(0);
    Q.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").SetAsString("NE");
    for (const char* zero : {"RATEIO_MANUAL", "VOUCHER", "VOUCHER_UTILIZADO", "VALOR_RESSARCIMENTO"})
        Q.FieldByName(zero).SetAsFloat(0);
    // 0 because a new invoice has no category yet and so does not count as a return.
    if (F_Nota_Entrada_Detalhe_Novo)
        F_Nota_Entrada_Detalhe_Novo->HabilitaFornecedorOuCliente(0);
}

// A saved invoice keeps its category and company; a closed invoice of a category that does not print its own
// invoice settles its return bulletin.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterPost(Dataset& Q)
{
    if (F_Nota_Entrada_Detalhe_Novo) {
        auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
        // An invoice saved without a category keeps that edit open, so that it can still be filled
        // in.
        if (!Q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").IsNull())
            cabecalho.HabilitaPesquisa(cabecalho.DBEdit28, cabecalho.b_categoria, false);
        if (!Q.FieldByName("CODIGO_EMPRESA").IsNull())
            cabecalho.HabilitaPesquisa(cabecalho.DBEdit5, cabecalho.b_empresa, false);
    }
    // Tests the description, not the letter, so a divergence that was settled counts as closed
    // too. A null bulletin ends here as well, since there is nothing to update.
    if (Q.FieldByName("DESCRICAO_SITUACAO").AsString() != "FECHADA" || Q.FieldByName("IMPRIME_NOTA").AsInteger() != 0 ||
        Q.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull())
        return;
    // Runs as its own statement, apart from the invoice's cached updates.
    Query boletim(nullptr, "Q_Boletim", "Data_Base");
    boletim.SQL().Add("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV SET SITUACAO = 'I' WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID");
    boletim.ParamByName("ID").SetValue(Q.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsVariant());
    boletim.ExecSQL();
}

void TF_Nota_Entrada_Novo::view_NotasEntradaDblClick(Component*)
{
    // A double click can do no more than the button: on a tab where changing is disabled it does
    // nothing.
    if (B_Altera->Enabled)
        B_AlteraClick(B_Altera);
}

bool TF_Nota_Entrada_Novo::view_NotasEntradaULTIMO_EVENTOGetProperties(Dataset& Nota) const
{
    return U_HistoricoManifesto::TemHistorico(Nota);
}

// The invoice's history, with "&Sincronizar", on the list tab; the intake row's key's on the others.
void TF_Nota_Entrada_Novo::cxEditRepository1ButtonItem1PropertiesButtonClick(Component*)
{
    if (pgPrincipal->ActivePage() == tsNotasEntrada)
        U_HistoricoManifesto::Abre(*this);
    else
        U_HistoricoManifesto::AbreChave(*this, Q_ImportaXML.FieldByName("CHAVE").AsString(),
                                        Q_ImportaXML.FieldByName("ESPECIE").AsString(), false);
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterScroll(Dataset& Q)
{
    // The list can move to a row before the detail form exists, or without it when the screen is
    // switched off.
    if (F_Nota_Entrada_Detalhe_Novo)
        F_Nota_Entrada_Detalhe_Novo->ImgNotaImportada->Visible = Q.FieldByName("IMPORTADA").AsInteger() == 1;
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeDelete(Dataset& Q)
{
    // Counts the purchase-order deliveries tied to this invoice; one is enough to refuse the
    // deletion.
    const Variant ordens = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
        {{"NOTA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
    if (ordens.AsInteger() == 0)
        return;
    MessageDlg(kPossuiOrdemCompra, MsgDlgType::Error, mbOK);
    // Stops the deletion after the message has told the user why.
    platform::db::Abort();
}

// Reads the colour from the box itself, so it follows what AplicaSituacoesTela loaded: letter "A"
// takes the font of cbAbertas. A letter without a box, or an empty one, gives black.
TColor TF_Nota_Entrada_Novo::CorSituacao(const std::string& Situacao) const
{
    for (const CaixaSituacao& c : kCaixas)
        if (Situacao == c.situacao)
            return (this->*c.caixa)->Font.Color;
    return clBlack;
}

// The host program opens the list through this export.
extern "C" __attribute__((visibility("default"))) void NotasEntrada()
{
    // Created under the application object, since the host passes no owner.
    F_Nota_Entrada_Novo = Create<TF_Nota_Entrada_Novo>(&App());
    try {
        F_Nota_Entrada_Novo->ShowModal();
    } catch (...) {
        // ShowModal returns only when the list closes. The form is released on both paths, and an
        // error still reaches the host after that.
        F_Nota_Entrada_Novo->Release();
        throw;
    }
    F_Nota_Entrada_Novo->Release();
}
