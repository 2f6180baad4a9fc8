#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "finance/U_Titulo_Receber_Novo.h"
#include "core/U_TALVO.h"

using namespace platform::ui;
using platform::db::Dataset;

namespace U_Titulo_Receber_Novo_Detalhe {

// Receipts, invoice settlements and the title's own settlement, the last only without any receipt.
const std::vector<std::string> kSqlBaixa = {
    "SELECT /*PRG #4050*/ R.DATA, CAST(NULL AS VARCHAR2(30)) USUARIO, CAST(NULL AS DATE) DATA_CRIACAO,",
    "       R.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,",
    "       NVL(TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO), '0') ESPECIE, NVL(M.DOCUMENTO, '0') DOCUMENTO,",
    "       NVL(M.DATA, R.DATA) DATA_LIQUIDACAO, NVL(A.CODIGO_BANCO, 0) BANCO, NVL(A.NUMERO_AGENCIA, '0') AGENCIA,",
    "       NVL(C.NUMERO_CONTA, 0) CONTA, R.VALOR_BRUTO VALOR, R.ACRESCIMO1 + R.ACRESCIMO2 ACRESCIMOS,",
    "       R.DESCONTO1 + R.DESCONTO2 DESCONTOS, R.VALOR_LIQUIDO, CAST(NULL AS NUMBER) ID_TRANSACAO_LIQUIDACAO,",
    "       I.CIFRA, CAST(NULL AS NUMBER) VALOR_COTACAO, CAST(NULL AS VARCHAR2(50)) NUMERO_COMPROVANTE_RETENCAO,",
    "       CAST(NULL AS DATE) DATA_PAGAMENTO, ' ' NUMERO_FATURA, ' ' OBSERVACAO, 'Aprovação' SITUACAO,",
    "       'Receber' DESCRICAO_ORIGEM_LANCAMENTO",
    "  FROM TALVO_FIN.RECEBIMENTO_TITULO R",
    "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA",
    "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = CFG.MOEDA_NACIONAL",
    "  LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE",
    "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
    " WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial",
    "UNION ALL",
    "SELECT F.DATA, NULL, NULL, F.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT', T.NUMERO_TITULO, NULL, 0, NULL, 0,",
    "       F.VALOR_BRUTO, NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0), NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0),",
    "       F.VALOR_LIQUIDO, NULL, I.CIFRA, NULL, NULL, NULL, ' ', SUBSTR(F.OBSERVACAO, 1, 240), 'Aprovação',",
    "       'Receber'",
    "  FROM TALVO_FIN.RECEBIMENTO_FATURA F",
    "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER",
    "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA",
    "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE IN",
    "       (NVL(CFG.MOEDA_ESTRANGEIRA2, 0), NVL(CFG.MOEDA_ESTRANGEIRA1, 0)) THEN T.CODIGO_INDICE",
    "       ELSE CFG.MOEDA_NACIONAL END",
    " WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial",
    "UNION ALL",
    "SELECT T.DATA_BAIXA, T.USUARIO_BAIXA, NULL, T.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'BAI', T.NUMERO_TITULO,",
    "       NULL, 0, NULL, 0, T.VALOR, 0, 0, T.VALOR_RECEBIDO, NULL, I.CIFRA, 0, NULL, NULL, ' ', ' ', 'Aprovação',",
    "       'Receber'",
    "  FROM TALVO_FIN.TITULO_RECEBER T",
    "  LEFT JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial AND T.DATA_BAIXA IS NOT NULL",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_FATURA X WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial)",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_TITULO X WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial)",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE X",
    "                    WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial)",
    " ORDER BY 1, 9"};

}

void TF_Titulo_Receber_Novo_Detalhe::CriaHistorico()
{
    DBGrid_Baixa = new DBGrid(this, "DBGrid_Baixa", TS_Historico);
    DBGrid_Baixa->Align = AlignMode::Client;
    DBGrid_Baixa->ReadOnly = true;
    DBGrid_Baixa->SetDataSource(&DS_Baixa);
    DBGrid_Baixa->Columns = {{"DATA", "Recebimento", 80},
                             {"DATA_LIQUIDACAO", "Crédito Conta", 80},
                             {"TIPO_BAIXA", "Tipo Baixa", 60},
                             {"DESCRICAO_BAIXA", "Descrição", 140},
                             {"ESPECIE", "Espécie", 50},
                             {"DOCUMENTO", "Documento", 90},
                             {"BANCO", "Banco", 50},
                             {"AGENCIA", "Agência", 60},
                             {"CONTA", "Conta", 70},
                             {"SITUACAO", "Situação", 120},
                             {"ID_TRANSACAO_LIQUIDACAO", "Código Transação", 90},
                             {"CIFRA", "Moeda", 50},
                             {"VALOR", "Valor", 90},
                             {"ACRESCIMOS", "Acréscimos", 80},
                             {"DESCONTOS", "Descontos", 80},
                             {"VALOR_LIQUIDO", "Valor Líquido", 90},
                             {"VALOR_COTACAO", "Cotação", 70},
                             {"USUARIO", "Usuário", 90},
                             {"DATA_CRIACAO", "Data Criação", 80},
                             {"NUMERO_COMPROVANTE_RETENCAO", "Comprov. Retenção", 100},
                             {"DATA_PAGAMENTO", "Data Pagto", 80},
                             {"NUMERO_FATURA", "Fatura", 80},
                             {"OBSERVACAO", "Observação", 200},
                             {"DESCRICAO_ORIGEM_LANCAMENTO", "Origem", 70}};
    DBGrid_Baixa->OnTitleClick = [](DBGrid& g, Column& c) { U_TALVO::OrdenaGridColuna(&g, c); };
    Q_Baixa.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlBaixa);
    Q_Baixa.AfterOpen = [](Dataset& q) {
        for (const char* c : {"VALOR", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_COTACAO"})
            q.FieldByName(c).DisplayFormat = "##,###,##0.00";
    };
}

void TF_Titulo_Receber_Novo_Detalhe::AbreHistorico()
{
    Q_Baixa.Close();
    Q_Baixa.ParamByName("sequencial").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
    Q_Baixa.Open();
}
