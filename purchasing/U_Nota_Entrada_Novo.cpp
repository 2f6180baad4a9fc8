#include "purchasing/U_Nota_Entrada_Novo.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <map>
#include <utility>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_Nota_Entrada_Novo> F_Nota_Entrada_Novo;

namespace U_Nota_Entrada_Novo {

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

namespace {

// The columns the insert writes, in its order; "0" stores 0 as null, "N" a null as 0, "S" a null as 'N'.
const std::vector<std::pair<std::string, char>>& ColunasGravadas()
{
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
    if (Coluna == "VALOR_TOTAL" || Coluna == "VALOR_RESSARCIMENTO")
        Regra = 'N';
    if (Coluna == "CHAVE_ACESSO_NFE")
        return "CHAVE_ACESSO_NFE = CASE WHEN NVL(:IMPRIME_NOTA, 0) = 0 AND NVL(IMPORTADA, 0) <> 1 "
               "THEN :CHAVE_ACESSO_NFE ELSE CHAVE_ACESSO_NFE END";
    return Coluna + " = " + Valor(Coluna, Regra);
}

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
    "       CASE WHEN HM.TIPO_EVENTO IN ('CO', '1') THEN 'Sim/Confirmado' END MDE,",
    "       DECODE(HM.TIPO_EVENTO, '1', 'Confirmação da Operação', 'CO', 'Confirmação da Operação',",
    "              '2', 'Ciência da Operação', 'CC', 'Ciência da Operação', '3', 'Desconhecimento', 'DO', 'Desconhecimento',",
    "              '4', 'Operação não Realizada', 'OR', 'Operação não Realizada', 'X', 'Desacordo') ULTIMO_EVENTO,",
    "       C.ID_ENTIDADE,",
    "       CASE WHEN CAT.DEVOLUCAO = 1 THEN",
    "              CASE WHEN EC.SIMPLES_NACIONAL = 1 THEN 2 WHEN C.CONSUMIDOR_FINAL = 1 THEN 1 ELSE 0 END",
    "            WHEN EF.SIMPLES_NACIONAL = 1 THEN 2 ELSE 0 END ENQUADRAMENTO,",
    "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_MULTICTE IM WHERE IM.CHAVE_ACESSO_CTE = N.CHAVE_ACESSO_NFE)",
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
    "   /*DATA(I)*/ AND (N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL OR :ELIMINAR_FILTRO_DATA = 1) /*DATA(F)*/",
    " ORDER BY N.DATA_ENTRADA DESC, N.SEQUENCIAL_NOTA_ENTRADA DESC"};

struct CaixaSituacao {
    CheckBox* TF_Nota_Entrada_Novo::* caixa;
    const char* nome;
    const char* legenda;
    const char* letraTela;  // the letter DESCRICAO_SITUACAO_TELAS is called with
    const char* situacao;   // the state letter the box colours in the list
    const char* parametro;  // the list parameter it includes
};

const CaixaSituacao kCaixas[] = {
    {&TF_Nota_Entrada_Novo::cbAbertas, "cbAbertas", "* Abertas", "D", "A", "ABERTA"},
    {&TF_Nota_Entrada_Novo::cbAdvertencias, "cbAdvertencias", "* Advertências", "V", "V", "ADVERTENCIA"},
    {&TF_Nota_Entrada_Novo::cbDivergentes, "cbDivergentes", "* Divergentes", "I", "D", "DIVERGENTE"},
    {&TF_Nota_Entrada_Novo::cbCanceladas, "cbCanceladas", "* Canceladas", "C", "C", "CANCELADA"},
    {&TF_Nota_Entrada_Novo::cbDenegadas, "cbDenegadas", "* Denegadas", "R", "R", "DENEGADA"},
    {&TF_Nota_Entrada_Novo::cbFechadas, "cbFechadas", "* Fechadas", "F", "F", "FECHADA"},
    {&TF_Nota_Entrada_Novo::cbAgAnalise, "cbAgAnalise", "* Ag. Análise", "O", "O", "AG_ANALISE"},
    {&TF_Nota_Entrada_Novo::cbAnalisado, "cbAnalisado", "* Analisado", "L", "L", "ANALISADO"}};

}

}

using namespace U_Nota_Entrada_Novo;

TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(Component* AOwner, std::string AName)
    : TF_EntryGrid2(AOwner, std::move(AName))
{
    Caption = "Notas Entrada";
    Width = 1200;
    Height = 560;
    Q_Empresa.SQL().AddStrings(
        {"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CNPJ FROM (",
         "  SELECT E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL, E.CGC CNPJ",
         "    FROM TALVO_FIS.EMPRESA E WHERE TALVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1",
         "  UNION ALL SELECT 0, '<Todas>', NULL FROM DUAL)",
         " ORDER BY RAZAO_SOCIAL"});
    Q_NotaEntradaParametro.SQL().AddStrings(
        {"SELECT mascara_numero_documento, permite_varias_ordens_compra, utiliza_console_divergencia",
         "  FROM TALVO_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_ConfigTalvo.SQL().AddStrings({"SELECT CODIGO_PAIS_EMPRESA, CALCULO_FATURAMENTO FROM TALVO.CONFIG_TALVO"});
    qryFluxoEntrada.SQL().AddStrings({"SELECT fluxo_entrada FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});

    Q_Nota_Entrada.SQL().SetStrings(kSelect);
    std::string lista;
    std::string valores;
    std::string atribuicoes;
    for (const auto& [coluna, regra] : ColunasGravadas()) {
        lista += (lista.empty() ? "" : ", ") + coluna;
        valores += (valores.empty() ? "" : ", ") + Valor(coluna, regra);
        if (coluna == "SEQUENCIAL_NOTA_ENTRADA" || coluna == "SENHA" || coluna == "VOUCHER" || coluna == "VOUCHER_UTILIZADO")
            continue;
        atribuicoes += (atribuicoes.empty() ? "" : ", ") + Atribuicao(coluna, regra);
    }
    for (const char* coluna : {"USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA", "JUSTIFICATIVA_BAIXA_DIVERGEN",
                               "SEQUENCIAL_TRANSPORTADORA"})
        atribuicoes += std::string(", ") + coluna + " = :" + coluna;
    Upd_Nota_Entrada.InsertSQL.Add("INSERT INTO TALVO_MAT.NOTA_ENTRADA (" + lista + ") VALUES (" + valores + ")");
    Upd_Nota_Entrada.ModifySQL.Add("UPDATE TALVO_MAT.NOTA_ENTRADA SET " + atribuicoes +
                                   " WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
    Upd_Nota_Entrada.DeleteSQL.Add(
        "DELETE FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
    Q_Nota_Entrada.SetCachedUpdates(true);
    Q_Nota_Entrada.UpdateObject = &Upd_Nota_Entrada;
    Q_Nota_Entrada.BeforeOpen = [this](Dataset& d) { Q_Nota_EntradaBeforeOpen(d); };
    Q_Nota_Entrada.AfterOpen = [this](Dataset& d) { Q_Nota_EntradaAfterOpen(d); };
    Q_Nota_Entrada.AfterInsert = [this](Dataset& d) { Q_Nota_EntradaAfterInsert(d); };
    Q_Nota_Entrada.AfterPost = [this](Dataset& d) { Q_Nota_EntradaAfterPost(d); };
    Q_Nota_Entrada.BeforeDelete = [this](Dataset& d) { Q_Nota_EntradaBeforeDelete(d); };

    Combo_Empresa = new ComboBox(this, "Combo_Empresa", this);
    Combo_Empresa->Style = ComboStyle::DropDownList;
    Combo_Empresa->Left = 8;
    Combo_Empresa->Top = 44;
    Combo_Empresa->Width = 320;
    int esquerda = 340;
    for (const CaixaSituacao& c : kCaixas) {
        auto* caixa = new CheckBox(this, c.nome, this);
        caixa->Caption = c.legenda;
        caixa->Left = esquerda;
        caixa->Top = 46;
        caixa->Width = 100;
        esquerda += 104;
        this->*c.caixa = caixa;
    }
    view_NotasEntrada = new DBGrid(this, "view_NotasEntrada", this);
    view_NotasEntrada->SetDataSource(&DS_Nota_Entrada);
    view_NotasEntrada->ReadOnly = true;
    view_NotasEntrada->Top = 72;
    view_NotasEntrada->Align = AlignMode::Client;
    view_NotasEntrada->Columns = {
        {"SEQUENCIAL_NOTA_ENTRADA", "Chave"},     {"CODIGO_EMPRESA", "Empresa"},
        {"NOTA_ENTRADA", "Documento", 80},        {"SERIE", "Série", 40},
        {"ESPECIE", "Espécie", 50},               {"DATA_ENTRADA", "Entrada", 80},
        {"DATA_EMISSAO", "Emissão", 80},          {"NOME_CLIENTE_FORNECEDOR", "Fornecedor/Cliente", 220},
        {"NOME_CATEGORIA", "Categoria", 180},     {"VALOR_TOTAL", "Valor Total", 90},
        {"DESCRICAO_SITUACAO", "Situação", 100},  {"IMPORTADA_D", "Importada", 60},
        {"ULTIMO_EVENTO", "MDe", 140},            {"MultiCte", "Multi CTe", 60}};
    view_NotasEntrada->OnRowColor = [this](DBGrid&, Dataset& linha) {
        return CorSituacao(linha.FieldByName("SITUACAO").AsString());
    };
    view_NotasEntrada->OnDblClick = [this](Component* s) { B_AlteraClick(s); };
    Grid = view_NotasEntrada;
    B_Novo->OnClick = [this](Component* s) { B_NovoClick(s); };
    MainTable = &Q_Nota_Entrada;
}

TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo() { DestroyComponents(); }

double TF_Nota_Entrada_Novo::EmpresaCombo() const
{
    const int indice = Combo_Empresa->ItemIndex();
    return indice < 0 || indice >= static_cast<int>(CodigosEmpresa.size()) ? 0 : CodigosEmpresa[indice];
}

void TF_Nota_Entrada_Novo::SelecionaEmpresa(double Empresa)
{
    for (std::size_t i = 0; i < CodigosEmpresa.size(); ++i)
        if (CodigosEmpresa[i] == Empresa)
            Combo_Empresa->SetItemIndex(static_cast<int>(i));
}

void TF_Nota_Entrada_Novo::AbreEmpresas()
{
    const double escolhida = EmpresaCombo();
    Q_Empresa.Close();
    Q_Empresa.Open();
    Combo_Empresa->Items.clear();
    CodigosEmpresa.clear();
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
    Q_NotaEntradaParametro.Close();
    Q_NotaEntradaParametro.ParamByName("CODIGO_EMPRESA")
        .SetValue(empresa == 0 ? U_TALVO::EmpresaAtual() : Variant(empresa));
    Q_NotaEntradaParametro.Open();
}

void TF_Nota_Entrada_Novo::FormCreate(Component* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    vAtivaCadNotaEntrada = U_TALVO::LeConfiguracao("ATIVA_NOTA_ENTRADA_UNIFICADA").AsString() != "0";
    if (!vAtivaCadNotaEntrada) {
        MessageDlg(kTelaDesativada, MsgDlgType::Error, mbOK);
    } else {
        SQLOriginalNotaEntrada = Q_Nota_Entrada.SQL().Text();
        telaChamadaNotaEntrada = false;
        MainTable = &Q_Nota_Entrada;
    }
    AbreEmpresas();
    AbreParametro();
    const bool console = Q_NotaEntradaParametro.FieldByName("utiliza_console_divergencia").AsInteger() == 1;
    cbFechadas->Left = console ? 1079 : 897;
    cbAgAnalise->Visible = console;
    cbAnalisado->Visible = console;
    Q_Empresa.Close();
    Q_NotaEntradaParametro.Close();
}

// Caption and font colour of each state box from the database, by the letters the screens use.
void TF_Nota_Entrada_Novo::AplicaSituacoesTela()
{
    for (const CaixaSituacao& c : kCaixas) {
        platform::db::StoredProc proc(nullptr, "SP_DESCRICAO_SITUACAO_TELAS", "Data_Base");
        proc.StoredProcName = "TALVO_NFE.DESCRICAO_SITUACAO_TELAS";
        proc.Params().CreateParam(platform::db::DataType::String, "SITUACAO", platform::db::ParamDirection::InputOutput);
        proc.Params().CreateParam(platform::db::DataType::String, "COR_LABEL", platform::db::ParamDirection::Output);
        proc.ParamByName("SITUACAO").SetAsString(c.letraTela);
        proc.ExecProc();
        CheckBox* caixa = this->*c.caixa;
        caixa->Caption = proc.ParamByName("SITUACAO").AsString();
        caixa->Font.Color = CorPorNome(proc.ParamByName("COR_LABEL").AsString());
    }
}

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
        Close();
        return;
    }
    U_TALVO::ReorganizaBotoes(*ToolBar1);
    B_Print->Visible = false;
    const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    vCalculoFaturamento = U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO").AsString();
    AplicaSituacoesTela();
    v_ExibeMensagem = true;
    AbreEmpresas();
    SelecionaEmpresa(U_TALVO::EmpresaAtual().AsFloat());
    Q_Nota_Entrada.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaCombo());
    for (const char* incluida : {"ABERTA", "DIVERGENTE", "ADVERTENCIA", "AG_ANALISE", "ANALISADO"})
        Q_Nota_Entrada.ParamByName(incluida).SetAsString("S");
    for (const char* excluida : {"FECHADA", "CANCELADA", "DENEGADA"})
        Q_Nota_Entrada.ParamByName(excluida).SetAsString("N");
    Q_Nota_Entrada.ParamByName("CHAVE").SetAsFloat(0);
    Q_Nota_Entrada.ParamByName("DATA_INICIAL").SetAsDateTime(hoje - 60);
    Q_Nota_Entrada.ParamByName("DATA_FINAL").SetAsDateTime(hoje);
    Q_Nota_Entrada.ParamByName("ELIMINAR_FILTRO_DATA").SetAsInteger(0);
    Q_Nota_Entrada.ParamByName("SEQUENCIAL_NOTA_ENTRADA").Clear();
    TF_EntryGrid2::FormShow(Sender);
    if (!Q_Nota_Entrada.Active())
        Q_Nota_Entrada.Open();
    MarcaNotaSuprimento(1);
    vFluxoEntrada.clear();
    if (!Q_Nota_Entrada.IsEmpty()) {
        qryFluxoEntrada.Close();
        qryFluxoEntrada.ParamByName("CODIGO_EMPRESA").SetValue(Q_Nota_Entrada.FieldByName("CODIGO_EMPRESA").AsVariant());
        qryFluxoEntrada.Open();
        vFluxoEntrada = qryFluxoEntrada.FieldByName("fluxo_entrada").AsString();
        qryFluxoEntrada.Close();
    }
    v_AprovacaoTituloPagar = false;
    const auto parametros = U_TALVO::RetornaRegistro(
        "TALVO_VEN.PARAMETROS", "UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR", "CODIGO_EMPRESA", "",
        U_TALVO::EmpresaAtual());
    if (parametros) {
        utiliza_nfe = parametros->ParamByName("UTILIZA_NFE").AsInteger();
        tipo_ambiente = parametros->ParamByName("IDENTIFICACAO_AMBIENTE_NFE").AsInteger();
        tipo_emissor = parametros->ParamByName("TIPO_EMISSOR").AsInteger();
    }
}

void TF_Nota_Entrada_Novo::FormDestroy(Component* Sender)
{
    if (!vAtivaCadNotaEntrada)
        return;
    TF_EntryGrid2::FormDestroy(Sender);
    MarcaNotaSuprimento(0);
}

void TF_Nota_Entrada_Novo::B_NovoClick(Component*)
{
    if (EmpresaCombo() == 0) {
        MessageBox(kEmpresaNaoSelecionada, "Informação", MB_OK | MB_ICONINFORMATION);
        SelecionaEmpresa(U_TALVO::EmpresaAtual().AsFloat());
        Combo_Empresa->SetFocus();
        return;
    }
}

// The blocks are switched on the text, which rebuilds the parameters: their values are carried over.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeOpen(Dataset&)
{
    struct Valor {
        std::string nome;
        platform::db::DataType tipo;
        Variant valor;
    };
    std::vector<Valor> valores;
    for (int i = 0; i < Q_Nota_Entrada.Params().Count(); ++i) {
        const platform::db::Param& p = Q_Nota_Entrada.Params()[i];
        valores.push_back({p.Name(), p.DataType(), p.Value()});
    }
    const auto repoe = [&] {
        for (const Valor& v : valores)
            if (platform::db::Param* p = Q_Nota_Entrada.Params().FindParam(v.nome)) {
                p->SetDataType(v.tipo);
                p->SetValue(v.valor);
            }
    };
    const bool umaNota = Q_Nota_Entrada.ParamByName("CHAVE").AsFloat() != 0;
    U_TALVO::AtivaBlocoSQL(Q_Nota_Entrada, {"DATA"}, false);
    U_TALVO::AtivaBlocoSQL(Q_Nota_Entrada, {umaNota ? "CHAVE" : "DATA"}, true);
    repoe();
    Q_Nota_Entrada.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetDataType(platform::db::DataType::Float);
    for (const Valor& v : valores)
        if (platform::db::Param* eco = Q_Nota_Entrada.Params().FindParam("WP_" + v.nome)) {
            eco->SetDataType(v.tipo);
            eco->SetValue(v.valor);
        }
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterOpen(Dataset&)
{
    if (telaChamadaNotaEntrada)
        AbreEmpresas();
    if (!Q_ConfigTalvo.Active())
        Q_ConfigTalvo.Open();
    AbreParametro();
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
    Q_Nota_Entrada.FieldByName("CHAVE_ACESSO_NFE").EditMask =
        "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterInsert(Dataset& Q)
{
    Q.FieldByName("TIPO_FRETE").SetAsString("C");
    for (const char* zero : {"TOTAL_PRODUTOS", "VALOR_SERVICO", "VALOR_TOTAL"})
        Q.FieldByName(zero).SetAsFloat(0);
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_NOTA_ENTRADA"));
    const double combo = EmpresaCombo();
    const Variant empresa = combo != 0 ? Variant(combo) : U_TALVO::EmpresaAtual();
    Q.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
    Query dados(nullptr, "Q_DadosEmpresa", "Data_Base");
    dados.SQL().AddStrings({"SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM TALVO_FIS.EMPRESA E",
                            " INNER JOIN TALVO_FIS.PAIS P ON P.CODIGO_PAIS = E.CODIGO_PAIS",
                            " WHERE E.CODIGO_EMPRESA = :EMPRESA"});
    dados.ParamByName("EMPRESA").SetValue(empresa);
    dados.Open();
    Q.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(dados.FieldByName("RAZAO_SOCIAL").AsVariant());
    Q.FieldByName("UF_EMPRESA").SetValue(dados.FieldByName("UF").AsVariant());
    Q.FieldByName("CODIGO_PAIS").SetValue(dados.FieldByName("CODIGO_PAIS").AsVariant());
    if (dados.FieldByName("CODIGO_PAIS").AsInteger() == 598)
        Q.FieldByName("SERIE").SetAsString("A");
    Q.FieldByName("CONFERIDA").SetAsString("N");
    Q.FieldByName("DATA_ENTRADA").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    Q.FieldByName("SENHA").SetAsFloat(U_TALVO::ProximaSequencia("Talvo_Mat.SQ_Senha_Nota"));
    for (const char* zero : {"SUBSTITUICAO_ICMS", "FRETE", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_SERVICO"})
        Q.FieldByName(zero).SetAsFloat(0);
    Q.FieldByName("SITUACAO").SetAsString("A");
    Q.FieldByName("DESCRICAO_SITUACAO").SetAsString("ABERTA");
    Q.FieldByName("ORIGEM").SetAsString("M");
    Q.FieldByName("TRANSFERENCIA").SetAsFloat(0);
    Q.FieldByName("CODIGO_INDICE").SetAsFloat(1);
    Q.FieldByName("IMPORTADA").SetAsFloat(0);
    Q.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").SetAsString("NE");
    for (const char* zero : {"RATEIO_MANUAL", "VOUCHER", "VOUCHER_UTILIZADO", "VALOR_RESSARCIMENTO"})
        Q.FieldByName(zero).SetAsFloat(0);
}

// A closed invoice of a category that does not print its own invoice settles its return bulletin.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterPost(Dataset& Q)
{
    if (Q.FieldByName("DESCRICAO_SITUACAO").AsString() != "FECHADA" || Q.FieldByName("IMPRIME_NOTA").AsInteger() != 0 ||
        Q.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull())
        return;
    Query boletim(nullptr, "Q_Boletim", "Data_Base");
    boletim.SQL().Add("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV SET SITUACAO = 'I' WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID");
    boletim.ParamByName("ID").SetValue(Q.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsVariant());
    boletim.ExecSQL();
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeDelete(Dataset& Q)
{
    const Variant ordens = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
        {{"NOTA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
    if (ordens.AsInteger() == 0)
        return;
    MessageDlg(kPossuiOrdemCompra, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

TColor TF_Nota_Entrada_Novo::CorSituacao(const std::string& Situacao) const
{
    for (const CaixaSituacao& c : kCaixas)
        if (Situacao == c.situacao)
            return (this->*c.caixa)->Font.Color;
    return clBlack;
}

// The road of the host's own window while the Multi CT-e form that creates the list is not built.
extern "C" __attribute__((visibility("default"))) void NotasEntrada()
{
    F_Nota_Entrada_Novo = Create<TF_Nota_Entrada_Novo>(&App());
    try {
        F_Nota_Entrada_Novo->ShowModal();
    } catch (...) {
        F_Nota_Entrada_Novo->Release();
        throw;
    }
    F_Nota_Entrada_Novo->Release();
}
