/*
 * Shows how a title was settled and which titles it was converted from or into. The settlement
 * list is a single UNION ALL statement, put together by Junta and Faturas during static
 * initialization and bound to the title's key by AbreBaixa. Conversions need a fixed order:
 * AbreConversao reads the title's conversions, lists their keys under key 50, then opens the
 * origin query, which reads that list, and the destination query, which takes one conversion.
 * CriaHistorico and CriaConversao assign the SQL and build the grids, so they must run before the
 * matching Abre methods.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "finance/U_Titulo_Receber_Novo.h"
#include "core/U_TALVO.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DataSource;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo_Detalhe {

namespace {

// The invoice settlements of one table, under the situation and with the origin given.
std::vector<std::string> Faturas(const std::string& Tabela, const std::string& Situacao, const std::string& Origem,
                                 const std::string& Filtro)
{
    // The arguments are pasted into the SQL text, so they must be constants shaped for their spot:
    // Situacao gets its quotes here, Origem is an SQL expression and brings its own, as in
    // "'Receber'", and Filtro directly follows :sequencial and so starts with a space and AND. NVL
    // keeps one null surcharge or discount from making the whole sum null. If the foreign
    // currencies are 2 and 3 and the national one is 1, a title in 3 shows the symbol of 3, and a
    // title in 5 shows that of 1.
    return {
        "SELECT F.DATA, F.USUARIO, F.DATA_CRIACAO, F.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT', T.NUMERO_TITULO, NULL, 0,",
        "       NULL, 0, F.VALOR_BRUTO, NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0),",
        "       NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0), F.VALOR_LIQUIDO,",
        "       TALVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(F.SEQUENCIAL_TITULO_RECEBER, TB.TIPO), I.CIFRA,",
        "       F.VALOR_COTACAO, F.NUMERO_COMPROVANTE_RETENCAO, F.DATA_PAGAMENTO, F.NUMERO_FATURA,",
        "       SUBSTR(F.OBSERVACAO, 1, 240), '" + Situacao + "', " + Origem,
        "  FROM " + Tabela + " F",
        "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER",
        "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA",
        "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
        "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE IN",
        "       (NVL(CFG.MOEDA_ESTRANGEIRA2, 0), NVL(CFG.MOEDA_ESTRANGEIRA1, 0)) THEN T.CODIGO_INDICE",
        "       ELSE CFG.MOEDA_NACIONAL END",
        " WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial" + Filtro};
}

// UNION ALL keeps duplicates, so two equal receipts on the same day stay two rows. The function
// runs while kSqlBaixa is being initialized and so must not lean on globals of other source files.
std::vector<std::string> Junta(std::initializer_list<std::vector<std::string>> Partes)
{
    std::vector<std::string> sql;
    for (const auto& p : Partes) {
        // The separator goes in front of each part but the first, so five parts get four UNION ALL
        // lines. An empty part after the first would leave a separator with no SELECT behind it.
        if (!sql.empty())
            sql.push_back("UNION ALL");
        // The order of the parts matters for the last one, which ends in ORDER BY 1, 9. That
        // clause sorts the whole union, by date and then bank code, and has to stand at the very
        // end, so new SELECTs go in before it.
        sql.insert(sql.end(), p.begin(), p.end());
    }
    return sql;
}

}

// Receipts in their receipt currency (the national one when none is stored), cheque receipts once per
// linked cheque and settlement transaction, invoice settlements, those waiting for approval and the
// title's own settlement, the last only without any receipt.
const std::vector<std::string> kSqlBaixa = Junta({{
    "SELECT /*PRG #4050*/ R.DATA, R.USUARIO, R.DATA_CRIACAO,",
    "       R.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,",
    "       TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO) ESPECIE, NVL(M.DOCUMENTO, '0') DOCUMENTO,",
    "       NVL(M.DATA, R.DATA) DATA_LIQUIDACAO, NVL(A.CODIGO_BANCO, 0) BANCO, NVL(A.CODIGO_AGENCIA, '0') AGENCIA,",
    "       NVL(C.NUMERO_CONTA, 0) CONTA, R.VALOR_BRUTO VALOR, R.ACRESCIMO1 + R.ACRESCIMO2 ACRESCIMOS,",
    "       R.DESCONTO1 + R.DESCONTO2 DESCONTOS, R.VALOR_LIQUIDO,",
    "       TALVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(R.SEQUENCIAL_TITULO_RECEBER, TB.TIPO) ID_TRANSACAO_LIQUIDACAO,",
    "       I.CIFRA, R.VALOR_COTACAO, CAST(NULL AS VARCHAR2(50)) NUMERO_COMPROVANTE_RETENCAO,",
    "       CAST(NULL AS DATE) DATA_PAGAMENTO, ' ' NUMERO_FATURA, ' ' OBSERVACAO, 'Aprovação' SITUACAO,",
    "       'Receber' DESCRICAO_ORIGEM_LANCAMENTO",
    "  FROM TALVO_FIN.RECEBIMENTO_TITULO R",
    "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA",
    "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = NVL(R.MOEDA_RECEBIMENTO, CFG.MOEDA_NACIONAL)",
    "  LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE",
    "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
    " WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial",
    }, {
    "SELECT RC.DATA, RC.USUARIO, RC.DATA_CRIACAO, RC.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'PRE', CH.NUMERO_CHEQUE,",
    "       NULL, CH.CODIGO_BANCO, A.CODIGO_AGENCIA, CH.NUMERO_CONTA, RC.VALOR_BRUTO, RC.ACRESCIMO1 + RC.ACRESCIMO2,",
    "       RC.DESCONTO1 + RC.DESCONTO2, RC.VALOR_LIQUIDO, TTB.ID_TRANSACAO_LIQUIDACAO, I.CIFRA, RC.VALOR_COTACAO,",
    "       NULL, NULL, ' ', ' ', 'Aprovação', 'Receber'",
    "  FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE RC",
    "  JOIN TALVO_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = RC.ID_RECEBIMENTO_TITULO_CHEQUE",
    "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RC.CODIGO_TIPO_BAIXA",
    "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = NVL(RC.MOEDA_RECEBIMENTO, CFG.MOEDA_NACIONAL)",
    "  LEFT JOIN TALVO_FIN.CHEQUE_PRE CH ON CH.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE",
    "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CH.SEQUENCIAL_AGENCIA",
    "  LEFT JOIN TALVO_FIN.TRANSACAO_BAIXAS_EFETUADAS BE ON BE.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE",
    "  LEFT JOIN TALVO_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_LIQUIDACAO = BE.ID_TRANSACAO_LIQUIDACAO",
    "       AND TTB.CODIGO_TIPO_BAIXA = BE.CODIGO_TIPO_BAIXA",
    " WHERE RC.SEQUENCIAL_TITULO_RECEBER = :sequencial",
    },
    Faturas("TALVO_FIN.RECEBIMENTO_FATURA", "Aprovação",
            "CASE WHEN NVL(F.ORIGEM_LANCAMENTO, 'LTR') = 'LTR' THEN 'Receber' ELSE 'Pagar' END", ""),
    Faturas("TALVO_GER.RECEBIMENTO_FATURA_WF", "Aguardando Aprovação", "'Receber'", " AND F.SITUACAO = 'P'"),
    {
    "SELECT T.DATA_BAIXA, T.USUARIO_BAIXA, T.DATA_CRIACAO, T.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'BAI',",
    "       T.NUMERO_TITULO, NULL, 0, NULL, 0, T.VALOR, 0, 0, T.VALOR_RECEBIDO,",
    "       TALVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO), I.CIFRA, 0, NULL,",
    "       NULL, ' ', ' ', 'Aprovação', 'Receber'",
    "  FROM TALVO_FIN.TITULO_RECEBER T",
    "  LEFT JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial AND T.DATA_BAIXA IS NOT NULL",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_FATURA X WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial)",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_TITULO X WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial)",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE X",
    "                    WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial)",
    " ORDER BY 1, 9"}});

// Conversions in which the title is an origin or a destination.
const std::vector<std::string> kSqlConversao = {
    "SELECT /*PRG #4050*/ DISTINCT SEQUENCIAL_CONVERSAO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER",
    " WHERE SEQUENCIAL_TITULO_ORIGEM = :p_sequencial_titulo_origem",
    "    OR SEQUENCIAL_CONVERSAO IN (SELECT SEQUENCIAL_CONVERSAO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER",
    "                                 WHERE SEQUENCIAL_TITULO_DESTINO = :p_sequencial_titulo_origem)"};

// The items of the conversions under key 50 with their origin titles.
const std::vector<std::string> kSqlOrigem = {
    "SELECT /*PRG #4050*/ I.SEQUENCIAL_ITEM_CONVERSAO, I.SEQUENCIAL_CONVERSAO,",
    "       I.SEQUENCIAL_TITULO_ORIGEM, I.SEQUENCIAL_TITULO_DESTINO, T.DATA_VENCIMENTO, T.VALOR, E.CODIGO_ESPECIE,",
    "       T.NUMERO_TITULO, T.CODIGO_EMPENHO, T.CODIGO_INDICE, T.CODIGO_EMPRESA, T.CODIGO_REPRESENTANTE,",
    "       T.CODIGO_REPRESENTANTE_BAIXA, T.ID_ESPECIE_COBRANCA, X.MASCARA, T.CODIGO_BANCO, X.DESCRICAO DESCRICAO_INDICE",
    "  FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I",
    "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM",
    "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
    "  LEFT JOIN TALVO_FIN.INDICE X ON X.CODIGO_INDICE = T.CODIGO_INDICE",
    " WHERE I.SEQUENCIAL_CONVERSAO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 50)"};

// The items of one conversion with their destination titles.
const std::vector<std::string> kSqlDestino = {
    "SELECT /*PRG #4050*/ I.SEQUENCIAL_ITEM_CONVERSAO, I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_ORIGEM,",
    "       I.SEQUENCIAL_TITULO_DESTINO, I.TIPO, I.USUARIO, I.DATA, T.*, X.MASCARA",
    "  FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I",
    "  JOIN TALVO_FIN.V_TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO",
    "  LEFT JOIN TALVO_FIN.INDICE X ON X.CODIGO_INDICE = T.CODIGO_INDICE",
    " WHERE I.SEQUENCIAL_CONVERSAO = :sequencial_conversao"};

}

void TF_Titulo_Receber_Novo_Detalhe::CriaHistorico()
{
    CriaResumo();
    DBGrid_Baixa = new DBGrid(this, "DBGrid_Baixa", TS_Historico);
    DBGrid_Baixa->Align = AlignMode::Client;
    DBGrid_Baixa->ReadOnly = true;
    DBGrid_Baixa->SetDataSource(&DS_Baixa);
    // Field names are the aliases of the first SELECT in kSqlBaixa; the other branches match by
    // position alone. TIPO_BAIXA, for example, is the fourth column, which Faturas fills with
    // F.CODIGO_TIPO_BAIXA. A new column therefore needs the same position and a compatible type in
    // every branch. DATA_LIQUIDACAO is filled only by the first branch, from the bank movement's
    // date or, without one, the receipt date.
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
    DBGrid_Baixa->OnTitleClick = [this](DBGrid& g, Column& c) { DBGrid1TitleClick(g, c); };
    // Three NOT EXISTS tests hold back the title's own settlement, kind 'BAI'. A title with
    // DATA_BAIXA set and no receipts gives a 'BAI' row; once it has a row in RECEBIMENTO_TITULO,
    // that receipt is listed instead, and the settlement does not appear twice.
    Q_Baixa.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlBaixa);
    Q_Baixa.AfterOpen = [](Dataset& q) {
        for (const char* c : {"VALOR", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_COTACAO"})
            q.FieldByName(c).DisplayFormat = "##,###,##0.00";
    };
}

// Stacks two boxes and prepares the three conversion queries, left closed until AbreConversao. The
// first box covers 4 to 254 and the second starts at 260, so a change to the shared height of 250
// means moving the second one too.
void TF_Titulo_Receber_Novo_Detalhe::CriaConversao()
{
    auto grade = [&](const char* grupo, const char* legenda, const char* nome, DataSource* ds, int topo) {
        auto* g = new GroupBox(this, grupo, TS_Conversao);
        g->Caption = legenda;
        g->Left = 4;
        g->Top = topo;
        g->Width = 860;
        g->Height = 250;
        auto* d = new DBGrid(this, nome, g);
        d->Align = AlignMode::Client;
        d->ReadOnly = true;
        d->SetDataSource(ds);
        d->Footer = {{"VALOR", SummaryKind::Sum, ",0.00", ""}};
        return d;
    };
    DBGrid_Origem = grade("GB_Origem", "Origem", "DBGrid_Origem", &DS_Origem, 4);
    DBGrid_Origem->Columns = {{"CODIGO_EMPRESA", "Empresa", 60},       {"SEQUENCIAL_TITULO_ORIGEM", "Chave", 80},
                              {"DESCRICAO_INDICE", "Índice", 120},     {"CODIGO_ESPECIE", "Espécie", 60},
                              {"NUMERO_TITULO", "Número Título", 120}, {"DATA_VENCIMENTO", "Vencimento", 90},
                              {"VALOR", "Valor", 100}};
    // CODIGO_EMPRESA_LOCAL, DESCRICAO_INDICE and CODIGO_ESPECIE are not listed by name in
    // kSqlDestino; they have to come from V_TITULO_RECEBER through T.*, so a change to that view
    // can leave these columns without a field.
    DBGrid_Destino = grade("GB_Destino", "Destino", "DBGrid_Destino", &DS_Destino, 260);
    DBGrid_Destino->Columns = {{"CODIGO_EMPRESA_LOCAL", "Local", 50},      {"CODIGO_EMPRESA", "Empresa", 60},
                               {"SEQUENCIAL_TITULO_RECEBER", "Chave", 80}, {"DESCRICAO_INDICE", "Índice", 120},
                               {"CODIGO_ESPECIE", "Espécie", 60},          {"NUMERO_TITULO", "Número Título", 120},
                               {"DATA_VENCIMENTO", "Vencimento", 90},      {"VALOR", "Valor", 100}};
    // DISTINCT matters because a conversion can have several items, and its key would otherwise be
    // returned once per matching item.
    Q_Conversao.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlConversao);
    Q_Origem.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlOrigem);
    Q_Destino.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlDestino);
    Q_Origem.AfterOpen = [this](Dataset& d) { Q_OrigemAfterOpen(d); };
    Q_Destino.AfterOpen = [this](Dataset& d) { Q_DestinoAfterOpen(d); };
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid1TitleClick(DBGrid& Grid, Column& Coluna)
{
    U_TALVO::OrdenaGridColuna(&Grid, Coluna);
}

// Works on the dataset it is given and not on Q_Origem, which is what lets Q_DestinoAfterOpen
// reuse it.
void TF_Titulo_Receber_Novo_Detalhe::Q_OrigemAfterOpen(Dataset& d) { d.FieldByName("VALOR").DisplayFormat = ",0.00"; }

void TF_Titulo_Receber_Novo_Detalhe::Q_DestinoAfterOpen(Dataset& d) { Q_OrigemAfterOpen(d); }

// Key 50 carries the title's conversions to the origin query; the destinations are the last one's.
void TF_Titulo_Receber_Novo_Detalhe::AbreConversao()
{
    Q_Conversao.Close();
    Q_Conversao.ParamByName("p_sequencial_titulo_origem").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
    Q_Conversao.Open();
    // Keys left from the title shown before would bring its origins into this grid, so the list is
    // emptied before it is filled. A title without conversions leaves it empty, and the origin
    // grid then has no rows.
    U_TALVO::LimpaClausulaIn(50);
    // Stays null when the loop finds nothing; the destination query then compares with NULL, which
    // matches no row, and its grid is empty.
    Variant ultima;
    for (Q_Conversao.First(); !Q_Conversao.Eof(); Q_Conversao.Next()) {
        // With conversions 12 and 15 fetched in that order, both go under key 50 and ultima ends
        // as 15. The origin grid then shows the items of 12 and 15, the destination grid those of
        // 15.
        ultima = Variant(Q_Conversao.FieldByName("SEQUENCIAL_CONVERSAO").AsFloat());
        U_TALVO::InsereClausulaIn(50, ultima);
    }
    // The origin query has no parameter and reads key 50 when it is opened, so it must wait until
    // the loop has stored the last key.
    Q_Origem.Close();
    Q_Origem.Open();
    Q_Destino.Close();
    Q_Destino.ParamByName("sequencial_conversao").SetValue(ultima);
    Q_Destino.Open();
}

void TF_Titulo_Receber_Novo_Detalhe::AbreBaixa()
{
    // A closed query takes the new key and reads again on Open. The one value serves every
    // :sequencial in the union, including those inside the NOT EXISTS tests; a null CHAVE matches
    // no row in any branch, and the grid stays empty.
    Q_Baixa.Close();
    Q_Baixa.ParamByName("sequencial").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
    Q_Baixa.Open();
}
