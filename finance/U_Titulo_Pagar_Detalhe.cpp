/*
 * Builds and runs the editing form of one payable title. The title row belongs to the list form:
 * the controls here are bound to the list's data source, so both forms see the same state, while
 * payments, modalities, totals and history come from queries of this form. The constructor lays
 * out the controls and the SQL, FormCreate makes the dialogs, and FormShow loads the data and then
 * applies enabling rules in a fixed order, where a later rule overrides an earlier one. Field
 * exits recompute amounts on the title row. FormClose settles pending changes before
 * RestauraControles prepares the next opening.
 */
#include "finance/U_Titulo_Pagar_Detalhe.h"

#include "finance/U_Painel_Moeda.h"

#include "finance/U_GerarParcelasContasPagar.h"

#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_Banco.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_GerarParcelasContasPagar.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "finance/U_Titulo_Pagar_Detalhe_Custo.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "finance/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/db/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/engine/Format.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <map>
#include <set>
#include <tuple>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::db::engine::DecimalProduct;
using platform::db::engine::DecimalSum;
using platform::text::DateTime;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;

// MostraTitulo and LancaTituloDevolucao dereference this reference right after they create the
// list form, so it has to name a live form by then.
ComponentRef<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;

namespace U_Titulo_Pagar_Detalhe {

// Null and empty both read as 0, so a caller that must tell a missing amount from a zero one has
// to test the field itself.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }
// Null gives an empty string and surrounding blanks are cut, so callers can compare the result
// directly.
std::string Texto(const Variant& v) { return v.IsNull() ? std::string() : platform::text::Trim(v.AsString()); }

// Leaves by exception after the message is closed, so statements that follow a call to it are not
// reached.
void Refusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Copies the row into a plain structure so that ValorLiquidoHoje can do its arithmetic without a
// dataset. Missing amounts become 0, while the three dates stay variants, because a null date
// means that the term does not apply.
Termos TermosDoTitulo(Dataset& Titulo)
{
    auto valor = [&](const char* campo) { return Num(Titulo.FieldByName(campo).AsVariant()); };
    Termos t;
    t.data_baixa = Titulo.FieldByName("DATA_BAIXA").AsVariant();
    t.valor = valor("VALOR");
    t.abatimento = valor("ABATIMENTO");
    t.multa = valor("MULTA");
    t.mora_diaria = valor("MORA_DIARIA");
    t.valor_juros = valor("VALOR_JUROS");
    t.desconto = valor("DESCONTO");
    // Only the percent sign makes the discount a percentage; whatever else the column holds makes
    // it an amount in the title's currency.
    t.desconto_percentual = Titulo.FieldByName("DESC_TIPO_DESCONTO").AsString() == "%";
    t.data_desconto = Titulo.FieldByName("DATA_DESCONTO").AsVariant();
    t.desconto_diario = valor("DESCONTO_DIARIO");
    t.vencimento_original = Titulo.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsVariant();
    t.taxa_boleto = valor("TAXA_BOLETO");
    return t;
}

// Net amount on the given day: value less abatement, plus fine, daily interest and fixed interest,
// less the discounts, plus the boleto fee. For example, 1000.00 due on a Thursday with a fine of
// 20.00 and daily interest of 1.50 gives 1000 + 20 + 5 x 1.50 = 1027.50 on the following Tuesday.
// The sums and products go through the decimal helpers instead of plain double operators.
double ValorLiquidoHoje(const Termos& T, DateTime Hoje)
{
    // A settled title has nothing left to pay, whatever its other terms say.
    if (!T.data_baixa.IsNull())
        return 0;
    // The time of day is cut off so that the date differences below are whole days.
    const DateTime hoje = platform::text::DateOf(Hoje);
    // The abatement comes off here once. A zero or negative abatement is treated as none, so it
    // cannot raise the base.
    const double base = DecimalSum(T.valor, T.abatimento > 0 ? -T.abatimento : 0);
    double multa = 0, mora = 0, diario = 0;
    // Without an original due date there is no fine, no daily interest and no daily discount; the
    // fixed interest and the dated discount further down still apply.
    if (!T.vencimento_original.IsNull()) {
        const DateTime vencimento = platform::text::DateOf(T.vencimento_original.AsDateTime());
        DateTime referencia = vencimento;
        // Days count from 1 for Sunday to 7 for Saturday. When today is a Monday, a Saturday due
        // date is read two days later and a Sunday one a day later, so paying on the Monday right
        // after the weekend is not late. On the Tuesday the reference is the real due date again:
        // a title due on Saturday the 6th then counts three days on the 9th.
        if (platform::text::DayOfWeek(hoje) == 2 && platform::text::DayOfWeek(vencimento) == 7)
            referencia = vencimento + 2;
        else if (platform::text::DayOfWeek(hoje) == 2 && platform::text::DayOfWeek(vencimento) == 1)
            referencia = vencimento + 1;
        // The fine is a flat amount, charged once from the day after the reference date; the
        // reference day itself is still in time.
        if (hoje > referencia && T.multa > 0)
            multa = T.multa;
        // Charged for the days past the reference date, so a Monday that was moved over the
        // weekend also counts fewer days.
        if (hoje > referencia && T.mora_diaria > 0)
            mora = DecimalProduct(hoje - referencia, T.mora_diaria);
        // The daily discount rewards early payment and counts from the real due date, not the
        // weekend one. Paying 10 days early at 0.50 a day takes off 5.00.
        if (vencimento > hoje && T.desconto_diario > 0)
            diario = DecimalProduct(T.desconto_diario, vencimento - hoje);
    }
    // Fixed interest does not depend on any date: it is added even before the title falls due.
    // DBEdit12Exit keeps it from standing together with daily interest while the title is edited.
    const double juros = T.valor_juros > 0 ? T.valor_juros : 0;
    double desconto = 0;
    // The limit day itself still earns the discount. A percentage is taken on the full value, not
    // on the value less abatement: 5 percent of 1000.00 is 50.00 even with an abatement of 100.00.
    if (!T.data_desconto.IsNull() && platform::text::DateOf(T.data_desconto.AsDateTime()) >= hoje && T.desconto > 0)
        desconto = T.desconto_percentual ? platform::text::PercentOf(T.valor, T.desconto) : T.desconto;
    const double soma = DecimalSum(DecimalSum(DecimalSum(base, multa), mora), juros);
    double liquido;
    // Without an abatement both discounts come off; with one, a single discount counts and the
    // dated one wins over the daily one. With value 1000, discount 50 and daily discount 5 the
    // result is 945 without abatement, and 1000 - 100 - 50 = 850 with an abatement of 100.
    if (T.abatimento <= 0)
        liquido = DecimalSum(DecimalSum(soma, -desconto), -diario);
    else
        liquido = DecimalSum(soma, desconto > 0 ? -desconto : -diario);
    // The boleto fee is added last, so no discount reduces it.
    return DecimalSum(liquido, T.taxa_boleto);
}

// The order is part of the contract: RG_OrigemClick decides by item position, and positions 0, 1
// and 2 must stay M, T and A. The letter is what goes into the title's ORIGEM column.
std::vector<Origem> Origens(bool Academico)
{
    std::vector<Origem> origens = {{"Notas de Entradas", 'M'}, {"Contratos", 'T'},      {"Adiantamento", 'A'},
                                   {"Outras Despesas", 'D'},   {"Previsões", 'P'},      {"Conversão", 'O'},
                                   {"Folha Pagamento", 'L'}};
    // Inserting at position 5 puts the extra origin just before the conversion item, so the first
    // five positions are the same in both configurations and only the last two items move.
    if (Academico)
        origens.insert(origens.begin() + 5, Origem{"Acadêmico", 'C'});
    return origens;
}

void Posiciona(Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

}

using namespace U_Titulo_Pagar_Detalhe;

namespace {

// Shared by the label's construction, by LayoutResumo, which appends the currency symbol, and by
// RestauraControles, which puts the bare text back.
constexpr const char* kMoedaNacional = "Moeda Nacional";

// The percentage in the column of the title's value.
double PercentualDoValorPagar(Query& Titulo, const char* Coluna)
{
    // With a value of 1000.00 and 2 in the column the result is 20.00. A null on either side
    // counts as 0, so the result is then 0.
    return platform::text::PercentOf(Num(Titulo.FieldByName("VALOR").AsVariant()),
                                     Num(Titulo.FieldByName(Coluna).AsVariant()));
}

// A setting that is null reads as an empty text, so a comparison such as the one with METODO_C
// just fails and the default behaviour follows.
std::string Config(const char* coluna)
{
    const Variant v = U_TALVO::LeConfiguracao(coluna);
    return v.IsNull() ? std::string() : v.AsString();
}

// Columns the modality query reads as the row's value, else the supplier's, else the entity account's.
const std::pair<const char*, const char*> kColunasComOrigem[] = {
    {"CODIGO_BANCO_FORNECEDOR", "NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, E.CODIGO_BANCO))"},
    {"CODIGO_AGENCIA_FORNECEDOR", "NVL(TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR), NVL(F.CODIGO_AGENCIA, E.AGENCIA))"},
    {"DIGITO_AGENCIA_FORNECEDOR", "NVL(M.DIGITO_AGENCIA_FORNECEDOR, NVL(F.DIGITO_AGENCIA, E.DIGITO_AGENCIA))"},
    {"CONTA_CORRENTE_FORNECEDOR", "NVL(TO_CHAR(M.CONTA_CORRENTE_FORNECEDOR), NVL(F.CONTA_CORRENTE_FORNECEDOR, E.CONTA))"},
    {"DIGITO_CONTA_FORNECEDOR", "NVL(M.DIGITO_CONTA_FORNECEDOR, NVL(F.DIGITO_CONTA_CORRENTE, E.DIGITO_CONTA))"},
    {"TIPO_PESSOA_FAVORECIDO", "NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)"},
    {"TIPO_CHAVE", "NVL(M.TIPO_CHAVE, F.TIPO_CHAVE)"},
    {"CHAVE_PIX", "NVL(M.CHAVE_PIX, F.CHAVE_PIX)"},
};

// Builds the select list from two sources: the columns with a fallback expression, given their
// plain names as aliases, and the remaining modality columns taken straight from the row. The
// update statements bind the same names, so a row that is saved can store a bank or key value that
// was so far only inherited from the supplier or the entity's account.
void MontaConsultaModalidade(Query& q)
{
    auto& sql = q.SQL();
    sql.Add("SELECT /*PRG #4044*/");
    std::set<std::string> comOrigem;
    // The names are collected while their expressions are added, so that the next loop can leave
    // them out; otherwise the result would carry the same column name twice.
    for (const auto& [coluna, expressao] : kColunasComOrigem) {
        sql.Add("       " + std::string(expressao) + " " + coluna + ",");
        comOrigem.insert(coluna);
    }
    for (const auto& coluna : U_Titulo_Pagar_Detalhe_Modalidade::ColunasModalidade())
        if (!comOrigem.count(coluna))
            sql.Add("       M." + coluna + ",");
    // The title's totals, the same on every row: all rows, and those the bank paid or rejected.
    sql.Add("       (SELECT NVL(SUM(T2.VALOR), 0) FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE T2");
    // The subquery is tied to the title and not to the row, so reading the total from one row of
    // the result is enough.
    sql.Add("         WHERE T2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR) VALOR_TOTAL_LANCADO,");
    // The loop writes the same subquery twice, for return codes O and R. The inner join means that
    // a modality without an electronic payment item adds to neither total, though it does count in
    // VALOR_TOTAL_LANCADO.
    for (const auto& [retorno, coluna] : {std::pair{"O", "VALOR_TOTAL_LIQUIDADO"}, {"R", "VALOR_TOTAL_REJEITADO"}}) {
        sql.Add("       (SELECT NVL(SUM(T2.VALOR), 0) FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE T2");
        sql.Add("          JOIN TALVO_FIN.ITEM_PAGAMENTO_ELETRONICO I2 ON I2.ID_TITULO_PAGAR_MODALIDADE = T2.ID_TITULO_PAGAR_MODALIDADE");
        sql.Add("         WHERE T2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR AND I2.RETORNO = '" + std::string(retorno) +
                "') " + coluna + ",");
    }
    sql.Add("       BC.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,");
    sql.Add("       P.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,");
    // The boleto's typed line is cut into four blocks of 12 characters, starting at positions 1,
    // 13, 25 and 37, 48 characters in all. If the stored line is shorter, the blocks beyond its
    // end come back null.
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,");
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,");
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,");
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4");
    sql.Add("  FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE M");
    sql.Add("  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR");
    sql.Add("  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR");
    // The lowest id among the entity's active accounts picks one account at most, which keeps the
    // join from repeating the modality row when the entity has several. The outer join keeps
    // modalities whose supplier has no active account.
    sql.Add("  LEFT JOIN TALVO_FIN.CONTA_CORRENTE_ENTIDADE E ON E.ID_CONTA_CORRENTE_ENTIDADE =");
    sql.Add("       (SELECT MIN(E2.ID_CONTA_CORRENTE_ENTIDADE) FROM TALVO_FIN.CONTA_CORRENTE_ENTIDADE E2");
    sql.Add("         WHERE E2.ID_ENTIDADE = F.ID_ENTIDADE AND E2.ATIVA = 1)");
    // This join repeats the bank fallback of kColunasComOrigem. Both have to change together, or
    // the bank name shown would belong to another bank than the code beside it.
    sql.Add("  LEFT JOIN TALVO_FIN.BANCO BC ON BC.CODIGO_BANCO = NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, E.CODIGO_BANCO))");
    sql.Add("  LEFT JOIN TALVO_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE");
    sql.Add("  LEFT JOIN TALVO_RH.PARAMETRO_PAGAMENTO_INSS P ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS");
    sql.Add(" WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
    sql.Add(" ORDER BY M.ID_TITULO_PAGAR_MODALIDADE");
}

// Insert and update are both generated from the column list that the select uses, so a column
// added to that list reaches the three statements at once. The parameters take the names of the
// columns.
void MontaAtualizacaoModalidade(platform::db::UpdateSQL& update)
{
    const auto& colunas = U_Titulo_Pagar_Detalhe_Modalidade::ColunasModalidade();
    std::string lista, valores, atribuicoes;
    for (const auto& coluna : colunas) {
        // The separator goes before each element except the first. For the columns
        // ID_TITULO_PAGAR_MODALIDADE and VALOR the value list becomes
        // ":ID_TITULO_PAGAR_MODALIDADE, :VALOR"; the colon is part of the separator text.
        lista += (lista.empty() ? "" : ", ") + coluna;
        valores += (valores.empty() ? ":" : ", :") + coluna;
        // The key stays out of the SET list, because the row is found by it.
        if (coluna != "ID_TITULO_PAGAR_MODALIDADE")
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + coluna + " = :" + coluna;
    }
    update.InsertSQL.Add("INSERT /*PRG #4044*/ INTO TALVO_FIN.TITULO_PAGAR_MODALIDADE (" + lista + ")");
    update.InsertSQL.Add("VALUES (" + valores + ")");
    update.ModifySQL.Add("UPDATE /*PRG #4044*/ TALVO_FIN.TITULO_PAGAR_MODALIDADE SET " + atribuicoes);
    // The OLD_ parameter stands for the key as it was before the edit, so the statement still
    // finds the stored row.
    update.ModifySQL.Add(" WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
    update.DeleteSQL.Add("DELETE /*PRG #4044*/ FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE");
    update.DeleteSQL.Add(" WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
}

// The payment history: title payments (the marker closes their condition), invoice payments,
// pending invoice payments, reversed movements and their reversals.
const std::vector<std::string> kSqlBaixa = {
    "SELECT /*PRG #4044*/ X.*,",
    "       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL",
    "            THEN (T.VALOR - ROUND(TALVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE,",
    "                  T.CODIGO_INDICE), 2)) * TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)",
    "            ELSE TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) END VALOR_ABERTO,",
    "       SUM(CASE WHEN X.SITUACAO = 'Aprovado' THEN X.VALOR_LIQUIDO ELSE 0 END) OVER () VALOR_LIQUIDADO",
    "  FROM (",
    "SELECT 'P' TIPO, P.DATA, P.DATA_CRIACAO, P.USUARIO, 'Aprovado' SITUACAO, 0 ESTORNO,",
    "       '(' || NVL(MB.ESPECIE, '0') || ') ' || NVL(MB.DOCUMENTO, '0') DOCUMENTO, P.CODIGO_TIPO_BAIXA,",
    "       NVL(CC.CODIGO_BANCO, 0) CODIGO_BANCO, NVL(AG.CODIGO_AGENCIA, '0') CODIGO_AGENCIA, NVL(CC.NUMERO_CONTA, '0') NUMERO_CONTA,",
    "       NVL(P.ACRESCIMO1, 0) + NVL(P.ACRESCIMO2, 0) ACRESCIMOS, NVL(P.DESCONTO1, 0) + NVL(P.DESCONTO2, 0) DESCONTOS,",
    "       P.VALOR_LIQUIDO, P.VALOR_BRUTO, TP.DESCONTO_DIARIO, DECODE(MB.SITUACAO, 'C', '*') CONCILIADO,",
    "       I.CIFRA, NVL(P.VALOR_COTACAO, 0) VALOR_COTACAO, P.OBSERVACAO, 'Pagar' DESCRICAO_ORIGEM_LANCAMENTO",
    "  FROM TALVO_FIN.PAGAMENTO_TITULO P",
    "  JOIN TALVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE",
    "  LEFT JOIN TALVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO",
    " WHERE P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL /*FILTRO*/",
    "UNION ALL",
    "SELECT 'F', PF.DATA, PF.DATA_CRIACAO, PF.USUARIO, 'Aprovado', 0,",
    "       NVL((SELECT MAX('(DEV-NF: ' || ND.NUMERO_NOTA_DEVOLUCAO || ')') FROM TALVO_MAT.NOTA_DEVOLUCAO_ABATIMENTO NA",
    "              JOIN TALVO_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_DEVOLUCAO = NA.SEQUENCIAL_NOTA_DEVOLUCAO",
    "             WHERE NA.ID_PAGAMENTO_FATURA = PF.ID_PAGAMENTO_FATURA),",
    "           '(' || ET.CODIGO_ESPECIE || ') ' || TP.NUMERO_TITULO), PF.CODIGO_TIPO_BAIXA, 0, '0', '0',",
    "       NVL(PF.ACRESCIMO1, 0) + NVL(PF.ACRESCIMO2, 0), NVL(PF.DESCONTO1, 0) + NVL(PF.DESCONTO2, 0),",
    "       PF.VALOR_LIQUIDO, PF.VALOR_BRUTO, TP.DESCONTO_DIARIO, NULL,",
    "       CASE WHEN TP.CODIGO_INDICE = CFG2.MOEDA_ESTRANGEIRA1 THEN I.CIFRA ELSE INAC.CIFRA END, 0, PF.OBSERVACAO,",
    "       CASE WHEN PF.ORIGEM_LANCAMENTO = 'LTR' THEN 'Receber' ELSE 'Pagar' END",
    "  FROM TALVO_FIN.PAGAMENTO_FATURA PF",
    "  JOIN TALVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = TP.SEQUENCIAL_ESPECIE_TITULO",
    "  LEFT JOIN TALVO.CONFIG_TALVO CFG2 ON 1 = 1",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = TP.CODIGO_INDICE",
    "  LEFT JOIN TALVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG2.MOEDA_NACIONAL",
    " WHERE PF.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL",
    "UNION ALL",
    "SELECT 'W', W.DATA, W.DATA_CRIACAO, W.USUARIO, 'Aguardando Aprovação', 0,",
    "       '(' || ET.CODIGO_ESPECIE || ') ' || TP.NUMERO_TITULO, W.CODIGO_TIPO_BAIXA, 0, '0', '0',",
    "       NVL(W.ACRESCIMO1, 0) + NVL(W.ACRESCIMO2, 0), NVL(W.DESCONTO1, 0) + NVL(W.DESCONTO2, 0),",
    "       W.VALOR_LIQUIDO, W.VALOR_BRUTO, TP.DESCONTO_DIARIO, NULL,",
    "       CASE WHEN TP.CODIGO_INDICE = CFG2.MOEDA_ESTRANGEIRA1 THEN I.CIFRA ELSE INAC.CIFRA END, 0, W.OBSERVACAO, 'Pagar'",
    "  FROM TALVO_GER.PAGAMENTO_FATURA_WF W",
    "  JOIN TALVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = W.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = TP.SEQUENCIAL_ESPECIE_TITULO",
    "  LEFT JOIN TALVO.CONFIG_TALVO CFG2 ON 1 = 1",
    "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = TP.CODIGO_INDICE",
    "  LEFT JOIN TALVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG2.MOEDA_NACIONAL",
    " WHERE W.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL AND W.SITUACAO = 'P'",
    "UNION ALL",
    "SELECT 'E', MB.DATA, MB.DATA_CRIACAO, MB.USUARIO_CRIACAO, 'Aprovado', 0,",
    "       '(' || MB.ESPECIE || ') ' || MB.DOCUMENTO, EPT.CODIGO_TIPO_BAIXA, 0, '0', '0', 0, 0,",
    "       EPT.VALOR_LIQUIDO, EPT.VALOR_BRUTO, TP.DESCONTO_DIARIO, DECODE(MB.SITUACAO, 'C', '*'), NULL, 0, NULL, 'Pagar'",
    "  FROM TALVO_FIN.ESTORNO_PAGAMENTO_TITULO EPT",
    "  JOIN TALVO_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO",
    "  JOIN TALVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_ESTORNADO",
    " WHERE EPT.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL",
    "UNION ALL",
    "SELECT 'R', EP.DATA, EP.DATA_CRIACAO, EP.USUARIO_CRIACAO, 'Aprovado', 1,",
    "       '(' || MB.ESPECIE || ') ' || MB.DOCUMENTO, EPT.CODIGO_TIPO_BAIXA, 0, '0', '0', 0, 0,",
    "       EPT.VALOR_LIQUIDO, EPT.VALOR_BRUTO, TP.DESCONTO_DIARIO, DECODE(MB.SITUACAO, 'C', '*'), NULL, 0, NULL, 'Pagar'",
    "  FROM TALVO_FIN.ESTORNO_PAGAMENTO_TITULO EPT",
    "  JOIN TALVO_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO",
    "  JOIN TALVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_GERADO",
    " WHERE EPT.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL",
    "       ) X",
    "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL",
    "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
    " ORDER BY X.DATA, X.DATA_CRIACAO"};

}

// The list is bound before anything else because the controls connect to its data source.
// PageControl1 has to exist before the methods that add pages to it, and their order gives the
// order of the tabs. The queries are set up after the controls, and data is loaded only in
// FormShow.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(Component* AOwner, TF_Titulo_Pagar& ALista)
    : TF_DetailGrid2(AOwner, "F_Titulo_Pagar_Detalhe"), Lista(ALista)
{
    Caption = "Título Pagar Detalhe";
    Width = 900;
    Height = 620;
    // The form has no title dataset of its own: it edits the list's current row, so a post or
    // cancel here acts directly on the list's query.
    MainTable = &Lista.Q_TituloPagar;
    b_parcela = CriaBotaoBarra(*this, ToolBar1, "b_parcela", "G&erar Parcelas", "Gera as parcelas do Título", 110);
    CriaCabecalho();
    PageControl1 = new PageControl(this, "PageControl1", this);
    PageControl1->Align = AlignMode::Client;
    PageControl1->OnChange = [this](Component* s) { PageControl1Change(s); };
    CriaDocumento();
    CriaDistribuicao();
    CriaFavorecido();
    CriaModalidade();
    CriaHistoricoPagamento();
    CriaCancelamentoPagFor();
    CriaOcorrencias();
    CriaAnexos();
    CriaNotaEntrada();
    CriaConversao();
    CriaTitulosAdiantamento();
    CriaHistoricoCancelamento();
    CriaHistoricoAprovacao();
    MontaConsultas();
    // A first choice; FormShow replaces it with the first header field that is enabled for the
    // title being opened.
    FirstTabField = RG_Origem;
    b_parcela->OnClick = [this](Component* s) { b_parcelaClick(s); };
    OnDestroy = [this](Component* s) { FormDestroy(s); };
}

// The components are freed in this destructor body, while the members that their event handlers
// refer to still exist. By the time the base destructor ran, those members would already be
// destroyed.
TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() { DestroyComponents(); }

// The dialogs belong to the application and take a free name: several payable lists may be open.
void TF_Titulo_Pagar_Detalhe::FormCreate(Component* Sender)
{
    // The base class goes first; the dialogs created below receive this form and can rely on its
    // base part being ready.
    TF_DetailGrid2::FormCreate(Sender);
    nao_gravou = false;
    // The form keeps its own reference and also publishes the dialog in the unit's global. With
    // several forms open the global names the latest dialog, which is why FormDestroy works from
    // the members.
    F_Custo = Create<TF_Titulo_Pagar_Detalhe_Custo>(&App(), *this);
    F_Titulo_Pagar_Detalhe_Custo = F_Custo.get();
    GerarParcelas = Create<TF_GerarParcelasContasPagar>(&App(), App().FreeName("F_GerarParcelasContasPagar"));
    F_GerarParcelasContasPagar = GerarParcelas.get();
    F_Ocorrencia = Create<TF_Titulo_Pagar_Detalhe_Ocorrencia>(&App(), *this);
    F_Titulo_Pagar_Detalhe_Ocorrencia = F_Ocorrencia.get();
    F_Anexos = Create<TF_Titulo_Pagar_Detalhe_Anexos>(&App(), *this);
    F_Titulo_Pagar_Detalhe_Anexos = F_Anexos.get();
    // The attachments dialog works on this form's own attachment query and reports each commit
    // back through the callback, with a flag that tells a deletion apart.
    F_Anexos->MainTable = &Q_TituloPagarAnexos;
    F_Anexos->OnCommit = [this](bool Exclusao) { Q_TituloPagarAnexosAfterPost(Exclusao); };
    // Unlike the dialogs above, the modality dialog is owned by this form and not by the
    // application, and it shares the form's modality data source.
    Modalidade = Create<TF_Titulo_Pagar_Detalhe_Modalidade>(this, *this, DS_Titulo_Modalidade);
    F_Titulo_Pagar_Detalhe_Modalidade = Modalidade.get();
    // The origin items must be filled before the next call, which looks the advance item up by its
    // letter and would find nothing in an empty list.
    MontaOrigens();
    HabilitaOrigem('A', AdiantamentoFornecedorDetalhe);
}

namespace {

// The form's own dialog, when it still exists; the unit's global only when it names that one.
template <class T> void LiberaDialogo(platform::ui::ComponentRef<T>& Membro, platform::ui::ComponentRef<T>& Global)
{
    T* dialogo = Membro.get();
    // The dialog may already be gone, for instance freed with its owner; then there is nothing
    // left to release.
    if (!dialogo)
        return;
    // Another open form may have put its own dialog in the global meanwhile, and that one must
    // stay reachable.
    if (Global.get() == dialogo)
        Global = nullptr;
    // Both references are dropped before the dialog is freed, so code that runs during its
    // destruction cannot reach it through them.
    Membro = nullptr;
    dialogo->Free();
}

}

// Each pair is the form's own reference and the unit's global. The member decides what is freed,
// so closing one payable form leaves the dialogs of another alone.
void TF_Titulo_Pagar_Detalhe::FormDestroy(Component*)
{
    LiberaDialogo(F_Custo, F_Titulo_Pagar_Detalhe_Custo);
    LiberaDialogo(Modalidade, F_Titulo_Pagar_Detalhe_Modalidade);
    LiberaDialogo(GerarParcelas, F_GerarParcelasContasPagar);
    LiberaDialogo(F_Ocorrencia, F_Titulo_Pagar_Detalhe_Ocorrencia);
    LiberaDialogo(F_Anexos, F_Titulo_Pagar_Detalhe_Anexos);
}

// The title is the list's query, so its state, its edits and its cancel are shared with the list.
Query& TF_Titulo_Pagar_Detalhe::Titulo() { return Lista.Q_TituloPagar; }
// The same row as Titulo, offered under the general dataset type.
Dataset& TF_Titulo_Pagar_Detalhe::TituloAtual() { return Lista.Q_TituloPagar; }
int TF_Titulo_Pagar_Detalhe::utiliza_devolucao() const { return Lista.utiliza_devolucao; }
bool TF_Titulo_Pagar_Detalhe::Editando() { return Titulo().State() == DatasetState::Edit; }
bool TF_Titulo_Pagar_Detalhe::Inserindo() { return Titulo().State() == DatasetState::Insert; }
// Guards the writes to the title throughout the form. Field exits also fire while a title is only
// being shown, and a field assignment then would either fail or mark an untouched title as
// changed.
bool TF_Titulo_Pagar_Detalhe::EditandoOuInserindo() { return Editando() || Inserindo(); }

// Ignores a null, hidden or disabled control, so callers can ask for the focus without first
// checking which rules have locked the field.
void TF_Titulo_Pagar_Detalhe::Foca(Control* Controle)
{
    if (Controle && Controle->Showing() && Controle->CanFocus())
        Controle->SetFocus();
}

// Builds the header panel with small local factories, one per kind of control, each binding to the
// list's data source. The fields that pair a code with a search button are then wired in one loop
// from a table.
void TF_Titulo_Pagar_Detalhe::CriaCabecalho()
{
    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Align = AlignMode::Top;
    Panel1->Height = 150;
    auto rotulo = [&](const std::string& nome, const char* legenda, int l, int t) {
        auto* r = new Label(this, nome, Panel1);
        r->Caption = legenda;
        Posiciona(r, l, t, 90, 13);
        return r;
    };
    auto campo = [&](const char* nome, const char* coluna, int l, int t, int w) {
        auto* e = new DBEdit(this, nome, Panel1);
        e->SetDataSource(&Lista.DS_TituloPagar);
        e->SetDataField(coluna);
        Posiciona(e, l, t, w, 21);
        return e;
    };
    auto texto = [&](const char* nome, const char* coluna, int l, int t, int w) {
        auto* d = new DBText(this, nome, Panel1);
        d->SetDataSource(&Lista.DS_TituloPagar);
        d->SetDataField(coluna);
        Posiciona(d, l, t, w, 13);
        return d;
    };
    auto busca = [&](const char* nome, int l, int t) {
        auto* b = new SpeedButton(this, nome, Panel1);
        b->Caption = "...";
        Posiciona(b, l, t, 22, 21);
        return b;
    };
    rotulo("lblChave", "Chave", 8, 8);
    dbtChave = texto("dbtChave", "SEQUENCIAL_TITULO_PAGAR", 100, 8, 90);
    rotulo("lblEmpresa", "Empresa", 8, 32);
    DBEdit20 = campo("DBEdit20", "CODIGO_EMPRESA", 100, 30, 50);
    b_Empresa = busca("b_Empresa", 152, 30);
    dbtEmpresa = texto("dbtEmpresa", "RAZAO_SOCIAL_EMPRESA", 178, 34, 220);
    rotulo("lblLocal", "Local", 8, 56);
    DBEdit13 = campo("DBEdit13", "CODIGO_EMPRESA_LOCAL", 100, 54, 50);
    B_Local = busca("B_Local", 152, 54);
    dbtLocal = texto("dbtLocal", "RAZAO_SOCIAL_LOCAL", 178, 58, 220);
    rotulo("lblEspecie", "Espécie", 8, 80);
    DBEdit15 = campo("DBEdit15", "CODIGO_ESPECIE", 100, 78, 50);
    B_Especie = busca("B_Especie", 152, 78);
    dbtEspecie = texto("dbtEspecie", "DESCRICAO_ESPECIE_TITULO", 178, 82, 220);
    rotulo("lblNumero", "Número", 8, 104);
    DBEdit1 = campo("DBEdit1", "NUMERO_TITULO", 100, 102, 120);
    rotulo("lblFornecedor", "Fornecedor", 8, 128);
    DBEdit2 = campo("DBEdit2", "CODIGO_FORNECEDOR", 100, 126, 70);
    b_Fornecedor = busca("b_Fornecedor", 172, 126);
    dbtFornecedor = texto("dbtFornecedor", "RAZAO_SOCIAL_FORNECEDOR", 198, 130, 240);
    dbtCnpjFornecedor = texto("dbtCnpjFornecedor", "CGC_FORNECEDOR", 440, 130, 120);
    Label40 = rotulo("Label40", "Contrato", 410, 8);
    DBEdit18 = campo("DBEdit18", "ID_CONTRATO", 470, 6, 70);
    B_Contrato = busca("B_Contrato", 542, 6);
    lblDocumento = rotulo("lblDocumento", "Documento", 565, 104);
    dbdtDocumento = campo("dbdtDocumento", "DOCUMENTO", 622, 100, 70);
    b_Matricula = busca("b_Matricula", 698, 99);
    Label32 = rotulo("Label32", "Emissão", 410, 104);
    pnlOrdemVenda = new GroupBox(this, "pnlOrdemVenda", Panel1);
    pnlOrdemVenda->Caption = "Ordem de Venda";
    Posiciona(pnlOrdemVenda, 410, 28, 185, 70);
    edtOrdemExp = new DBEdit(this, "edtOrdemExp", pnlOrdemVenda);
    edtOrdemExp->SetDataSource(&Lista.DS_TituloPagar);
    edtOrdemExp->SetDataField("ID_ORDEM_VENDA");
    Posiciona(edtOrdemExp, 8, 16, 80, 21);
    btnOrdemVenda = new SpeedButton(this, "btnOrdemVenda", pnlOrdemVenda);
    btnOrdemVenda->Caption = "...";
    Posiciona(btnOrdemVenda, 90, 16, 22, 21);
    lblOrdemVenda = new Label(this, "lblOrdemVenda", pnlOrdemVenda);
    Posiciona(lblOrdemVenda, 8, 44, 170, 13);
    RG_Origem = new DBRadioGroup(this, "RG_Origem", Panel1);
    RG_Origem->Caption = "Origem";
    RG_Origem->SetDataSource(&Lista.DS_TituloPagar);
    RG_Origem->SetDataField("ORIGEM");
    RG_Origem->Columns = 2;
    Posiciona(RG_Origem, 600, 4, 280, 92);
    // The group has no items at this point; MontaOrigens fills them from FormCreate, because the
    // list depends on the configuration.
    RG_Origem->OnClick = [this](Component* s) { RG_OrigemClick(s); };
    RG_Origem->OnEnter = [this](Component* s) { RG_OrigemEnter(s); };
    using F = TF_Titulo_Pagar_Detalhe;
    // One row per searchable code: the edit, its search button, and the three methods for leaving
    // the edit, clicking the button and pressing a key. A new code of this kind needs just one
    // more row.
    struct Saida {
        DBEdit* edit;
        SpeedButton* botao;
        void (F::*saida)(Component*);
        void (F::*clique)(Component*);
        void (F::*tecla)(Component*, int&, ShiftState);
    };
    const Saida saidas[] = {
        {DBEdit20, b_Empresa, &F::DBEdit20Exit, &F::b_EmpresaClick, &F::DBEdit20KeyDown},
        {DBEdit13, B_Local, &F::DBEdit13Exit, &F::B_LocalClick, &F::DBEdit13KeyDown},
        {DBEdit15, B_Especie, &F::DBEdit15Exit, &F::B_EspecieClick, &F::DBEdit15KeyDown},
        {DBEdit2, b_Fornecedor, &F::DBEdit2Exit, &F::b_FornecedorClick, &F::DBEdit2KeyDown},
    };
    for (const Saida& s : saidas) {
        // The method pointer is copied into the handler. The table is a local variable and no
        // longer exists when the event fires, so a reference to its row would dangle.
        s.edit->OnExit = [this, f = s.saida](Component* c) { (this->*f)(c); };
        s.botao->OnClick = [this, f = s.clique](Component* c) { (this->*f)(c); };
        s.edit->OnKeyDown = [this, f = s.tecla](Component* c, int& Key, ShiftState Shift) { (this->*f)(c, Key, Shift); };
    }
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
}

// Builds the main page. Captions stand at the given position and their edits 112 pixels to the
// right, so one pair of coordinates places both.
void TF_Titulo_Pagar_Detalhe::CriaDocumento()
{
    TabSheet1 = new TabSheet(this, "TabSheet1", PageControl1);
    TabSheet1->Caption = "Documento";
    auto rotulo = [&](const std::string& nome, const char* legenda, int l, int t) {
        auto* r = new Label(this, nome, TabSheet1);
        r->Caption = legenda;
        Posiciona(r, l, t + 3, 110, 13);
        return r;
    };
    // The caption is named after its edit with the prefix lbl_, which lets other code find it by
    // name. A null exit method leaves the edit without an exit handler.
    auto campo = [&](const char* nome, const char* legenda, const char* coluna, int l, int t, int w,
                     void (TF_Titulo_Pagar_Detalhe::*saida)(Component*)) {
        rotulo(std::string("lbl_") + nome, legenda, l, t);
        auto* e = new DBEdit(this, nome, TabSheet1);
        e->SetDataSource(&Lista.DS_TituloPagar);
        e->SetDataField(coluna);
        Posiciona(e, l + 112, t, w, 21);
        if (saida)
            e->OnExit = [this, saida](Component* s) { (this->*saida)(s); };
        return e;
    };
    using F = TF_Titulo_Pagar_Detalhe;
    DBDateEdit1 = campo("DBDateEdit1", "Emissão", "DATA_EMISSAO", 8, 8, 90, nullptr);
    // The factory returns the edit and not its caption, so the caption is fetched by name. It is
    // kept because FormShow changes its text with the calculation method.
    lblEmissao = static_cast<Label*>(FindComponent("lbl_DBDateEdit1"));
    DBDateEdit2 = campo("DBDateEdit2", "Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", 8, 34, 90, &F::DBDateEdit2Exit);
    DBDateEdit3 = campo("DBDateEdit3", "Vencimento", "DATA_VENCIMENTO", 8, 60, 90, &F::DBDateEdit3Exit);
    DBEdit4 = campo("DBEdit4", "Moeda", "CODIGO_INDICE", 8, 86, 50, &F::DBEdit4Exit);
    b_indice = new SpeedButton(this, "b_indice", TabSheet1);
    b_indice->Caption = "...";
    // The currency edit starts at 8 + 112 = 120 and is 50 wide, so a button at 172 stands two
    // pixels to its right.
    Posiciona(b_indice, 172, 86, 22, 21);
    b_indice->OnClick = [this](Component* s) { b_indiceClick(s); };
    DBEdit4->OnKeyDown = [this](Component* c, int& Key, ShiftState Shift) { DBEdit4KeyDown(c, Key, Shift); };
    dbtIndice = new DBText(this, "dbtIndice", TabSheet1);
    dbtIndice->SetDataSource(&Lista.DS_TituloPagar);
    dbtIndice->SetDataField("DESCRICAO_INDICE");
    Posiciona(dbtIndice, 198, 90, 140, 13);
    DBEdit7 = campo("DBEdit7", "Valor", "VALOR", 8, 112, 100, &F::DBEdit7Exit);
    DBEdit8 = campo("DBEdit8", "Multa", "MULTA", 8, 138, 80, &F::DBEdit8Exit);
    dbMultaPerc = campo("dbMultaPerc", "%", "JUROS_MULTA", 220, 138, 50, &F::dbMultaPercExit);
    DBEdit9 = campo("DBEdit9", "Mora Diária", "MORA_DIARIA", 8, 164, 80, &F::DBEdit9Exit);
    dbMoraPerc = campo("dbMoraPerc", "%", "JUROS_MORA", 220, 164, 50, &F::dbMoraPercExit);
    DBEdit12 = campo("DBEdit12", "Valor Juros", "VALOR_JUROS", 8, 190, 80, &F::DBEdit12Exit);
    DBEdit14 = campo("DBEdit14", "Despesas", "DESPESAS", 8, 216, 80, nullptr);
    dbcDesconto = campo("dbcDesconto", "Desconto", "DESCONTO", 400, 8, 80, &F::dbcDescontoExit);
    DBComboBox1 = new DBComboBox(this, "DBComboBox1", TabSheet1);
    DBComboBox1->SetDataSource(&Lista.DS_TituloPagar);
    DBComboBox1->SetDataField("DESC_TIPO_DESCONTO");
    DBComboBox1->Style = ComboStyle::DropDownList;
    // The stored sign selects the calculation: TermosDoTitulo compares it with the percent sign
    // and takes the other choice as an amount.
    DBComboBox1->Items = {"%", "$"};
    Posiciona(DBComboBox1, 596, 8, 40, 21);
    DBComboBox1->OnExit = [this](Component* s) { DBComboBox1Exit(s); };
    DBDateEdit4 = campo("DBDateEdit4", "Até", "DATA_DESCONTO", 400, 34, 90, &F::DBEdit8Exit);
    DBEdit16 = campo("DBEdit16", "Desconto Diário", "DESCONTO_DIARIO", 400, 60, 80, &F::DBEdit16Exit);
    DBEdit10 = campo("DBEdit10", "Banco Portador", "CODIGO_BANCO", 400, 86, 50, &F::DBEdit10Exit);
    b_Banco = new SpeedButton(this, "b_Banco", TabSheet1);
    b_Banco->Caption = "...";
    Posiciona(b_Banco, 564, 86, 22, 21);
    b_Banco->OnClick = [this](Component* s) { b_BancoClick(s); };
    DBEdit10->OnKeyDown = [this](Component* c, int& Key, ShiftState Shift) { DBEdit10KeyDown(c, Key, Shift); };
    dbtBanco = new DBText(this, "dbtBanco", TabSheet1);
    dbtBanco->SetDataSource(&Lista.DS_TituloPagar);
    dbtBanco->SetDataField("NOME_BANCO");
    Posiciona(dbtBanco, 590, 90, 200, 13);
    DBEdit11 = campo("DBEdit11", "Nº Título Banco", "NUMERO_TITULO_BANCO", 400, 112, 120, nullptr);
    dbEdtTaxaBoleto = campo("dbEdtTaxaBoleto", "Taxa de Boleto", "TAXA_BOLETO", 400, 138, 80, &F::dbEdtTaxaBoletoExit);
    auto valor = [&](const char* nome, const char* legenda, const char* coluna, int t) {
        rotulo(std::string("lbl_") + nome, legenda, 400, t);
        auto* d = new DBText(this, nome, TabSheet1);
        d->SetDataSource(&Lista.DS_TituloPagar);
        d->SetDataField(coluna);
        Posiciona(d, 512, t + 3, 100, 13);
        return d;
    };
    dbtValorLiquido = valor("dbtValorLiquido", "Valor Líquido", "VALOR_LIQUIDO", 164);
    dbtValorAtualizado = valor("dbtValorAtualizado", "Valor Atualizado", "VALOR_ATUALIZADO", 190);
    // Shown just for a title in a currency that is neither the national one nor the first foreign
    // one; LayoutResumo decides it at opening and DBEdit4Exit when the currency changes.
    pnlCotacaoDia = new Panel(this, "pnlCotacaoDia", TabSheet1);
    Posiciona(pnlCotacaoDia, 400, 214, 300, 22);
    auto* lblCotacao = new Label(this, "lblCotacaoDia", pnlCotacaoDia);
    lblCotacao->Caption = "Cotação Dia";
    Posiciona(lblCotacao, 0, 4, 100, 13);
    dbtCotacaoDia = new DBText(this, "dbtCotacaoDia", pnlCotacaoDia);
    dbtCotacaoDia->SetDataSource(&Lista.DS_TituloPagar);
    dbtCotacaoDia->SetDataField("COTACAO_DIA");
    Posiciona(dbtCotacaoDia, 112, 4, 180, 13);
    pnlFechamentoCambio = new Panel(this, "pnlFechamentoCambio", TabSheet1);
    pnlFechamentoCambio->Caption = "Fechamento Câmbio";
    Posiciona(pnlFechamentoCambio, 8, 244, 380, 30);
    dbdtFechamentoCambio = new DBEdit(this, "dbdtFechamentoCambio", pnlFechamentoCambio);
    dbdtFechamentoCambio->SetDataSource(&Lista.DS_TituloPagar);
    dbdtFechamentoCambio->SetDataField("DATA_FECHAMENTO_CAMBIO");
    Posiciona(dbdtFechamentoCambio, 120, 4, 90, 21);
    DBEdit3 = new DBEdit(this, "DBEdit3", pnlFechamentoCambio);
    DBEdit3->SetDataSource(&Lista.DS_TituloPagar);
    DBEdit3->SetDataField("VALOR_FECHAMENTO_CAMBIO");
    Posiciona(DBEdit3, 220, 4, 100, 21);
    // The closing value shares the exit of the title's value, so leaving it also refreshes the
    // cost rows, the percentage amounts and, on a new title, the derived columns.
    DBEdit3->OnExit = [this](Component* s) { DBEdit7Exit(s); };
    // The two observations, one page each.
    pgcObservacao = new PageControl(this, "pgcObservacao", TabSheet1);
    Posiciona(pgcObservacao, 8, 280, 772, 110);
    // Returns the page together with its memo, because the form keeps both: the page to select it
    // at opening, the memo to lock or unlock it.
    auto memo = [&](const char* pagina, const char* nome, const char* legenda, const char* coluna) {
        auto* p = new TabSheet(this, pagina, pgcObservacao);
        p->Caption = legenda;
        auto* m = new DBMemo(this, nome, p);
        m->SetDataSource(&Lista.DS_TituloPagar);
        m->SetDataField(coluna);
        m->Align = AlignMode::Client;
        return std::pair{p, m};
    };
    std::tie(tsObservacao, edmObservacao) = memo("tsObservacao", "edmObservacao", "Observação", "OBSERVACAO");
    std::tie(tsObservacaoPagEletronico, edmObservacaoPagEletronico) =
        memo("tsObservacaoPagEletronico", "edmObservacaoPagEletronico", "Observação Pagamento Eletrônico",
             "OBSERVACAO_PAGFOR");
}

// The modality page: a read-only grid, three buttons and a popup menu tied to them. Rows are
// changed through the modality dialog, not in the grid.
void TF_Titulo_Pagar_Detalhe::CriaModalidade()
{
    TabSheet4 = new TabSheet(this, "TabSheet4", PageControl1);
    TabSheet4->Caption = "Modalidade Pagamento";
    auto botao = [&](const char* nome, const char* legenda, int l, void (TF_Titulo_Pagar_Detalhe::*clique)(Component*)) {
        auto* b = new SpeedButton(this, nome, TabSheet4);
        b->Caption = legenda;
        Posiciona(b, l, 4, 90, 24);
        b->OnClick = [this, clique](Component* s) { (this->*clique)(s); };
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", "Ad&iciona", 4, &TF_Titulo_Pagar_Detalhe::SpeedButton1Click);
    SpeedButton2 = botao("SpeedButton2", "&Modifica", 98, &TF_Titulo_Pagar_Detalhe::SpeedButton2Click);
    SpeedButton3 = botao("SpeedButton3", "Excl&ui", 192, &TF_Titulo_Pagar_Detalhe::SpeedButton3Click);
    DBGrid_Modalidade = new DBGrid(this, "DBGrid_Modalidade", TabSheet4);
    Posiciona(DBGrid_Modalidade, 4, 32, 860, 300);
    DBGrid_Modalidade->ReadOnly = true;
    DBGrid_Modalidade->SetDataSource(&DS_Titulo_Modalidade);
    DBGrid_Modalidade->Columns = {{"CODIGO_BANCO_MODALIDADE", "Banco", 50},
                                  {"MODALIDADE_PAGAMENTO", "Modalidade", 70},
                                  {"DESCRICAO_MODALIDADE", "Descrição", 240},
                                  {"VALOR", "Valor", 90, TextAlign::Right},
                                  {"CODIGO_BANCO_FORNECEDOR", "Banco Fornecedor", 90},
                                  {"CODIGO_AGENCIA_FORNECEDOR", "Agencia Fornecedor", 100},
                                  {"DIGITO_AGENCIA_FORNECEDOR", "Dígito", 40},
                                  {"CONTA_CORRENTE_FORNECEDOR", "CC Fornecedor", 100},
                                  {"DIGITO_CONTA_FORNECEDOR", "Dígito", 40}};
    // A double click means modify; DBGrid3DblClick first checks that the modify button is enabled,
    // so a locked title does not open the dialog this way.
    DBGrid_Modalidade->OnDblClick = [this](Component* s) { DBGrid3DblClick(s); };
    // The menu entries are built from the buttons and add the keys Ins, Enter and Ctrl+Del to
    // them.
    DBGrid_Modalidade->Popup = U_Recebimento_Titulo::MenuDosBotoes(
        *this, "PopupMenu_Modalidade",
        {{"AdicionaModalidade", "Ad&iciona", TextToShortCut("Ins"), SpeedButton1},
         {"ModificaModalidade", "&Modifica", TextToShortCut("Enter"), SpeedButton2},
         {"ExcluiModalidade", "Excl&ui", TextToShortCut("Ctrl+Del"), SpeedButton3}});
    lblTotalModalidade = new Label(this, "lblTotalModalidade", TabSheet4);
    Posiciona(lblTotalModalidade, 4, 340, 400, 13);
}

// The payment history page: the grid over the history query on top and, below it, panels that show
// the same amounts in the national and the foreign currency, with the exchange rate between them.
void TF_Titulo_Pagar_Detalhe::CriaHistoricoPagamento()
{
    TabSheet3 = new TabSheet(this, "TabSheet3", PageControl1);
    TabSheet3->Caption = "Histórico Pagamento";
    DBGrid1 = new DBGrid(this, "DBGrid1", TabSheet3);
    Posiciona(DBGrid1, 4, 4, 860, 260);
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(&DS_Baixa);
    DBGrid1->Columns = {{"CONCILIADO", "Conc.", 40},
                        {"DATA", "Data", 80},
                        {"CODIGO_TIPO_BAIXA", "Tipo", 50},
                        {"CIFRA", "Moeda", 45},
                        {"VALOR_BRUTO", "Bruto", 90, TextAlign::Right},
                        {"ACRESCIMOS", "Acréscimos", 80, TextAlign::Right},
                        {"DESCONTOS", "Descontos", 80, TextAlign::Right},
                        {"VALOR_LIQUIDO", "Líquido", 90, TextAlign::Right},
                        {"VALOR_COTACAO", "Cotação", 70, TextAlign::Right},
                        {"CODIGO_BANCO", "Banco", 50},
                        {"CODIGO_AGENCIA", "Agência", 60},
                        {"NUMERO_CONTA", "Conta", 80},
                        {"SITUACAO", "Situação", 120},
                        {"DOCUMENTO", "Documento", 140},
                        {"OBSERVACAO", "Observações", 200},
                        {"USUARIO", "Usuário", 80},
                        {"DATA_CRIACAO", "Data Criação", 120},
                        {"DESCRICAO_ORIGEM_LANCAMENTO", "Origem", 60}};
    DBGrid1->OnRowColor = [this](DBGrid& grade, Dataset& linha) { return DBGrid1DrawColumnCell(grade, linha); };
    // The panels share one top and height and differ in left and width alone, so they form a
    // single band below the grid.
    auto painel = [&](const char* nome, int l, int w) {
        auto* p = new Panel(this, nome, TabSheet3);
        Posiciona(p, l, 268, w, 112);
        return p;
    };
    pLegenda = painel("pLegenda", 0, 180);
    pMoedaNacional = painel("pMoedaNacional", 185, 608);
    pCotacao = painel("pCotacao", 602, 78);
    pMoedaEstrangeira = painel("pMoedaEstrangeira", 680, 110);
    auto rotulo = [&](Panel* pai, const char* nome, const char* legenda, int l, int t, int w = 100) {
        auto* r = new Label(this, nome, pai);
        r->Caption = legenda;
        Posiciona(r, l, t, w, 13);
        return r;
    };
    rotulo(pLegenda, "lblLegenda", "Legenda", 8, 4)->Font.Color = clNavy;
    rotulo(pLegenda, "lblLiquidacao", "Liquidação", 8, 22)->Font.Color = clWindowText;
    rotulo(pLegenda, "lblEstorno", "Estorno", 8, 40)->Font.Color = clRed;
    auto valor = [&](Panel* pai, const char* nome, const char* coluna, int l, int t, int w) {
        auto* d = new DBText(this, nome, pai);
        d->SetDataSource(&Lista.DS_TituloPagar);
        d->SetDataField(coluna);
        Posiciona(d, l, t, w, 13);
    };
    lblMoedaNacional = rotulo(pMoedaNacional, "lblMoedaNacional", kMoedaNacional, 110, 4);
    // The rows of the summary step by 14 pixels: 20, 34, 48, 62, 76, 90. The values and the other
    // panels use the same steps, so that captions and amounts created separately stay on one line.
    rotulo(pMoedaNacional, "lblOriginal", "Original", 8, 20);
    rotulo(pMoedaNacional, "lblAtualizado", "Atualizado", 8, 34);
    LbNacional = rotulo(pMoedaNacional, "LbNacional", "Liquidado", 8, 48);
    LbEstrangeira1 = rotulo(pMoedaNacional, "LbEstrangeira1", "Liquidado", 8, 62);
    LbEstrangeira2 = rotulo(pMoedaNacional, "LbEstrangeira2", "Liquidado", 8, 76);
    LbEmAberto = rotulo(pMoedaNacional, "LbEmAberto", "Em Aberto", 8, 90);
    valor(pMoedaNacional, "dbtValorTitulo", "VALOR_TITULO", 110, 20, 90);
    valor(pMoedaNacional, "dbtAtualizadoNacional", "VALOR_ATUALIZADO", 110, 34, 90);
    // These amounts come from the summary query rather than from the title row, so they are plain
    // labels that ReabreResumo fills.
    lblResumoNacional = rotulo(pMoedaNacional, "lblResumoNacional", "", 110, 48);
    lblResumoEstrangeira1 = rotulo(pMoedaNacional, "lblResumoEstrangeira1", "", 110, 62);
    lblResumoEstrangeira2 = rotulo(pMoedaNacional, "lblResumoEstrangeira2", "", 110, 76);
    // Filled by Q_BaixaAfterOpen whenever the history query opens.
    lblEmAberto = rotulo(pMoedaNacional, "lblEmAberto", "", 110, 90);
    rotulo(pCotacao, "lblCotacao", "Cotação", 4, 4, 70);
    valor(pCotacao, "dbtValorCambio", "VALOR_CAMBIO", 4, 20, 70);
    valor(pCotacao, "dbtCotacaoHoje", "COTACAO_HOJE", 4, 34, 70);
    lblMoedaEstrangeira = rotulo(pMoedaEstrangeira, "lblMoedaEstrangeira", "", 4, 4, 70);
    valor(pMoedaEstrangeira, "dbtValorEstrangeira", "VALOR", 4, 20, 100);
    valor(pMoedaEstrangeira, "dbtAtualizadoEstrangeira", "VALOR_ATUALIZADO_DOLAR", 4, 34, 100);
    valor(pMoedaEstrangeira, "dbtLiquidadoEstrangeira", "VALOR_LIQUIDO_DOLAR", 4, 48, 100);
    b_imprimir = new SpeedButton(this, "b_imprimir", TabSheet3);
    b_imprimir->Caption = "Im&prime";
    b_imprimir->OnClick = [this](Component* s) { b_imprimirClick(s); };
    auto* menu = new PopupMenu(this, "PopupMenu_Baixa");
    MenuItem6 = C_DetailGrid2::CriaItemMenu(*this, *menu, "MenuItem6", "Imprime", "Ctrl+P");
    // The shortcut goes through its own handler, which checks the print button first.
    MenuItem6->OnClick = [this](Component* s) { MenuItem6Click(s); };
    DBGrid1->Popup = menu;
    CriaRelatorio();
    Posiciona(b_imprimir, 800, 270, 60, 24);
}

// A reversal is written in red, the selected row of the focused grid in white.
RowStyle TF_Titulo_Pagar_Detalhe::DBGrid1DrawColumnCell(DBGrid& Grade, Dataset& Linha)
{
    if (Grade.DrawingSelected())
        return RowStyle(Grade.Color, clWhite);
    // ESTORNO is 1 just in the branch of the history query that lists the movements generated by a
    // reversal. The reversed movement itself has 0 and stays black.
    return RowStyle(Grade.Color, Num(Linha.FieldByName("ESTORNO").AsVariant()) != 0 ? clRed : clBlack);
}

void TF_Titulo_Pagar_Detalhe::MenuItem6Click(Component* Sender)
{
    // The menu entry and its Ctrl+P can fire while the button is disabled, which FormShow does for
    // a title without payments.
    if (b_imprimir->Enabled)
        b_imprimirClick(Sender);
}

// The page of cancelled electronic payments. FormShow hides its tab for a title that has no such
// rows.
void TF_Titulo_Pagar_Detalhe::CriaCancelamentoPagFor()
{
    TabSheet7 = new TabSheet(this, "TabSheet7", PageControl1);
    TabSheet7->Caption = "Histórico Cancelamento PagFor";
    DBGrid_CancelamentoPagFor = new DBGrid(this, "DBGrid_CancelamentoPagFor", TabSheet7);
    Posiciona(DBGrid_CancelamentoPagFor, 4, 4, 860, 320);
    DBGrid_CancelamentoPagFor->ReadOnly = true;
    DBGrid_CancelamentoPagFor->SetDataSource(&DS_HistoricoCancelamentoPagFor);
    DBGrid_CancelamentoPagFor->Columns = {{"SEQUENCIAL_PAGAMENTO", "Chave", 60},
                                          {"NUMERO_PAGAMENTO", "Número Pagamento", 100},
                                          {"DATA_PAGAMENTO", "Data Pagamento", 90},
                                          {"MODALIDADE_PAGAMENTO", "Modalidade", 70},
                                          {"RETORNO", "Retorno", 80},
                                          {"DATA_BAIXA", "Data Baixa", 90},
                                          {"USUARIO_CANCELAMENTO", "Usuário", 90, TextAlign::Left, true, false, clInfoBk},
                                          {"DATA_CANCELAMENTO", "Data", 120, TextAlign::Left, true, false, clInfoBk}};
}

// The configuration row with the first and second currencies other than the national one among the title's
// payments, in the order the payments moved.
std::vector<std::string> TF_Titulo_Pagar_Detalhe::ConfiguracaoMoedas()
{
    // The outer join on 1 = 1 keeps the configuration row even when the title has no foreign
    // payment; both currency columns are then null. Currencies are numbered by their first bank
    // movement and turned into two columns, and a third one is dropped. With national currency 1
    // and payments in 3, 2 and 3 again, the result is 3 and 2. LayoutResumo and ReabreResumo share
    // this text so that captions and amounts speak of the same currencies.
    return {"SELECT /*PRG #4044*/ C.CONTA_MOEDA_INTERNACIONAL, C.MOEDA_NACIONAL, C.MOEDA_ESTRANGEIRA1,",
            "       M.MOEDA_INTERNACIONAL1, M.MOEDA_INTERNACIONAL2",
            "  FROM TALVO.CONFIG_TALVO C",
            "  LEFT JOIN (SELECT MAX(CASE WHEN X.N = 1 THEN X.MOEDA_PAGAMENTO END) MOEDA_INTERNACIONAL1,",
            "                    MAX(CASE WHEN X.N = 2 THEN X.MOEDA_PAGAMENTO END) MOEDA_INTERNACIONAL2",
            "               FROM (SELECT D.MOEDA_PAGAMENTO, ROW_NUMBER() OVER (ORDER BY D.PRIMEIRO, D.MOEDA_PAGAMENTO) N",
            "                       FROM (SELECT P.MOEDA_PAGAMENTO, MIN(P.SEQUENCIAL_MOVIMENTO_BANCARIO) PRIMEIRO",
            "                               FROM TALVO_FIN.PAGAMENTO_TITULO P",
            "                               JOIN TALVO.CONFIG_TALVO K ON P.MOEDA_PAGAMENTO <> K.MOEDA_NACIONAL",
            "                              WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE",
            "                              GROUP BY P.MOEDA_PAGAMENTO) D) X) M ON 1 = 1"};
}

// Sets the query texts and their event handlers once. The keys are bound each time a query is
// reopened, so nothing here depends on a particular title.
void TF_Titulo_Pagar_Detalhe::MontaConsultas()
{
    // The initial text; ReabreHistorico and TotalPagoSemModalidade set the text again before each
    // opening.
    Q_Baixa.SQL().SetStrings(kSqlBaixa);
    Q_Baixa.AfterOpen = [this](Dataset& d) { Q_BaixaAfterOpen(d); };
    // The first and second currencies other than the national one, in the order the payments moved.
    Q_Aux.SQL().AddStrings({"SELECT DECODE(:TIPO_ENTIDADE, 'J', MASCARA_CNPJ, MASCARA_CPF) MASCARA",
                            "  FROM TALVO.CONFIG_TALVO"});
    Q_ConfigTalvo.SQL().SetStrings(ConfiguracaoMoedas());
    // Without the international count, a foreign row shows the configured foreign currency while it has
    // an amount, else the payments' own international currency; with it, always the latter.
    Q_Resumo.SQL().AddStrings(
        {"SELECT /*PRG #4044*/",
         "       NVL(SUM(CASE WHEN R.MOEDA = CFG.MOEDA_NACIONAL OR R.MOEDA IS NULL THEN R.VALOR END), 0) VALOR_LIQUIDADO_N,",
         "       CASE WHEN NVL(MAX(CFG.CONTA_MOEDA_INTERNACIONAL), 0) = 0",
         "             AND NVL(SUM(CASE WHEN R.MOEDA = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR END), 0) <> 0",
         "            THEN NVL(SUM(CASE WHEN R.MOEDA = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR END), 0)",
         "            ELSE NVL(SUM(CASE WHEN R.MOEDA = :MOEDA_INTERNACIONAL1 THEN R.VALOR END), 0) END VALOR_LIQUIDADO1_E,",
         "       CASE WHEN NVL(MAX(CFG.CONTA_MOEDA_INTERNACIONAL), 0) = 0",
         "             AND NVL(SUM(CASE WHEN R.MOEDA = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR END), 0) <> 0",
         "            THEN NVL(SUM(CASE WHEN R.MOEDA = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR END), 0)",
         "            ELSE NVL(SUM(CASE WHEN R.MOEDA = :MOEDA_INTERNACIONAL2 THEN R.VALOR END), 0) END VALOR_LIQUIDADO2_E",
         "  FROM (SELECT P.MOEDA_PAGAMENTO MOEDA, P.VALOR_LIQUIDO VALOR FROM TALVO_FIN.PAGAMENTO_TITULO P",
         "         WHERE P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL",
         "        UNION ALL",
         "        SELECT CASE WHEN T.CODIGO_INDICE = C2.MOEDA_ESTRANGEIRA1 THEN T.CODIGO_INDICE ELSE C2.MOEDA_NACIONAL END,",
         "               PF.VALOR_LIQUIDO",
         "          FROM TALVO_FIN.PAGAMENTO_FATURA PF",
         "          JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR",
         "          LEFT JOIN TALVO.CONFIG_TALVO C2 ON 1 = 1",
         "         WHERE PF.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL) R",
         "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1"});
    // The database function receives just the key and the date, so amounts typed on the form and
    // not yet saved do not enter the result.
    Q_ValorAtualizado.SQL().AddStrings(
        {"SELECT /*PRG #4044*/ TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(:CHAVE, TRUNC(SYSDATE)) VALOR_ATUALIZADO FROM DUAL"});
    // For origin T the title's own rate, passed in as VALOR, is returned unchanged; other origins
    // take the index value for the bound date. Despite its name, HOJE carries the title's emission
    // date, as bound in Q_CotacaoBeforeOpen.
    Q_Cotacao.SQL().AddStrings(
        {"SELECT /*PRG #4044*/ CASE WHEN :ORIGEM = 'T' THEN :VALOR ELSE TALVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END",
         "       VALOR_CAMBIO, TALVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE",
         "  FROM DUAL"});
    // The parameters are bound in this event, so callers refresh the rate with a bare Close and
    // Open.
    Q_Cotacao.BeforeOpen = [this](Dataset& d) { Q_CotacaoBeforeOpen(d); };
    Q_Cotacao.AfterOpen = [this](Dataset& d) { Q_CotacaoAfterOpen(d); };
    Q_Resumo.AfterOpen = [this](Dataset& d) { Q_ResumoAfterOpen(d); };
    MontaConsultaModalidade(Q_Titulo_Modalidade);
    // Edits to modality rows stay in memory until they are applied. They then go through the
    // generated statements, since the select with its joins and computed columns does not match a
    // single table.
    Q_Titulo_Modalidade.SetCachedUpdates(true);
    MontaAtualizacaoModalidade(Upd_Titulo_Modalidade);
    Q_Titulo_Modalidade.UpdateObject = &Upd_Titulo_Modalidade;
    Q_Titulo_Modalidade.AfterInsert = [this](Dataset& d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade.BeforePost = [this](Dataset& d) { Q_Titulo_ModalidadeBeforePost(d); };
    Q_Titulo_Modalidade.AfterOpen = [this](Dataset& d) { Q_Titulo_ModalidadeAfterOpen(d); };
    // VALOR_TOTAL leaves rejected modalities out: 300.00 launched with 100.00 rejected gives
    // 200.00. VALOR_MODALIDADE_BAIXADA looks at the title payments instead of the bank's return
    // and counts the modalities that have a payment row of their own.
    Q_Total_Modalidade.SQL().AddStrings(
        {"SELECT /*PRG #4044*/ NVL(SUM(M.VALOR), 0) VALOR_TOTAL_LANCADO,",
         "       NVL(SUM(CASE WHEN I.RETORNO = 'O' THEN M.VALOR END), 0) VALOR_TOTAL_LIQUIDADO,",
         "       NVL(SUM(CASE WHEN I.RETORNO = 'R' THEN M.VALOR END), 0) VALOR_TOTAL_REJEITADO,",
         "       NVL(SUM(M.VALOR), 0) - NVL(SUM(CASE WHEN I.RETORNO = 'R' THEN M.VALOR END), 0) VALOR_TOTAL,",
         "       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM TALVO_FIN.PAGAMENTO_TITULO P",
         "                                  WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)",
         "                THEN M.VALOR END), 0) VALOR_MODALIDADE_BAIXADA",
         "  FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE M",
         "  LEFT JOIN TALVO_FIN.ITEM_PAGAMENTO_ELETRONICO I ON I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE",
         " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"});
    // Return codes outside the four listed ones come back null, since the DECODE has no default.
    Q_HistoricoCancelamentoPagFor.SQL().AddStrings(
        {"SELECT /*PRG #4044*/ H.SEQUENCIAL_PAGAMENTO, P.NUMERO_PAGAMENTO, P.DATA_PAGAMENTO, M.MODALIDADE_PAGAMENTO,",
         "       DECODE(H.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') RETORNO,",
         "       H.DATA_BAIXA, H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO",
         "  FROM TALVO_FIN.HISTORICO_CANCELAMENTO_PAGFOR H",
         "  LEFT JOIN TALVO_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO",
         "  LEFT JOIN TALVO_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE",
         " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE",
         " ORDER BY H.DATA_CANCELAMENTO DESC"});
    // VerificaPrazoMinimo uses this for one question: whether any conversion item points to the
    // title as its target.
    Q_Conversao.SQL().AddStrings({"SELECT /*PRG #4044*/ ID_ITEM_CONVERSAO_PAGAR FROM TALVO_FIN.ITEM_CONVERSAO_PAGAR",
                                  " WHERE SEQUENCIAL_TITULO_DESTINO = :CHAVE"});
}

// Closed before the key is bound, so that the opening runs again for the current title instead of
// keeping the rows of the last one.
void TF_Titulo_Pagar_Detalhe::ReabreTotal()
{
    Q_Total.Close();
    Q_Total.ParamByName("CHAVE").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_Total.Open();
}

// The text is restored from sql_baixa first, because TotalPagoSemModalidade puts a filtered
// version into this same query. FormShow fills sql_baixa, so it has to have run that far before
// this is called.
void TF_Titulo_Pagar_Detalhe::ReabreHistorico()
{
    Q_Baixa.Close();
    Q_Baixa.SQL().SetText(sql_baixa);
    Q_Baixa.ParamByName("SEQUENCIAL").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    // The server's date without its time, so that open amounts in a foreign currency use the same
    // day on every workstation.
    Q_Baixa.ParamByName("HOJE").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    Q_Baixa.Open();
}

// The configuration query opens first, because it supplies the two currencies that the summary
// query takes as parameters.
void TF_Titulo_Pagar_Detalhe::ReabreResumo()
{
    const Variant chave = Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant();
    Q_ConfigTalvo.Close();
    Q_ConfigTalvo.ParamByName("CHAVE").SetValue(chave);
    Q_ConfigTalvo.Open();
    Q_Resumo.Close();
    Q_Resumo.ParamByName("SEQUENCIAL").SetValue(chave);
    const bool config = !Q_ConfigTalvo.IsEmpty();
    // A null currency equals no payment's currency, so the matching sum comes out as 0.
    for (const char* moeda : {"MOEDA_INTERNACIONAL1", "MOEDA_INTERNACIONAL2"})
        Q_Resumo.ParamByName(moeda).SetValue(config ? Q_ConfigTalvo.FieldByName(moeda).AsVariant() : Variant::Null());
    Q_Resumo.Open();
    // DisplayText already carries two decimals, because Q_ResumoAfterOpen sets the display format
    // during the opening.
    lblResumoNacional->Caption = Q_Resumo.FieldByName("VALOR_LIQUIDADO_N").DisplayText();
    lblResumoEstrangeira1->Caption = Q_Resumo.FieldByName("VALOR_LIQUIDADO1_E").DisplayText();
    lblResumoEstrangeira2->Caption = Q_Resumo.FieldByName("VALOR_LIQUIDADO2_E").DisplayText();
}

void TF_Titulo_Pagar_Detalhe::Q_ResumoAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00";
}

// The payment summary's captions and rows by the currencies of the configuration and the payments.
void TF_Titulo_Pagar_Detalhe::LayoutResumo()
{
    const Variant nacional = U_TALVO::LeConfiguracao("MOEDA_NACIONAL");
    // The symbol is appended to a constant and not to the current caption, so repeated openings do
    // not pile symbols up.
    lblMoedaNacional->Caption = std::string(kMoedaNacional) + " (" + CifraMoeda(nacional) + ") ";
    // Has to start afresh here, because the last branch below appends to this caption.
    lblMoedaEstrangeira->Caption = Titulo().FieldByName("CIFRA").AsString();
    MostraPainelMoeda();
    const std::string estrangeira1 = CifraMoeda(U_TALVO::LeConfiguracao("MOEDA_ESTRANGEIRA1"));
    const double conta = Num(U_TALVO::LeConfiguracao("conta_moeda_internacional"));
    // Read before the summary's own queries reopen.
    Query moedas(nullptr, "Q_MoedasResumo", "Data_Base");
    moedas.SQL().SetStrings(ConfiguracaoMoedas());
    moedas.ParamByName("CHAVE").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    moedas.Open();
    const bool config = !moedas.IsEmpty();
    // Gives an empty symbol for a missing row or currency; the tests below read an empty symbol as
    // "no such currency".
    const auto cifra = [&](const char* coluna) {
        const Variant moeda = config ? moedas.FieldByName(coluna).AsVariant() : Variant::Null();
        return moeda.IsNull() ? std::string() : CifraMoeda(moeda);
    };
    const std::string internacional1 = cifra("MOEDA_INTERNACIONAL1");
    const std::string internacional2 = cifra("MOEDA_INTERNACIONAL2");
    const bool semInternacional = internacional1.empty() && internacional2.empty();
    // A line without a symbol is hidden. Its caption is set anyway, since a hidden line may be
    // shown again by the caller.
    const auto linha = [](Label* rotulo, const std::string& simbolo) {
        rotulo->Visible = !simbolo.empty();
        rotulo->Caption = "Liquidado (" + simbolo + ") ";
    };
    // No foreign line at all when there is no configuration row, or when the first foreign
    // currency has no symbol, the international count is 0 and the payments hold no other
    // currency.
    if (!config || (estrangeira1.empty() && conta == 0 && semInternacional)) {
        LbEstrangeira1->Visible = LbEstrangeira2->Visible = false;
    } else if (conta != 1 && semInternacional) {
        // The payments have no foreign currency and the count is not 1, so the configured first
        // foreign currency takes the first line.
        linha(LbEstrangeira1, estrangeira1);
        // Shows the line even if the helper has just hidden it for an empty symbol.
        LbEstrangeira1->Visible = true;
        LbEstrangeira2->Visible = false;
    } else {
        // Here the currencies found in the payments name the lines. With a title symbol of US$ and
        // a first payment currency EUR the caption reads "US$ (EUR) ". A missing second currency
        // hides its line.
        lblMoedaEstrangeira->Caption += " (" + internacional1 + ") ";
        linha(LbEstrangeira1, internacional1);
        linha(LbEstrangeira2, internacional2);
    }
    // The amounts follow their captions, so an amount is not left standing without the name of its
    // currency.
    lblResumoEstrangeira1->Visible = LbEstrangeira1->Visible;
    lblResumoEstrangeira2->Visible = LbEstrangeira2->Visible;
    // The day's rate matters for a third currency: the title has one, and it is neither the
    // national nor the first foreign currency.
    pnlCotacaoDia->Visible = !Titulo().FieldByName("CODIGO_INDICE").IsNull() &&
                             Num(Titulo().FieldByName("CODIGO_INDICE").AsVariant()) != Num(nacional) &&
                             Num(Titulo().FieldByName("CODIGO_INDICE").AsVariant()) !=
                                 Num(U_TALVO::LeConfiguracao("MOEDA_ESTRANGEIRA1"));
}

void TF_Titulo_Pagar_Detalhe::Q_BaixaAfterOpen(Dataset& Q)
{
    for (const char* campo : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO",
                              "VALOR_ABERTO", "VALOR_COTACAO", "VALOR_LIQUIDADO"})
        Q.FieldByName(campo).DisplayFormat = "##,###,##0.00";
    // The open amount is the same on each row of the history, so the first row is enough. Without
    // payments there is no row to read, and the title's updated value stands in as the open
    // amount.
    const double aberto = Q.IsEmpty() ? Num(Titulo().FieldByName("VALOR_ATUALIZADO").AsVariant())
                                      : Q.FieldByName("VALOR_ABERTO").AsFloat();
    lblEmAberto->Caption = platform::text::FormatFloat("##,###,##0.00", aberto);
}

// The opening, in the order the form's state depends on.
void TF_Titulo_Pagar_Detalhe::FormShow(Component* Sender)
{
    Query& titulo = Titulo();
    const Variant chave = titulo.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant();
    pgcObservacao->SetActivePage(tsObservacao);
    ReabreTotal();
    // The advance origin is tested on the stored value, before an empty origin gets its default
    // further down.
    MostraCompensacao(Lista.Q_TituloPagar.FieldByName("ORIGEM").AsString() == "A");
    aprovacao = false;
    platform::db::StringList desenho;
    desenho.SetStrings(kSqlBaixa);
    // Keeps the unfiltered history text for ReabreHistorico, which runs later in this method and
    // would otherwise load an empty statement.
    sql_baixa = desenho.Text();
    lblEmissao->Caption = Config("CALCULO_FATURAMENTO") == "METODO_C" ? "Movimento" : "Emissão";
    // Takes the first enabled field in the order origin, local company, company and species; the
    // species serves as the last resort and is not tested.
    FirstTabField = RG_Origem->Enabled ? static_cast<Control*>(RG_Origem)
                    : DBEdit13->Enabled ? static_cast<Control*>(DBEdit13)
                    : DBEdit20->Enabled ? static_cast<Control*>(DBEdit20)
                                        : static_cast<Control*>(DBEdit15);
    TF_DetailGrid2::FormShow(Sender);
    // Read before AplicaRegrasDeAbertura, which chooses the cost tab's panel and column title by
    // it.
    plano_contas_unificado = static_cast<int>(Num(U_TALVO::LeConfiguracao("plano_contas_unificado")));
    MainTable = &Lista.Q_TituloPagar;
    PageControl1->SetActivePage(TabSheet1);
    // The other amounts copy the display format of the value, so the whole title shows the same
    // number of decimals.
    const std::string formatoValor = titulo.FieldByName("VALOR").DisplayFormat;
    for (const char* campo :
         {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO"})
        titulo.FieldByName(campo).DisplayFormat = formatoValor;
    LayoutResumo();
    ReabreHistorico();
    // Relies on the history having just been reopened for this title.
    b_imprimir->Enabled = !Q_Baixa.IsEmpty();
    ReabreResumo();
    Q_Cotacao.Close();
    Q_Cotacao.Open();
    ReabreCusto();
    ReabreModalidade();
    ReabreOcorrencias();
    ReabreAnexos();
    Q_HistoricoCancelamentoPagFor.Close();
    Q_HistoricoCancelamentoPagFor.ParamByName("CHAVE").SetValue(chave);
    Q_HistoricoCancelamentoPagFor.Open();
    TabSheet7->TabVisible = !Q_HistoricoCancelamentoPagFor.IsEmpty();
    ReabreAprovacao(chave);
    ReabreNotaEntrada();
    ReabreTipoBaixa(chave);
    // Only a title in edit or insert state gets the default, because a shown one must not be
    // written into. It comes before RG_OrigemChange, which falls back on this field when no item
    // is chosen.
    if (EditandoOuInserindo() && titulo.FieldByName("ORIGEM").AsString().empty())
        titulo.FieldByName("ORIGEM").SetAsString("M");
    // Looked up in the table by key instead of on the open row, so it reflects what is stored.
    const Variant pedidoCheque =
        U_TALVO::RetornaCampo("TALVO_FIN.TITULO_PAGAR", "PEDIDO_CHEQUE", "SEQUENCIAL_TITULO_PAGAR", "", chave);
    if (Num(pedidoCheque) == 1)
        MessageDlg(kPedidoCheque, MsgDlgType::Information, mbOK);
    // The stored origin shows its tab and lines before the state rules, which may show or hide the tab again.
    RG_OrigemChange(RG_Origem);
    // From here on the rules overwrite each other's Enabled settings, so their order decides the
    // final state. Moving one up or down can reopen a field that a later lock was meant to close.
    AplicaRegrasEstado();
    RegraIntegracao();
    // The form can be shown again for another title, so the mark that instalments were generated
    // must not survive from the last opening; FormClose acts on it.
    gerou_parcela = 0;
    PreparaPelaNotaEntrada();
    // A broad pass that opens or closes the local company with the whole form. RegraMetodoCalculo
    // has to follow it, because it makes exceptions for that same field.
    AtivaDesativaControle();
    RegraMetodoCalculo();
    ModoDevolucao();
    AplicaRegrasDeAbertura();
    ReabreConversao(chave);
    ReabreTitulosAdiantamento(chave);
    // Runs after the conversion and advance tabs have loaded and close to the end, so its locks
    // and colours reflect what the earlier rules decided.
    AplicaRegrasFinaisAbertura();
    ReabreHistoricoCancelamento(chave);
    ExibeOrdemVenda();
}

// A payable the purchase invoice's header is adding: its companies are checked again and the
// clerk starts on the due date, which is cleared unless the orders' payment terms gave it.
void TF_Titulo_Pagar_Detalhe::PreparaPelaNotaEntrada()
{
    // The hook is optional: when no purchase invoice has set it, there is no invoice and the
    // method ends without touching the title.
    const std::optional<U_Titulo_Pagar::NotaEntradaAtual> nota =
        U_Titulo_Pagar::NotaEntradaDetalhe ? U_Titulo_Pagar::NotaEntradaDetalhe() : std::nullopt;
    if (!nota || (nota->flag != "AdicionaImpostoRetido" && nota->flag != "Adiciona"))
        return;
    // A title only being shown keeps its dates.
    if (nota->flag == "Adiciona" && nota->InsereDataVencimentoTitulo.empty() && EditandoOuInserindo())
        for (const char* campo : {"DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO"})
            Titulo().FieldByName(campo).Clear();
    // The exits are called directly so that the companies filled in by the invoice pass the same
    // checks as typed ones. A company that is not permitted raises an exception here and ends the
    // opening.
    DBEdit13Exit(DBEdit13);
    DBEdit20Exit(DBEdit20);
    Foca(DBDateEdit2);
}

void TF_Titulo_Pagar_Detalhe::ModoDevolucao()
{
    if (Lista.utiliza_devolucao != 1)
        return;
    Query& titulo = Titulo();
    // The values wait on the list form, where LancaTituloDevolucao puts them before the form
    // opens.
    titulo.FieldByName("CODIGO_EMPRESA").SetAsFloat(Lista.v_EmpresaDevolucao);
    titulo.FieldByName("CODIGO_FORNECEDOR").SetAsFloat(Lista.v_ClienteDevolucao);
    // Assigning the code does not run the supplier's exit handler, so its name has to be fetched
    // here.
    titulo.FieldByName("RAZAO_SOCIAL_FORNECEDOR")
        .SetValue(U_TALVO::RetornaCampo("TALVO_MAT.Fornecedor", "Razao_Social", "Codigo_Fornecedor", "",
                                        Variant(Lista.v_ClienteDevolucao)));
    titulo.FieldByName("VALOR").SetAsFloat(Lista.v_ValorDevolucao);
    titulo.FieldByName("DATA_EMISSAO").SetAsDateTime(U_TALVO::DataHoraServidor());
    // This mode enters one title for one return, so starting another from the form is switched off
    // in both the toolbar and the menu.
    B_Novo->Enabled = false;
    Novo1->Enabled = false;
    Foca(DBEdit1);
}

// The rules after the return mode: currency lock, insert rule, local company, the chart of the cost tab,
// origin items, payroll, exchange closing, advances, the list and closed-invoice locks.
void TF_Titulo_Pagar_Detalhe::AplicaRegrasDeAbertura()
{
    Query& titulo = Titulo();
    // This rule can only tighten: a currency field that an earlier rule disabled stays disabled,
    // and an enabled one is closed once the title has any payment.
    if (DBEdit4->Enabled) {
        const bool pago = !Q_Baixa.IsEmpty();
        DBEdit4->Enabled = b_indice->Enabled = !pago;
        DBEdit4->Color = pago ? clBtnFace : clWindow;
    }
    // A new title needs its company, so this reopens the field even where data replication had
    // closed it in AtivaDesativaControle.
    if (Inserindo()) {
        DBEdit20->Enabled = b_Empresa->Enabled = true;
        DBEdit20->ReadOnly = false;
    }
    DefineLocalCobranca();
    Panel12->Visible = plano_contas_unificado == 1;
    DBGrid_Custo->Columns[2].Title = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    AtivaOrigemPorItem();
    const std::string origem = titulo.FieldByName("ORIGEM").AsString();
    // Payroll titles are locked field by field; the observation for the electronic payment is the
    // one input that is explicitly opened again.
    if (origem == "L") {
        for (Control* c : std::initializer_list<Control*>{
                 DBEdit1, DBEdit2, b_Fornecedor, DBEdit13, B_Local, DBEdit15, B_Especie, DBEdit18, B_Contrato, DBEdit20,
                 b_Empresa, DBEdit4, b_indice, DBEdit7, DBEdit8, dbMultaPerc, DBEdit9, dbMoraPerc, DBEdit12, DBEdit14,
                 DBEdit11, DBEdit16, DBEdit10, b_Banco, dbEdtTaxaBoleto, dbdtDocumento, b_Matricula, DBDateEdit1,
                 DBDateEdit2, DBDateEdit3, DBDateEdit4, edmObservacao, DBComboBox1, dbcDesconto, RG_Origem})
            c->Enabled = false;
        edmObservacaoPagEletronico->Enabled = true;
        edmObservacaoPagEletronico->ReadOnly = false;
    }
    ExibeFechamentoCambio();
    // FormCreate applied the flag once; it is applied again at each opening because the form
    // outlives a single title.
    HabilitaOrigem('A', AdiantamentoFornecedorDetalhe);
    if (origem == "A")
        RG_Origem->Enabled = DBEdit2->Enabled = b_Fornecedor->Enabled = b_parcela->Enabled = false;
    desabilita_origem_avulso();
    // The two locks come after the rules that enable fields, so those rules cannot undo them.
    TravaPorLista();
    TravaNotaFechada();
    habilita_origem_previsao();
}

// The contract toolbar, the invoice-origin lock, the colours and the emission date, after the conversion
// and advance tabs.
void TF_Titulo_Pagar_Detalhe::AplicaRegrasFinaisAbertura()
{
    const std::string origem = Titulo().FieldByName("ORIGEM").AsString();
    // On a contract title the New command goes away in three forms: button, menu entry and
    // shortcut. Clearing the shortcut closes the keyboard route as well.
    if (origem == "T") {
        B_Novo->Visible = B_Novo->Enabled = false;
        // Hiding a button changes what is visible on the toolbar, so the toolbar is arranged
        // again.
        ArrumaBarraFerramentas(*ToolBar1);
        Novo1->Visible = Novo1->Enabled = false;
        Novo1->ShortCut = 0;
    }
    if (origem == "M")
        DBEdit20->Enabled = b_Empresa->Enabled = DBEdit2->Enabled = b_Fornecedor->Enabled = false;
    // The colours are derived from the Enabled states, so this has to follow the last rule that
    // sets them for these fields.
    AplicaCores();
    HabilitaDataEmissao();
}

// The origin items: "Conversão" only on a conversion title (then the whole choice is off),
// "Folha Pagamento" never while editing.
void TF_Titulo_Pagar_Detalhe::AtivaOrigemPorItem()
{
    if (Titulo().FieldByName("ORIGEM").AsString() != "O")
        HabilitaOrigem('O', false);
    else
        RG_Origem->Enabled = false;
    if (EditandoOuInserindo())
        HabilitaOrigem('L', false);
}

// The origin items by configuration: "Acadêmico" only where the installation uses it.
void TF_Titulo_Pagar_Detalhe::MontaOrigens()
{
    // Items and Values are parallel lists: position i of one belongs to position i of the other.
    // Both are emptied first so that a second call does not double them.
    const bool academico = Num(U_TALVO::LeConfiguracao("utiliza_academico")) == 1;
    RG_Origem->Items.clear();
    RG_Origem->Values.clear();
    for (const Origem& o : Origens(academico)) {
        RG_Origem->Items.emplace_back(o.legenda);
        // Builds a string of one character from the origin's letter, which is the form the ORIGEM
        // column is compared with.
        RG_Origem->Values.emplace_back(1, o.valor);
    }
}

// Finds the item by its letter, because the positions of the last items shift when the academic
// origin is present. A letter that is not in the list changes nothing.
void TF_Titulo_Pagar_Detalhe::HabilitaOrigem(char Valor, bool Habilita)
{
    for (std::size_t i = 0; i < RG_Origem->Values.size(); ++i)
        if (RG_Origem->Values[i] == std::string(1, Valor))
            RG_Origem->SetItemEnabled(static_cast<int>(i), Habilita);
}

// A title edited from the shown list keeps its identity and amounts.
void TF_Titulo_Pagar_Detalhe::TravaPorLista()
{
    // The lock is meant for titles opened from a list the user sees. MostraTitulo also creates a
    // list, but makes no call to show it, so its title is not caught by this test.
    if (!Editando() || !Lista.Visible)
        return;
    for (Control* c : std::initializer_list<Control*>{DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBEdit2,
                                                      b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7,
                                                      DBEdit11, RG_Origem, dbcDesconto, DBDateEdit4})
        c->Enabled = false;
}

void TF_Titulo_Pagar_Detalhe::TravaNotaFechada()
{
    // Two cases lead here: the caller said that the purchase invoice is closed, or the title
    // carries a link to an entry tax record. The first keeps the stricter lock, the second gets
    // some fields back at the end.
    if (!v_nota_entrada_fechado_ && Titulo().FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull())
        return;
    // Everything is switched off first and the exceptions are opened afterwards, so a control
    // added to these panels later is locked by default.
    U_TALVO::HabilitaControles(*Panel1, false);
    U_TALVO::HabilitaControles(*PageControl1, false);
    // The cost and modality rows still open for reading; nothing is added or removed.
    b_modifica->Enabled = SpeedButton2->Enabled = true;
    b_adiciona->Enabled = b_exclui->Enabled = SpeedButton1->Enabled = SpeedButton3->Enabled = b_parcela->Enabled = false;
    // For a closed invoice the lock ends here; the reopening below is for titles tied to a tax
    // record.
    if (v_nota_entrada_fechado_) {
        dbcDesconto->Enabled = DBComboBox1->Enabled = false;
        return;
    }
    edmObservacao->Enabled = edmObservacaoPagEletronico->Enabled = true;
    // Overrides the lock set a few lines above: in this case modalities may still be removed,
    // though not added.
    SpeedButton3->Enabled = true;
    TabSheet5->Enabled = b_add_ocorrencia->Enabled = b_del_ocorrencia->Enabled = true;
}

void TF_Titulo_Pagar_Detalhe::AplicaCores()
{
    for (Control* c : std::initializer_list<Control*>{DBEdit20, DBEdit15, DBEdit1, DBEdit7, DBEdit2, DBEdit4, DBDateEdit1,
                                                      DBDateEdit2, DBDateEdit3})
        c->Color = c->Enabled ? clWindow : clBtnFace;
}

// The state rules when approvals are in use: an approved or visaed title (other than a forecast)
// keeps its amounts and dates.
void TF_Titulo_Pagar_Detalhe::AplicaRegrasEstado()
{
    Query& titulo = Titulo();
    // While a purchase invoice has this form open, the invoice determines the origin, so the rules
    // below leave the origin's Enabled state alone.
    const bool semNota = !U_Titulo_Pagar::NotaEntradaDetalheExiste();
    const std::string origem = titulo.FieldByName("ORIGEM").AsString();
    const bool notaVisivel = origem == "M" || origem == "T" || origem == "A";
    const bool replicacao = Num(U_TALVO::LeConfiguracao("utiliza_replicacao_dados")) == 1;
    // Where data replication is in use, the company of a stored title is not open for change; the
    // field is made both disabled and read-only.
    auto empresaPorReplicacao = [&] {
        DBEdit20->Enabled = b_Empresa->Enabled = !replicacao;
        DBEdit20->ReadOnly = replicacao;
    };
    auto habilita = [](std::initializer_list<Control*> controles, bool h) {
        for (Control* c : controles)
            c->Enabled = h;
    };
    // A new title has no approval state yet, so its identity and amounts are opened and the
    // approval rules are skipped.
    if (Inserindo()) {
        if (semNota)
            RG_Origem->Enabled = true;
        habilita({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7,
                  DBEdit2, b_Fornecedor},
                 true);
        Label32->Visible = TabSheet6->TabVisible = notaVisivel;
        return;
    }
    // Without payment approval in the configuration a stored title keeps the state it already has.
    if (Num(U_TALVO::LeConfiguracao("APROVACAO_PAGAMENTO")) != 1)
        return;
    const std::string situacao = titulo.FieldByName("SITUACAO_APROVACAO").AsString();
    // The states A and V lock alike.
    const bool aprovado = situacao == "A" || situacao == "V";
    if (!aprovado) {
        if (semNota)
            RG_Origem->Enabled = true;
        habilita({DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor,
                  dbcDesconto, DBComboBox1, DBDateEdit4},
                 true);
        DBComboBox1->Color = clWindow;
        Label32->Visible = TabSheet6->TabVisible = notaVisivel;
        empresaPorReplicacao();
        return;
    }
    if (origem != "P") {
        DBEdit13->Enabled = B_Local->Enabled = false;
        if (semNota)
            RG_Origem->Enabled = false;
        habilita({DBEdit15, B_Especie, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2,
                  b_Fornecedor, dbcDesconto, DBComboBox1, DBDateEdit4},
                 false);
        // The title number stays open even on an approved title, unlike the amounts and dates
        // above.
        DBEdit1->Enabled = true;
        TabSheet6->TabVisible = true;
        edmObservacao->ReadOnly = edmObservacaoPagEletronico->ReadOnly = false;
        DBComboBox1->Color = clMenu;
    } else {
        if (semNota)
            RG_Origem->Enabled = true;
        // A forecast stays editable after approval, but it has no invoice tab.
        habilita({DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7}, true);
        TabSheet6->TabVisible = false;
    }
    empresaPorReplicacao();
    // The right to change the cost distribution belongs to the employee record of the database
    // session's user. Without such a record, or with a null in it, the cost buttons stay as they
    // are.
    const Variant distribuicao = U_TALVO::PrimeiroValor(
        {"SELECT ALTERAR_DISTRIBUICAO FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)"});
    if (distribuicao.IsNull())
        return;
    // Kept in the form because AtivaDesativaControle, which runs later in the opening, sets the
    // cost buttons from it when the form is locked.
    altera_distribuicao = Num(distribuicao) != 0;
    HabilitaBotoesCusto(altera_distribuicao);
}

// A title that came in through the integration may change its origin.
void TF_Titulo_Pagar_Detalhe::RegraIntegracao()
{
    Query& t = Titulo();
    // Both the integration date and a nonzero record number are required. The rule only ever
    // enables the origin, and it stands aside while a purchase invoice has the form open.
    if (!t.FieldByName("DATA_INTEGRACAO").IsNull() && Num(t.FieldByName("NUMERO_RECNO_DATAFLEX").AsVariant()) != 0 &&
        !U_Titulo_Pagar::NotaEntradaDetalheExiste())
        RG_Origem->Enabled = true;
}

// Under calculation method C the local company stays open for an integrated title, for one falling due more
// than a day ahead, for a title opened from the list's search and for one not yet approved.
void TF_Titulo_Pagar_Detalhe::RegraMetodoCalculo()
{
    if (Config("CALCULO_FATURAMENTO") != "METODO_C")
        return;
    Query& t = Titulo();
    const Variant chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant();
    // Reads the stored row again, so the decision does not depend on edits made to the open one.
    const auto gravado = U_TALVO::RetornaRegistro("TALVO_FIN.TITULO_PAGAR", "NUMERO_RECNO_DATAFLEX, SITUACAO_APROVACAO",
                                                  "SEQUENCIAL_TITULO_PAGAR", "", chave);
    // Here the record number counts as soon as it is present and not blank; the integration date
    // is not asked for.
    const bool integrado = gravado && !(*gravado)[0].IsNull() && !(*gravado)[0].AsString().empty();
    if (integrado) {
        DBEdit13->Enabled = B_Local->Enabled = DBEdit2->Enabled = b_Fornecedor->Enabled = true;
        DBEdit2->Color = clWindow;
    }
    if (!EditandoOuInserindo())
        return;
    if (integrado) {
        DBEdit13->Enabled = B_Local->Enabled = true;
    } else if (Editando()) {
        const Variant original = t.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsVariant();
        // Whole days from the server's date to the original due date. Due tomorrow gives 1, which
        // keeps the local company closed; the day after tomorrow gives 2 and opens it. Without a
        // date the result is 0, so it stays closed.
        const double dias = original.IsNull() ? 0
                                              : platform::text::DateOf(original.AsDateTime()) -
                                                    platform::text::DateOf(U_TALVO::DataHoraServidor());
        DBEdit13->Enabled = B_Local->Enabled = dias > 1;
    }
    // Runs last because it overrides the day count: a title opened through MostraTitulo, or one
    // stored with approval state N, has its local company open regardless of the due date.
    if (Editando() && (Lista.titulo || (gravado && (*gravado)[1].AsString() == "N")))
        DBEdit13->Enabled = B_Local->Enabled = true;
}

// The cost tab's buttons with the form's menu items that stand for them.
void TF_Titulo_Pagar_Detalhe::HabilitaBotoesCusto(bool Habilita)
{
    for (Control* c : std::initializer_list<Control*>{b_adiciona, b_modifica, b_exclui})
        c->Enabled = Habilita;
    Adiciona1->Enabled = Modifica1->Enabled = Exclui1->Enabled = Habilita;
}

// Sets the form as a whole to editable or locked, by the AtivaOuDesativa flag that the caller sets
// before opening. The company follows the replication setting in both cases.
void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle()
{
    const bool semNota = !U_Titulo_Pagar::NotaEntradaDetalheExiste();
    const bool replicacao = Num(U_TALVO::LeConfiguracao("utiliza_replicacao_dados")) == 1;
    DBEdit20->Enabled = b_Empresa->Enabled = !replicacao;
    DBEdit20->ReadOnly = replicacao;
    auto habilita = [](std::initializer_list<Control*> controles, bool h) {
        for (Control* c : controles)
            c->Enabled = h;
    };
    const std::initializer_list<Control*> valores = {DBEdit4,  b_indice, DBEdit8,  dbMultaPerc, DBEdit9,
                                                     dbMoraPerc, DBEdit12, DBEdit16, DBEdit10,   b_Banco,
                                                     DBEdit11, DBEdit14, dbEdtTaxaBoleto};
    if (AtivaOuDesativa) {
        DBEdit13->Enabled = B_Local->Enabled = true;
        if (semNota) {
            // Uses ReadOnly and not Enabled, so the enabling that other rules gave the origin is
            // left as it was.
            RG_Origem->ReadOnly = false;
            B_Novo->Visible = true;
            ArrumaBarraFerramentas(*ToolBar1);
            Novo1->Enabled = true;
        }
        habilita(valores, true);
        // "Ad&iciona" of the modality rows keeps what their opening decided.
        habilita({b_parcela, DBEdit1, b_Matricula, SpeedButton2, SpeedButton3, b_add_ocorrencia,
                  b_del_ocorrencia, cxGridAnexos},
                 true);
        HabilitaBotoesCusto(true);
        edmObservacao->ReadOnly = edmObservacaoPagEletronico->ReadOnly = false;
        return;
    }
    DBEdit13->Enabled = B_Local->Enabled = false;
    if (semNota)
        RG_Origem->ReadOnly = true;
    // Instalments can still be generated from a locked title; b_parcelaClick skips the save in
    // that case.
    b_parcela->Enabled = true;
    HabilitaBotoesCusto(altera_distribuicao);
    Novo1->Enabled = B_Novo->Enabled = Adiciona1->Enabled = Modifica1->Enabled = Exclui1->Enabled = false;
    habilita(valores, false);
    // An inactive or empty permission query counts as no permission.
    const bool altera = Lista.Q_BloqueiaAlteracaoTitulo.Active() && !Lista.Q_BloqueiaAlteracaoTitulo.IsEmpty() &&
                        Num(Lista.Q_BloqueiaAlteracaoTitulo.FieldByName("ALTERA_TITULO_PAGAR").AsVariant()) != 0;
    habilita({DBEdit15, B_Especie, DBEdit2, b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit7, dbcDesconto, DBComboBox1,
              DBDateEdit4, DBEdit1, b_Matricula},
             altera);
    DBComboBox1->Color = altera ? clWindow : clMenu;
    // The emission date is only ever closed here; HabilitaDataEmissao has its own turn at the end
    // of the opening.
    if (!altera)
        DBDateEdit1->Enabled = false;
    edmObservacao->ReadOnly = !altera;
    edmObservacaoPagEletronico->ReadOnly = true;
}

// Some pages refresh when they are entered, since work on other pages may have changed what they
// show.
void TF_Titulo_Pagar_Detalhe::PageControl1Change(Component*)
{
    TabSheet* pagina = PageControl1->ActivePage();
    if (pagina == TabSheet4)
        ReabreModalidade();
    // The cost rows depend on the title's value, so they are brought up to date before the user
    // sees them.
    if (pagina == TabSheet2)
        GeraCustoTituloPagar();
    desabilita_origem_avulso();
    if (pagina == TabSheet3) {
        MostraPainelMoeda();
        // A title with nothing left open has no use for today's rate. The second test skips the
        // call when the rate shown is already zero.
        if (Num(Titulo().FieldByName("VALOR_ABERTO").AsVariant()) == 0 && Num(Titulo().FieldByName("COTACAO_HOJE").AsVariant()) != 0)
            ZeraCotacaoExibida(Titulo());
    }
    if (pagina == tbFavorecido)
        MostraDocumentoFavorecido();
}

// The amounts.

double TF_Titulo_Pagar_Detalhe::ValorLiquidoHoje()
{
    return U_Titulo_Pagar_Detalhe::ValorLiquidoHoje(TermosDoTitulo(Titulo()), platform::text::Today());
}

// Refreshes two amounts from different sources: the updated value comes from the database and
// reflects what is stored, while the net value is worked out from the open row and so includes
// unsaved edits. On a title that is only being shown the query is reopened, but the row is not
// written.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    Q_ValorAtualizado.Close();
    Q_ValorAtualizado.ParamByName("CHAVE").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_ValorAtualizado.Open();
    if (!EditandoOuInserindo())
        return;
    Titulo().FieldByName("VALOR_ATUALIZADO").SetValue(Q_ValorAtualizado.FieldByName("VALOR_ATUALIZADO").AsVariant());
    Titulo().FieldByName("VALOR_LIQUIDO").SetAsFloat(ValorLiquidoHoje());
}

// Sums the gross payments that are not tied to a modality. It borrows the history query, which
// stays filtered afterwards, so the full history returns with the next ReabreHistorico. Only the
// branch of title payments has the filter marker; the rows of the other branches are summed as
// they are.
double TF_Titulo_Pagar_Detalhe::TotalPagoSemModalidade()
{
    Q_Baixa.Close();
    Q_Baixa.SQL().SetText(sql_baixa);
    // The condition is put in place of the marker first, and the next call then rewrites its
    // column name to the alias P that the history query uses. In the opposite order the second
    // replacement would find nothing to change.
    U_TALVO::SubstituiSQL(Q_Baixa, "/*FILTRO*/", "AND pagamento_titulo.id_titulo_pagar_modalidade is null");
    U_TALVO::SubstituiSQL(Q_Baixa, "pagamento_titulo.id_titulo_pagar_modalidade", "P.ID_TITULO_PAGAR_MODALIDADE");
    Q_Baixa.ParamByName("SEQUENCIAL").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_Baixa.ParamByName("HOJE").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    Q_Baixa.Open();
    if (Q_Baixa.IsEmpty())
        return 0;
    double total = 0;
    // The history grid hangs on the same query, so the row position is remembered and put back
    // after the loop.
    const auto posicao = Q_Baixa.RecNo();
    for (Q_Baixa.First(); !Q_Baixa.Eof(); Q_Baixa.Next()) {
        const double bruto = Q_Baixa.FieldByName("VALOR_BRUTO").AsFloat();
        // Rows marked as reversal count negative. A reversed payment of 100.00 appears once as the
        // reversed movement and once as its reversal, so the two add up to 0.
        total = DecimalSum(total, Num(Q_Baixa.FieldByName("ESTORNO").AsVariant()) != 0 ? -bruto : bruto);
    }
    Q_Baixa.SetRecNo(posicao);
    return total;
}

// An unknown currency gives an empty text, which LayoutResumo takes as having no currency to show.
std::string TF_Titulo_Pagar_Detalhe::CifraMoeda(const Variant& Codigo)
{
    const Variant cifra = U_TALVO::RetornaCampo("TALVO_FIN.INDICE", "CIFRA", "CODIGO_INDICE", "", Codigo);
    return cifra.IsNull() ? std::string() : cifra.AsString();
}

// A missing rate becomes 1, so a product with it leaves the amount as it is instead of turning it
// into 0.
double TF_Titulo_Pagar_Detalhe::CotacaoMoeda(const Variant& Codigo)
{
    const Variant cotacao = U_TALVO::PrimeiroValor({"SELECT TALVO_FIN.VALOR_INDICE(:CODIGO, TRUNC(SYSDATE)) FROM DUAL"},
                                                   {{"CODIGO", Codigo}});
    return cotacao.IsNull() ? 1 : cotacao.AsFloat();
}

void TF_Titulo_Pagar_Detalhe::ExibeFechamentoCambio()
{
    const Variant nacional = U_TALVO::PrimeiroValor({"SELECT MOEDA_NACIONAL FROM TALVO.CONFIG_TALVO"});
    // Without a configured national currency there is nothing to compare with, and the panel keeps
    // its present visibility.
    if (!nacional.IsNull())
        pnlFechamentoCambio->Visible = Num(Titulo().FieldByName("CODIGO_INDICE").AsVariant()) != Num(nacional);
    // A national title has no exchange closing; a browsed title is not written into.
    if (pnlFechamentoCambio->Visible || !EditandoOuInserindo())
        return;
    // Only a value is cleared, so that an untouched title does not read as changed.
    if (!Titulo().FieldByName("DATA_FECHAMENTO_CAMBIO").IsNull())
        Titulo().FieldByName("DATA_FECHAMENTO_CAMBIO").Clear();
    if (Num(Titulo().FieldByName("VALOR_FECHAMENTO_CAMBIO").AsVariant()) != 0)
        Titulo().FieldByName("VALOR_FECHAMENTO_CAMBIO").SetAsFloat(0);
}

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit(Component*)
{
    // A percentage above zero overwrites the fine from the title's value: 2 percent of 1000.00
    // gives 20.00. With no percentage, an amount typed directly into the fine is kept.
    if (EditandoOuInserindo() && Num(Titulo().FieldByName("JUROS_MULTA").AsVariant()) > 0)
        Titulo().FieldByName("MULTA").SetAsFloat(PercentualDoValorPagar(Titulo(), "JUROS_MULTA"));
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit(Component*)
{
    if (!EditandoOuInserindo())
        return;
    Query& t = Titulo();
    // As with the fine, the percentage overwrites the daily amount, and an empty percentage leaves
    // a typed amount alone.
    if (Num(t.FieldByName("JUROS_MORA").AsVariant()) > 0)
        t.FieldByName("MORA_DIARIA").SetAsFloat(PercentualDoValorPagar(t, "JUROS_MORA"));
    // Daily interest and fixed interest exclude each other. Leaving the percentage, or the title's
    // value, settles it in favour of the daily interest; DBEdit12Exit settles it the other way.
    if (Num(t.FieldByName("MORA_DIARIA").AsVariant()) != 0 && Num(t.FieldByName("VALOR_JUROS").AsVariant()) != 0)
        t.FieldByName("VALOR_JUROS").SetAsFloat(0);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit(Component*)
{
    if (!EditandoOuInserindo())
        return;
    Query& t = Titulo();
    if (Num(t.FieldByName("VALOR_JUROS").AsVariant()) != 0 && Num(t.FieldByName("MORA_DIARIA").AsVariant()) != 0) {
        t.FieldByName("MORA_DIARIA").SetAsFloat(0);
        // The percentage has to go too. If it stayed, the next exit from the title's value would
        // work the daily interest out again and wipe the fixed interest just typed.
        t.FieldByName("JUROS_MORA").SetAsFloat(0);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit9Exit(Component*)
{
    if (EditandoOuInserindo())
        Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit16Exit(Component*)
{
    if (!EditandoOuInserindo())
        return;
    Query& t = Titulo();
    // The daily and the dated discount exclude each other, and the field left last wins. The limit
    // date belongs to the dated discount and is cleared with it.
    if (Num(t.FieldByName("DESCONTO_DIARIO").AsVariant()) > 0 && Num(t.FieldByName("DESCONTO").AsVariant()) > 0) {
        t.FieldByName("DESCONTO").SetAsFloat(0);
        t.FieldByName("DATA_DESCONTO").Clear();
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbcDescontoExit(Component*)
{
    if (!EditandoOuInserindo())
        return;
    Query& t = Titulo();
    // A discount opens its type and limit date and drops the daily discount. Without one, the
    // limit date is cleared, both fields close and the focus moves on to the daily discount.
    if (Num(t.FieldByName("DESCONTO").AsVariant()) != 0) {
        DBDateEdit4->Enabled = DBComboBox1->Enabled = true;
        DBComboBox1->Color = clWindow;
        Foca(DBComboBox1);
        if (Num(t.FieldByName("DESCONTO_DIARIO").AsVariant()) != 0)
            t.FieldByName("DESCONTO_DIARIO").SetAsFloat(0);
    } else {
        t.FieldByName("DATA_DESCONTO").Clear();
        DBDateEdit4->Enabled = DBComboBox1->Enabled = false;
        DBComboBox1->Color = clMenu;
        Foca(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

// The fine and the discount limit date share this exit.
void TF_Titulo_Pagar_Detalhe::DBEdit8Exit(Component*)
{
    Query& t = Titulo();
    const Variant limite = t.FieldByName("DATA_DESCONTO").AsVariant();
    const Variant vencimento = t.FieldByName("DATA_VENCIMENTO").AsVariant();
    // The discount may not outlive the due date: a limit on the 20th with a due date on the 15th
    // is refused, while the same day is accepted. A limit without any due date is refused as well.
    if (!limite.IsNull() && (vencimento.IsNull() || vencimento.AsDateTime() < limite.AsDateTime())) {
        MessageDlg(kDataDesconto, MsgDlgType::Information, mbOK);
        if (EditandoOuInserindo())
            t.FieldByName("DATA_DESCONTO").Clear();
        Foca(DBDateEdit4);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(Component*)
{
    Query& t = Titulo();
    if (EditandoOuInserindo()) {
        // An empty currency brings a warning and the focus back, but no abort, so the rest of the
        // method still runs. The panels below treat the missing currency as not foreign.
        if (t.FieldByName("CODIGO_INDICE").IsNull()) {
            MessageDlg(kMoedaInvalida, MsgDlgType::Warning, mbOK);
            Foca(DBEdit4);
        } else {
            t.FieldByName("DESCRICAO_INDICE")
                .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.indice", "Descricao", "Codigo_indice", "",
                                                t.FieldByName("CODIGO_INDICE").AsVariant()));
        }
        for (const char* campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            t.FieldByName(campo).DisplayFormat = t.FieldByName("VALOR").DisplayFormat;
    }
    const Variant indice = t.FieldByName("CODIGO_INDICE").AsVariant();
    const bool outra = !indice.IsNull() && Num(indice) != Num(U_TALVO::LeConfiguracao("MOEDA_NACIONAL")) &&
                       Num(indice) != Num(U_TALVO::LeConfiguracao("MOEDA_ESTRANGEIRA1"));
    // The text shows the date and the rate with three decimals; the format drops the padding and
    // takes the decimal mark from the database session. It is written into the row, so it needs
    // the title in edit state, while the panel's visibility does not.
    if (outra && EditandoOuInserindo())
        t.FieldByName("COTACAO_DIA")
            .SetValue(U_TALVO::PrimeiroValor(
                {"SELECT TO_CHAR(TRUNC(SYSDATE), 'dd/mm/yyyy') || ' - ' ||",
                 "       TO_CHAR(TALVO_FIN.VALOR_INDICE(:CODIGO, TRUNC(SYSDATE)), 'FM9990D000') FROM DUAL"},
                {{"CODIGO", indice}}));
    pnlCotacaoDia->Visible = outra;
    ExibeFechamentoCambio();
    MostraPainelMoeda();
}

// Everything that hangs on the value is brought up to date here: cost rows, the fine and daily
// interest given as percentages, the net value and, on a new title, the derived columns.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(Component*)
{
    GeraCustoTituloPagar();
    // Called as plain methods so that percentages already entered are applied to the new value.
    dbMultaPercExit(DBEdit7);
    dbMoraPercExit(DBEdit7);
    if (!Inserindo())
        return;
    Query& t = Titulo();
    // Reopened so that the rates copied at the end belong to the currency and emission date now on
    // the row.
    Q_Cotacao.Close();
    Q_Cotacao.Open();
    const double valor = Num(t.FieldByName("VALOR").AsVariant());
    const Variant indice = t.FieldByName("CODIGO_INDICE").AsVariant();
    // Decimal products, unrounded, the rate read afresh for each.
    if (Num(indice) != 1) {
        // For 100.00 in currency 2 at a rate of 5, VALOR_TOTAL becomes 100, VALOR_TITULO and
        // VALOR_ATUALIZADO become 500 and VALOR_ABERTO stays 100. Currency 1 swaps the roles:
        // VALOR_TITULO keeps the typed value and VALOR_TOTAL takes the product.
        t.FieldByName("VALOR_TOTAL").SetAsFloat(valor);
        t.FieldByName("VALOR_TITULO").SetAsFloat(DecimalProduct(valor, CotacaoMoeda(indice)));
    } else {
        t.FieldByName("VALOR_TOTAL").SetAsFloat(DecimalProduct(valor, CotacaoMoeda(indice)));
        t.FieldByName("VALOR_TITULO").SetAsFloat(valor);
    }
    t.FieldByName("VALOR_ATUALIZADO").SetAsFloat(DecimalProduct(valor, CotacaoMoeda(indice)));
    t.FieldByName("VALOR_ABERTO").SetAsFloat(valor);
    t.FieldByName("VALOR_CAMBIO").SetValue(Q_Cotacao.FieldByName("VALOR_CAMBIO").AsVariant());
    t.FieldByName("COTACAO_HOJE").SetValue(Q_Cotacao.FieldByName("COTACAO_HOJE").AsVariant());
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(Component*)
{
    if (EditandoOuInserindo() && Num(Titulo().FieldByName("TAXA_BOLETO").AsVariant()) != 0)
        Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit(Component*)
{
    if (!EditandoOuInserindo())
        return;
    Query& t = Titulo();
    // The same exclusion as in dbcDescontoExit, applied when the type is left; the focus now goes
    // to the limit date, or to the daily discount when there is no discount.
    if (Num(t.FieldByName("DESCONTO").AsVariant()) != 0) {
        DBDateEdit4->Enabled = true;
        Foca(DBDateEdit4);
        if (Num(t.FieldByName("DESCONTO_DIARIO").AsVariant()) != 0)
            t.FieldByName("DESCONTO_DIARIO").SetAsFloat(0);
    } else {
        t.FieldByName("DATA_DESCONTO").Clear();
        DBDateEdit4->Enabled = false;
        Foca(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(Component*)
{
    Query& t = Titulo();
    // The due date is mandatory: the abort stops the exit, so whatever called this method does not
    // continue without a date.
    if (t.FieldByName("DATA_VENCIMENTO").IsNull()) {
        MessageDlg("Atenção! Informe a data de vencimento! ", MsgDlgType::Information, mbOK);
        Foca(DBDateEdit3);
        platform::db::Abort();
    }
    const Variant limite = t.FieldByName("DATA_DESCONTO").AsVariant();
    // The same rule as in DBEdit8Exit, seen from the other date: moving the due date to before the
    // discount limit clears the limit and asks for a new one.
    if (!limite.IsNull() && t.FieldByName("DATA_VENCIMENTO").AsDateTime() < limite.AsDateTime()) {
        MessageDlg(kDataDesconto, MsgDlgType::Information, mbOK);
        if (EditandoOuInserindo())
            t.FieldByName("DATA_DESCONTO").Clear();
        Foca(DBDateEdit4);
    }
}

void TF_Titulo_Pagar_Detalhe::Q_CotacaoBeforeOpen(Dataset&)
{
    Query& t = Titulo();
    const int item = RG_Origem->ItemIndex();
    // The item chosen on the form wins over the stored origin, which may not have received the
    // choice yet. Without a chosen item the stored origin is used.
    Q_Cotacao.ParamByName("ORIGEM").SetAsString(item >= 0 && item < static_cast<int>(RG_Origem->Values.size())
                                                    ? RG_Origem->Values[static_cast<size_t>(item)]
                                                    : t.FieldByName("ORIGEM").AsString());
    Q_Cotacao.ParamByName("VALOR").SetValue(t.FieldByName("VALOR_CAMBIO").AsVariant());
    // The emission date goes in as HOJE, so both rates returned are those of the emission date and
    // not of the current day.
    Q_Cotacao.ParamByName("HOJE").SetValue(t.FieldByName("DATA_EMISSAO").AsVariant());
    Q_Cotacao.ParamByName("CODIGO_INDICE").SetValue(t.FieldByName("CODIGO_INDICE").AsVariant());
}

void TF_Titulo_Pagar_Detalhe::Q_CotacaoAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR_CAMBIO", "COTACAO_HOJE"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00";
}

// The header.

// F3 in a code edit acts as its search button.
void TF_Titulo_Pagar_Detalhe::PesquisaPorF3(int Key, SpeedButton* Botao)
{
    if (Key == VK_F3)
        Botao->Click();
}

void TF_Titulo_Pagar_Detalhe::DBEdit20KeyDown(Component*, int& Key, ShiftState) { PesquisaPorF3(Key, b_Empresa); }
void TF_Titulo_Pagar_Detalhe::DBEdit13KeyDown(Component*, int& Key, ShiftState) { PesquisaPorF3(Key, B_Local); }
void TF_Titulo_Pagar_Detalhe::DBEdit15KeyDown(Component*, int& Key, ShiftState) { PesquisaPorF3(Key, B_Especie); }
void TF_Titulo_Pagar_Detalhe::DBEdit2KeyDown(Component*, int& Key, ShiftState) { PesquisaPorF3(Key, b_Fornecedor); }
void TF_Titulo_Pagar_Detalhe::DBEdit4KeyDown(Component*, int& Key, ShiftState) { PesquisaPorF3(Key, b_indice); }
void TF_Titulo_Pagar_Detalhe::DBEdit10KeyDown(Component*, int& Key, ShiftState) { PesquisaPorF3(Key, b_Banco); }

// Counts the company in the table of permitted ones and throws when it is absent, so the calling
// exit writes nothing further. A sender that is not a control arrives here as null, which Foca
// accepts.
void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(const Variant& Empresa, Control* Controle)
{
    const Variant conta = U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :E"},
                                                 {{"E", Empresa}});
    if (Num(conta) > 0)
        return;
    Foca(Controle);
    throw std::runtime_error(kEmpresaNaoPermitida);
}

void TF_Titulo_Pagar_Detalhe::DefineLocalCobranca()
{
    Query& t = Titulo();
    // The rule concerns invoice titles; other origins keep the local company as earlier rules left
    // it.
    if (t.FieldByName("ORIGEM").AsString() != "M")
        return;
    Query local(nullptr, "Q_LocalCobranca", "Data_Base");
    local.SQL().AddStrings({"SELECT P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM TALVO_FIN.PARAMETRO_LOCAL_COBRANCA P",
                            "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL",
                            " WHERE P.CODIGO_EMPRESA = :EMPRESA AND UPPER(P.USUARIO) = UPPER(:USUARIO)"});
    local.ParamByName("EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").AsVariant());
    local.ParamByName("USUARIO").SetAsString(platform::text::Trim(U_TALVO::UsuarioAtual()));
    local.Open();
    // No parameter for this company and user means a free choice, so the field is opened.
    if (local.IsEmpty()) {
        DBEdit13->Enabled = B_Local->Enabled = true;
        DBEdit13->Color = clWindow;
        return;
    }
    // The parameter's company fills a new title, or an edited one that has none. A local company
    // already stored is kept, even if it differs from the parameter, and the field is locked in
    // both cases.
    if (Inserindo() || (Editando() && Num(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()) == 0)) {
        t.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(local.Fields()[0].AsVariant());
        t.FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(local.Fields()[1].AsVariant());
    }
    DBEdit13->Enabled = B_Local->Enabled = false;
    DBEdit13->Color = clMenu;
}

void TF_Titulo_Pagar_Detalhe::Escolhe(const Variant& Escolhido, const char* Coluna, DBEdit* Edit,
                                      void (TF_Titulo_Pagar_Detalhe::*Saida)(Component*))
{
    // A null choice means that the search ended without a pick. A title being shown is not written
    // into either.
    if (Escolhido.IsNull() || !EditandoOuInserindo())
        return;
    // The assignment by code is followed by a direct call to the field's exit method, so a
    // searched code passes the same checks and fills the same description as a typed one.
    Titulo().FieldByName(Coluna).SetValue(Escolhido);
    (this->*Saida)(Edit);
}

namespace {

// Lists the companies from the same table that VerificaEmpresaPermitida counts, so a company
// picked here also passes that check.
const char* const kPesquisaEmpresa =
    "SELECT codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" FROM TALVO_FIS.EMPRESA"
    " WHERE codigo_empresa IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS)";

}

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(Component*)
{
    Foca(DBEdit20);
    Escolhe(F_PesquisaGlobal5->Open(kPesquisaEmpresa, 1, 2, 1, pgWordSearch, ""), "CODIGO_EMPRESA", DBEdit20,
            &TF_Titulo_Pagar_Detalhe::DBEdit20Exit);
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(Component*)
{
    Foca(DBEdit13);
    Escolhe(F_PesquisaGlobal5->Open(kPesquisaEmpresa, 1, 2, 1, pgWordSearch, ""), "CODIGO_EMPRESA_LOCAL", DBEdit13,
            &TF_Titulo_Pagar_Detalhe::DBEdit13Exit);
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(Component*)
{
    Foca(DBEdit15);
    // Offers just the species linked to the session's user; DBEdit15Exit applies the same
    // condition to a typed code.
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT E.descricao \"Descrição\", E.Codigo_especie \"Código\" FROM TALVO_FIN.ESPECIE_TITULO E",
         " WHERE EXISTS (SELECT 1 FROM TALVO_FIN.ESPECIE_TITULO_USUARIO U",
         "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = UPPER(TRIM(USER)))",
         " ORDER BY E.descricao"},
        2, false);
    Escolhe(escolhido, "CODIGO_ESPECIE", DBEdit15, &TF_Titulo_Pagar_Detalhe::DBEdit15Exit);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(Component*)
{
    Foca(DBEdit2);
    // Shows active suppliers that also have a row in the entity view. DBEdit2Exit repeats the test
    // for active ones on a typed code.
    Escolhe(F_PesquisaGlobal5->Open(
                "SELECT F.razao_social \"Nome\", F.codigo_fornecedor \"Código\", F.cgc \"CNPJ\","
                " F.nome_fantasia \"Nome Fantasia\" FROM TALVO_MAT.Fornecedor F"
                " JOIN TALVO_VEN.v_entidade E ON E.id_entidade = F.id_entidade WHERE F.situacao = 'A'",
                2, 1, 1, pgWordSearch, ""),
            "CODIGO_FORNECEDOR", DBEdit2, &TF_Titulo_Pagar_Detalhe::DBEdit2Exit);
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick(Component*)
{
    Foca(DBEdit10);
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT Nome \"Banco\", Codigo_Banco \"Código\" FROM TALVO_FIN.Banco",
         " WHERE Nome LIKE :wordsearch"},
        2, true);
    Escolhe(escolhido, "CODIGO_BANCO", DBEdit10, &TF_Titulo_Pagar_Detalhe::DBEdit10Exit);
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick(Component*)
{
    Foca(DBEdit4);
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT descricao \"Descricao\", codigo_indice \"Código\" FROM TALVO_FIN.Indice"},
        2, false);
    Escolhe(escolhido, "CODIGO_INDICE", DBEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit4Exit);
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(Component* Sender)
{
    Query& t = Titulo();
    if (t.FieldByName("CODIGO_EMPRESA").IsNull() || !EditandoOuInserindo())
        return;
    // The permission check throws before anything is written, so the name of a refused company
    // does not reach the row.
    VerificaEmpresaPermitida(t.FieldByName("CODIGO_EMPRESA").AsVariant(), dynamic_cast<Control*>(Sender));
    // The default local company depends on the company, so it is worked out again after each
    // accepted change.
    DefineLocalCobranca();
    const Variant nome = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "Razao_social", "Codigo_Empresa", "",
                                               t.FieldByName("CODIGO_EMPRESA").AsVariant());
    t.FieldByName("RAZAO_SOCIAL_EMPRESA").SetAsString(nome.IsNull() ? std::string() : nome.AsString());
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(Component* Sender)
{
    Query& t = Titulo();
    if (t.FieldByName("CODIGO_EMPRESA_LOCAL").IsNull() || !EditandoOuInserindo())
        return;
    // The local company must be among the permitted ones too; the check comes before its name is
    // looked up.
    VerificaEmpresaPermitida(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant(), dynamic_cast<Control*>(Sender));
    const Variant nome = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "Razao_social", "Codigo_Empresa", "",
                                               t.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant());
    t.FieldByName("RAZAO_SOCIAL_LOCAL").SetAsString(nome.IsNull() ? std::string() : nome.AsString());
}

// A browsed title is not written into: the exit only checks while the title is edited.
void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(Component*)
{
    if (!EditandoOuInserindo())
        return;
    Query& t = Titulo();
    Variant descricao;
    // A blank code skips the lookup and leaves the description null, so blank, unknown and not
    // permitted codes meet in the same refusal below.
    if (!t.FieldByName("CODIGO_ESPECIE").AsString().empty())
        descricao = U_TALVO::RetornaCampo(
            "TALVO_FIN.ESPECIE_TITULO E", "E.Descricao", "E.Codigo_Especie",
            "EXISTS (SELECT 1 FROM TALVO_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = "
            "E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = UPPER(TRIM(USER)))",
            t.FieldByName("CODIGO_ESPECIE").AsVariant());
    if (descricao.IsNull() || descricao.AsString().empty()) {
        MessageDlg(U_Titulo_Pagar::kEspecieNaoPermitida, MsgDlgType::Information, mbOK);
        // Code and description are cleared together, so the row does not keep a description
        // without its code. The abort then stops whatever called the exit.
        t.FieldByName("CODIGO_ESPECIE").Clear();
        t.FieldByName("DESCRICAO_ESPECIE_TITULO").Clear();
        Foca(DBEdit15);
        platform::db::Abort();
    }
    t.FieldByName("DESCRICAO_ESPECIE_TITULO").SetValue(descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(Component*)
{
    Query& t = Titulo();
    if (t.FieldByName("CODIGO_FORNECEDOR").IsNull() || !EditandoOuInserindo())
        return;
    // One lookup fetches the five values that are read by position below: name, tax number, person
    // type, entity and status. Their order in this text must stay as it is.
    const auto fornecedor = U_TALVO::RetornaRegistro(
        "TALVO_MAT.FORNECEDOR", "razao_social, cgc, tipo_pessoa, id_entidade, TALVO_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor)",
        "codigo_fornecedor", "situacao = 'A'", t.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    if (!fornecedor) {
        t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").Clear();
        return;
    }
    t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetAsString((*fornecedor)[0].AsString());
    t.FieldByName("CGC_FORNECEDOR").SetAsString((*fornecedor)[1].AsString());
    t.FieldByName("TIPO_PESSOA_FORNECEDOR").SetAsString((*fornecedor)[2].AsString());
    const std::string entidade = (*fornecedor)[3].AsString();
    // A supplier without an entity skips this check; an empty text could not be converted to a
    // number anyway.
    if (!entidade.empty() && U_TALVO::EntidadeAtiva(platform::text::StrToFloat(entidade)) == 0) {
        MessageDlg("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                   MsgDlgType::Error, mbOK);
        Foca(DBEdit2);
        platform::db::Abort();
    }
    // The fifth value is the status computed by the database function; B refuses the supplier even
    // though its record is active.
    if ((*fornecedor)[4].AsString() == "B") {
        MessageBox("Não é possível realizar esta operação com um fornecedor bloqueado", "Fornecedor bloqueado",
                   MB_ICONWARNING | MB_OK);
        Foca(DBEdit2);
        platform::db::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(Component*)
{
    Query& t = Titulo();
    if (t.FieldByName("CODIGO_BANCO").IsNull() || !EditandoOuInserindo())
        return;
    const Variant nome =
        U_TALVO::RetornaCampo("TALVO_FIN.Banco", "Nome", "Codigo_Banco", "", t.FieldByName("CODIGO_BANCO").AsVariant());
    // An unknown bank code is not refused; it just leaves the name blank.
    t.FieldByName("NOME_BANCO").SetAsString(nome.IsNull() ? std::string() : nome.AsString());
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(Component*)
{
    if (!EditandoOuInserindo())
        return;
    platform::db::Field& numero = Titulo().FieldByName("NUMERO_TITULO");
    // The typed number is replaced by its cleaned form as soon as the field is left, so the later
    // steps see that form.
    numero.SetAsString(U_Titulo_Pagar::LimpaNumeroTitulo(numero.AsString()));
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(Component*)
{
    // Nothing is copied when the due date is locked, since the user could not correct the result.
    if (!EditandoOuInserindo() || !DBDateEdit3->CanFocus())
        return;
    Query& t = Titulo();
    // The original due date is a proposal for an empty due date; a date already there is kept.
    if (t.FieldByName("DATA_VENCIMENTO").IsNull() && !t.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull())
        t.FieldByName("DATA_VENCIMENTO").SetValue(t.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsVariant());
}

// Remembers the item before the user changes it, so RG_OrigemClick can put it back when the
// confirmation is refused.
void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(Component*) { oldOrigem = RG_Origem->ItemIndex(); }

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(Component*)
{
    const int item = RG_Origem->ItemIndex();
    // The chosen item decides; without one the stored origin does. FormShow relies on this when it
    // calls the method directly for a title just loaded.
    const std::string valor = item >= 0 && item < static_cast<int>(RG_Origem->Values.size())
                                  ? RG_Origem->Values[static_cast<size_t>(item)]
                                  : Titulo().FieldByName("ORIGEM").AsString();
    // The invoice tab belongs to the origins M, T and A.
    Label32->Visible = TabSheet6->TabVisible = valor == "M" || valor == "T" || valor == "A";
    // The contract fields are for contract titles that do not come from an exchange contract.
    const bool contrato = valor == "T" && Num(Titulo().FieldByName("CONTRATO_CAMBIO").AsVariant()) == 0;
    Label40->Visible = DBEdit18->Visible = B_Contrato->Visible = contrato;
    const bool documento = valor == "C";
    lblDocumento->Visible = dbdtDocumento->Visible = b_Matricula->Visible = documento;
}

// The tab and the company by the chosen item; choosing an origin away from the invoices unlinks them at once,
// in one transaction.
void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(Component* Sender)
{
    const int item = RG_Origem->ItemIndex();
    // Positions 0, 1 and 2 are the origins M, T and A, as Origens orders them.
    const bool empresaLivre = !(item == 0 || item == 1 || item == 2);
    RG_OrigemChange(Sender);
    DBEdit20->Enabled = empresaLivre;
    // The field is written here at once because DefineLocalCobranca, called below, reads the
    // origin from the row and not from the radio group.
    if (item == 0 && EditandoOuInserindo() && Titulo().FieldByName("ORIGEM").AsString() != "M")
        Titulo().FieldByName("ORIGEM").SetAsString("M");
    // On a stored title the replication setting overrides what the item alone decided above.
    if (Editando()) {
        const bool replicacao = Num(U_TALVO::LeConfiguracao("utiliza_replicacao_dados")) == 1;
        DBEdit20->Enabled = b_Empresa->Enabled = !replicacao;
        DBEdit20->ReadOnly = replicacao;
    }
    DBEdit2->Color = DBEdit2->Enabled ? clWindow : clBtnFace;
    DBEdit20->Color = DBEdit20->Enabled ? clWindow : clBtnFace;
    DefineLocalCobranca();
    // Going on means giving up linked invoices, so the method stops for the first three origins,
    // for no item at all, and when there is no invoice to unlink.
    if (item <= 2 || !Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty())
        return;
    if (MessageDlg("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?", MsgDlgType::Warning,
                   mbYesNo) != mrYes) {
        RG_Origem->SetItemIndex(oldOrigem);
        Foca(RG_Origem);
        return;
    }
    const Variant chave = Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant();
    {
        // Both statements share one transaction and the commit is reached only after both have
        // run, so the title does not lose its link while the invoice keeps its due dates. The
        // change goes straight to the database: cancelling the title's edit later does not bring
        // the links back.
        platform::db::Transaction transacao(Titulo().GetDatabase());
        for (const char* sql : {"UPDATE TALVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL"
                                " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
                                "DELETE FROM TALVO_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"}) {
            Query q(nullptr, "Q_Desvincula", "Data_Base");
            q.SQL().Add(sql);
            q.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(chave);
            q.ExecSQL();
        }
        transacao.Commit();
    }
    // Loaded again so that the tab no longer shows the invoices just unlinked.
    ReabreNotaEntrada();
}

// Saving.

void TF_Titulo_Pagar_Detalhe::Gravar(Query& DataSet)
{
    try {
        // The order is fixed: Post moves the row into the cache, ApplyUpdates sends the cache to
        // the database, CommitUpdates empties it. Edit comes last because the form goes on working
        // on the row and its guards expect an editing state.
        DataSet.Post();
        DataSet.ApplyUpdates();
        DataSet.CommitUpdates();
        DataSet.Edit();
    } catch (...) {
        // A failure after the post leaves the row in browse state. It is put back into edit, so
        // the user can correct it, and the error still goes on to the caller.
        if (DataSet.State() == DatasetState::Browse && DataSet.Active() && !DataSet.IsEmpty())
            DataSet.Edit();
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe::SalvaTitulo()
{
    // Both routes end with the title in edit state: Gravar does that itself, while after Grava it
    // is done here.
    if (Lista.utiliza_devolucao == 1) {
        Gravar(Titulo());
        return;
    }
    Grava();
    Titulo().Edit();
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick(Component*)
{
    Query& t = Titulo();
    if (t.FieldByName("NUMERO_TITULO").AsString().empty()) {
        MessageDlg("Numero do Titulo Precisa Ser Preenchido !", MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    if (t.FieldByName("CODIGO_ESPECIE").AsString().empty()) {
        MessageDlg("Espécie de Título não permitida para o usuário! Por favor, verifique!", MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // The save works on a row being edited, so a title in browse state is put into edit first.
    if (!EditandoOuInserindo())
        t.Edit();
    // In the return mode a successful save also closes the form, since just one title is wanted.
    // If Gravar throws, the form stays open.
    if (Lista.utiliza_devolucao == 1) {
        ExecutaOnExit();
        Gravar(t);
        Close();
        return;
    }
    TF_DetailGrid2::B_GravaClick(B_Grava);
}

void TF_Titulo_Pagar_Detalhe::b_parcelaClick(Component*)
{
    Query& t = Titulo();
    if (t.FieldByName("VALOR").IsNull()) {
        MessageDlg("Valor deve ser digitado !", MsgDlgType::Error, mbOK);
        Foca(DBEdit4);
        return;
    }
    // The cost rows are brought up to the present value before the title is saved and divided.
    GeraCustoTituloPagar();
    // The title is saved first so that the instalments start from stored data; a locked or already
    // paid title is left as it is.
    if (AtivaOuDesativa && t.FieldByName("DATA_BAIXA").IsNull() && EditandoOuInserindo())
        SalvaTitulo();
    TF_GerarParcelasContasPagar& gerar = *GerarParcelas;
    gerar.Edit1->SetText("1");
    gerar.Label7->Caption = platform::text::FormatFloat("##,###,##0.00", t.FieldByName("VALOR").AsFloat());
    const Variant original = t.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsVariant();
    // The original due date is offered as the first date; without one the dialog keeps its own.
    if (!original.IsNull())
        gerar.cxDateEdit1->SetDate(original.AsDateTime());
    for (Control* c : std::initializer_list<Control*>{gerar.Label5, gerar.Label8, gerar.Label6, gerar.DBText1})
        c->Visible = false;
    gerar.RadioGroup1->SetItemIndex(2);
    gerar.ShowModal();
    // When the dialog reports a new title, the form moves to that one; 0 means nothing was created
    // and it stays on the present title.
    const double posicao =
        gerar.v_new_sequencial != 0 ? gerar.v_new_sequencial : t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    // The list is about to reload its query, which is the one being edited here, so the edit has
    // to be ended first.
    if (EditandoOuInserindo())
        t.Cancel();
    Lista.AbreTitulo(posicao);
    t.Edit();
    ReabreCusto();
    PageControl1->SetActivePage(TabSheet1);
    Foca(DBDateEdit2);
    // FormClose sees this mark and resets the list's search so that it runs again.
    gerou_parcela = 1;
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick(Component* Sender)
{
    // The present title must be in order before the form leaves it: its cost rows are updated and
    // its apportionment is checked. If that check raises an abort, no new title is begun.
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (!EditandoOuInserindo())
        Titulo().Edit();
    TF_DetailGrid2::B_NovoClick(Sender);
    b_parcela->Enabled = true;
    if (B_Novo->Enabled)
        Foca(RG_Origem);
    // Locks left over from the previous title are lifted, because a new one needs its company,
    // discount and observations. This happens outside FormShow, so its rules do not run again
    // here.
    DBEdit20->Enabled = b_Empresa->Enabled = true;
    DBEdit20->ReadOnly = false;
    DBEdit20->Color = clWindow;
    dbcDesconto->Enabled = DBDateEdit4->Enabled = true;
    edmObservacao->Enabled = edmObservacaoPagEletronico->Enabled = true;
    edmObservacao->ReadOnly = edmObservacaoPagEletronico->ReadOnly = false;
}

// The modality rows.

void TF_Titulo_Pagar_Detalhe::SpeedButton1Click(Component*)
{
    // The popup entry carries the same command, so the button's state is tested here as well.
    if (!SpeedButton1->Enabled)
        return;
    if (EditandoOuInserindo()) {
        if (Lista.utiliza_devolucao == 1) {
            // The title is saved before the modality is entered, so that the new row has a stored
            // title to refer to.
            Gravar(Titulo());
            ReabreModalidade();
            Q_Titulo_Modalidade.Insert();
            F_Titulo_Pagar_Detalhe_Modalidade->ShowModal();
        } else {
            SalvaTitulo();
            ReabreModalidade();
            try {
                F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(Q_Titulo_Modalidade);
            } catch (...) {
                // Reopening drops the half-entered row from the cache before the error is passed
                // on.
                ReabreModalidade();
                throw;
            }
        }
    }
    // Saving may have left the title in browse state. It returns to edit, except when the purchase
    // invoice is closed and nothing more should be changed.
    if (!v_nota_entrada_fechado_ && !EditandoOuInserindo() && Titulo().Active() && !Titulo().IsEmpty())
        Titulo().Edit();
    ReabreModalidade();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton2Click(Component*)
{
    if (Q_Titulo_Modalidade.IsEmpty())
        return;
    // A title still being inserted is saved first; one already stored does not need it, as its key
    // exists.
    if (Inserindo())
        SalvaTitulo();
    try {
        if (Lista.utiliza_devolucao == 1) {
            Q_Titulo_Modalidade.Edit();
            F_Titulo_Pagar_Detalhe_Modalidade->ShowModal();
        } else {
            F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(Q_Titulo_Modalidade);
        }
    } catch (...) {
        // After an error the rows are loaded again, so a pending edit that failed does not remain
        // on the grid.
        ReabreModalidade();
        throw;
    }
    ReabreModalidade();
}

void TF_Titulo_Pagar_Detalhe::DBGrid3DblClick(Component* Sender)
{
    if (SpeedButton2->Enabled)
        SpeedButton2Click(Sender);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click(Component*)
{
    if (!SpeedButton3->Enabled || Q_Titulo_Modalidade.IsEmpty())
        return;
    // In the return mode the row is deleted directly, without the modality dialog, and the totals
    // are the only thing that needs reopening.
    if (Lista.utiliza_devolucao == 1) {
        Q_Titulo_Modalidade.Delete();
        Q_Total_Modalidade.Close();
        Q_Total_Modalidade.Open();
        return;
    }
    F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(Q_Titulo_Modalidade);
    ReabreModalidade();
}

// Closing.

void TF_Titulo_Pagar_Detalhe::FormClose(Component*, CloseAction& Action)
{
    // The closing runs in stages: pending changes, apportionment, the list's new search after
    // instalments, the minimum term. Each refusal sets the action to None and returns, so
    // RestauraControles runs only when the form really closes.
    Query& t = Titulo();
    if (Lista.utiliza_devolucao == 1) {
        if (t.CachedUpdates() && (t.UpdatesPending() || U_TALVO::RegistroAlterado(&t)) &&
            MessageDlg(C_DetailGrid2::kPerguntaGravar, MsgDlgType::Confirmation, mbYesNo) == mrYes) {
            // A row still being edited has to be posted into the cache first, or ApplyUpdates
            // would leave it out.
            if (EditandoOuInserindo())
                t.Post();
            t.ApplyUpdates();
        }
    } else if (C_DetailGrid2::PerguntaGravar(&t, NO_Update)) {
        const int resposta = MessageDlg(C_DetailGrid2::kPerguntaGravar, MsgDlgType::Confirmation, mbYesNoCancel);
        // Cancel keeps the form open with the edit untouched. No discards the changes and records
        // that in nao_gravou.
        if (resposta == mrCancel) {
            Action = CloseAction::None;
            return;
        }
        if (resposta == mrYes) {
            Grava();
        } else {
            Cancela();
            nao_gravou = true;
        }
    }
    if (AtivaOuDesativa) {
        // Opened from a purchase invoice, the invoice checks the distribution itself.
        if (!U_Titulo_Pagar::NotaEntradaDetalheExiste()) {
            try {
                // A refused apportionment arrives as an abort and is turned into "do not close".
                // Other exceptions are not caught here and reach the caller.
                Verifica_Rateio();
            } catch (const platform::db::EAbort&) {
                Action = CloseAction::None;
                return;
            }
        }
        if (gerou_parcela == 1) {
            // The query is emptied with key 0 and the filters are set to fixed values before the
            // search by number runs, so the filters left from before cannot hide the new
            // instalments.
            t.Close();
            t.ParamByName("CHAVE").SetAsFloat(0);
            Lista.Combo_Empresa->SetKeyValue(Variant(0.0));
            Lista.CheckBox1->SetChecked(true);
            Lista.CheckBox2->SetChecked(false);
            Lista.CheckBox3->SetChecked(false);
            Lista.ComboBox1->SetItemIndex(0);
            Lista.ComboBox2->SetItemIndex(0);
            Lista.Word_Search->SetText(numero);
            Lista.B_Pesquisa->Click();
        }
        if (!VerificaPrazoMinimo()) {
            Action = CloseAction::None;
            return;
        }
    }
    RestauraControles();
}

// The company's minimum days from emission to due date.
bool TF_Titulo_Pagar_Detalhe::VerificaPrazoMinimo()
{
    Query& t = Titulo();
    // Nothing to check in approval use or without a title on the row.
    if (aprovacao || !t.Active() || t.IsEmpty())
        return true;
    const auto parametro = U_TALVO::RetornaRegistro(
        "TALVO_FIN.PARAMETROS", "NVL(DIAS_MINIMO_VENCIMENTO, 0)", "CODIGO_EMPRESA", "",
        t.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant());
    // A company without parameters, or with a value that is no number, gives 0, which means no
    // minimum.
    double minimo = parametro ? platform::text::StrToFloatDef((*parametro)[0].AsString(), 0) : 0;
    const Variant emissao = t.FieldByName("DATA_EMISSAO").AsVariant();
    const Variant vencimento = t.FieldByName("DATA_VENCIMENTO").AsVariant();
    // Whole days from emission to due date. With either date missing it is 0, which falls short of
    // any positive minimum.
    const double dias = parametro && !emissao.IsNull() && !vencimento.IsNull()
                            ? platform::text::DateOf(vencimento.AsDateTime()) - platform::text::DateOf(emissao.AsDateTime())
                            : 0;
    const bool alterado = t.CachedUpdates() && (t.UpdatesPending() || U_TALVO::RegistroAlterado(&t));
    if (alterado) {
        // On a changed title the commitments in its cost rows can replace the company's minimum.
        // The smallest of theirs counts, and -1 stands for none found. With 10 days for the
        // company and 5 and 8 for two commitments, 5 applies.
        const Variant empenho = U_TALVO::PrimeiroValor(
            {"SELECT NVL(MIN(PE.DIAS_MINIMO_VENCIMENTO), -1) FROM TALVO_FIN.PARAMETROS_EMPENHO PE",
             " WHERE PE.CODIGO_EMPRESA = :EMPRESA AND PE.CODIGO_EMPENHO IN",
             "       (SELECT C.CODIGO_EMPENHO FROM TALVO_FIN.CUSTO_TITULO_PAGAR C WHERE C.SEQUENCIAL_TITULO_PAGAR = :T)"},
            {{"EMPRESA", t.FieldByName("CODIGO_EMPRESA").AsVariant()},
             {"T", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()}});
        if (Num(empenho) >= 0)
            minimo = Num(empenho);
    }
    // Reaching the minimum exactly is enough: with a minimum of 5, a term of 5 days passes and one
    // of 4 does not.
    if (minimo <= 0 || dias >= minimo)
        return true;
    // Asked only when the term is too short, since a title that is the target of a conversion is
    // exempt from the rule.
    Q_Conversao.Close();
    Q_Conversao.ParamByName("CHAVE").SetValue(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_Conversao.Open();
    if (!Q_Conversao.IsEmpty() || U_TALVO::RegistroAlterado(&t))
        return true;
    MessageDlg("O prazo de vencimento deve ser maior que " + platform::text::FormatFloat("0", minimo) + " dias!",
               MsgDlgType::Information, mbOK);
    PageControl1->SetActivePage(TabSheet1);
    Foca(DBDateEdit2);
    return false;
}

// The next opening starts from every edit enabled (but the emission date), and no pending row.
void TF_Titulo_Pagar_Detalhe::RestauraControles()
{
    // LayoutResumo adds currency symbols to these captions, so the plain texts are restored for
    // the next title.
    LbNacional->Caption = LbEstrangeira1->Caption = LbEstrangeira2->Caption = "Liquidado";
    lblMoedaNacional->Caption = kMoedaNacional;
    for (Control* raiz : std::initializer_list<Control*>{Panel1, TabSheet1}) {
        // Walks the controls with its own stack instead of recursion, so edits inside nested
        // panels and group boxes are reached too.
        std::vector<Control*> pendentes = {raiz};
        while (!pendentes.empty()) {
            Control* c = pendentes.back();
            pendentes.pop_back();
            for (Control* filho : c->Controls())
                pendentes.push_back(filho);
            // The two root containers are left out, and so are labels and panels: the enabling
            // concerns the inputs and buttons that the opening rules lock.
            if (c != raiz && c != DBDateEdit1 &&
                (dynamic_cast<DBEdit*>(c) || dynamic_cast<DBMemo*>(c) || dynamic_cast<DBComboBox*>(c) ||
                 dynamic_cast<SpeedButton*>(c) || dynamic_cast<DBRadioGroup*>(c)))
                c->Enabled = true;
        }
    }
    // An edit that is still open at this point was not saved, or was opened again after the save,
    // so it is dropped and the shared row returns to browse state.
    if (EditandoOuInserindo())
        Titulo().Cancel();
}

namespace U_Titulo_Pagar_Detalhe {

// Opens one stored title for editing without the user going through the list. A list form is still
// created, because it owns the title's query.
void MostraTitulo(double SequencialTituloPagar, bool NotaFechada)
{
    F_Titulo_Pagar = Create<TF_Titulo_Pagar>(&App());
    // Owns the list for the length of this call, so it is freed on every way out, including the
    // exception for a title that is not found.
    const Owned<TF_Titulo_Pagar> lista(F_Titulo_Pagar.get());
    // Marks the list as serving a single title; RegraMetodoCalculo reads this mark and keeps the
    // local company open.
    lista->titulo = true;
    lista->AbreTitulo(SequencialTituloPagar);
    if (lista->Q_TituloPagar.IsEmpty())
        throw std::runtime_error("Título a pagar " + platform::text::FormatFloat("0", SequencialTituloPagar) +
                                 " não encontrado!");
    // Both settings have to be in place before AlteraRegistro opens the form, because the opening
    // rules read them.
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado_ = NotaFechada;
    F_Titulo_Pagar_Detalhe->AlteraRegistro(lista->Q_TituloPagar);
}

// Enters a new title for a return and gives back its key, or 0 when the user leaves without
// saving.
double LancaTituloDevolucao(int Empresa, double Fornecedor, double Valor)
{
    F_Titulo_Pagar = Create<TF_Titulo_Pagar>(&App());
    const Owned<TF_Titulo_Pagar> lista(F_Titulo_Pagar.get());
    // Key 0 opens the query without an existing title, so a row found in it afterwards can only be
    // the one saved here.
    lista->AbreTitulo(0);
    // The mode and its three values go to the list before the form opens, since ModoDevolucao
    // copies them into the new row during the opening.
    lista->utiliza_devolucao = 1;
    lista->v_EmpresaDevolucao = Empresa;
    lista->v_ClienteDevolucao = Fornecedor;
    lista->v_ValorDevolucao = Valor;
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    F_Titulo_Pagar_Detalhe->NovoRegistro(lista->Q_TituloPagar);
    auto& q = lista->Q_TituloPagar;
    // Gravar leaves the saved row in edit state, and RestauraControles cancels that edit as the
    // form closes, so a saved title ends up in browse state with its row present. An abandoned
    // insert leaves no row behind.
    const bool gravado = q.State() == platform::db::DatasetState::Browse && !q.IsEmpty();
    return gravado ? q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat() : 0.0;
}

}

// The roads of the host's own window while the payables have no menu of their own.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// Exported with C linkage, so the host can find the function by its plain name.
TALVO_EXPORT void CadastrarBancos() { U_Banco::CadastrarBancos(); }

// Passes only the key, so the declared default decides whether the title is treated as belonging
// to a closed invoice.
TALVO_EXPORT void AbreTituloPagar(double SequencialTituloPagar) { U_Titulo_Pagar_Detalhe::MostraTitulo(SequencialTituloPagar); }
