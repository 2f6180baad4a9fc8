// The payment day dialog and the receipts of payables, layouts A to F.
#include "finance/U_Titulo_Pagar_DataPagamento.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/Extenso.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <map>

using namespace platform::ui;
using namespace U_Titulo_Pagar_DataPagamento;
using platform::text::DateTime;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
namespace r = platform::report;

ComponentRef<TF_Titulo_Pagar_DataPagamento> F_Titulo_Pagar_DataPagamento;

namespace {

// The part after the semicolon formats negatives, so a negative amount keeps its minus sign and
// the same two decimals.
constexpr const char* kMascara = "#,0.00;-#,0.00";

// The listed titles of one supplier, or of one customer for a customer's title.
const std::string kTitulosDoFornecedor =
    "T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"
    " AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :CODIGO_FORNECEDOR";

// Everything paid on those titles: payments, invoice payments, reversals by their two movements
// and the amounts of the occurrences that settle a part.
const std::string kPagamentos =
    "SELECT TB.DESCRICAO TIPO, '(' || MB.ESPECIE || ') ' || MB.DOCUMENTO DOCUMENTO, P.DATA, P.VALOR_LIQUIDO"
    "  FROM TALVO_FIN.PAGAMENTO_TITULO P"
    "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR"
    "  LEFT JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
    "  LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"
    " WHERE " + kTitulosDoFornecedor +
    " UNION ALL"
    " SELECT TB.DESCRICAO, '(' || ET.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO, PF.DATA, PF.VALOR_LIQUIDO"
    "  FROM TALVO_FIN.PAGAMENTO_FATURA PF"
    "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR"
    "  LEFT JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA"
    "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
    " WHERE " + kTitulosDoFornecedor +
    " UNION ALL"
    " SELECT TB.DESCRICAO, '(' || MB.ESPECIE || ') ' || MB.DOCUMENTO, MB.DATA,"
    "        CASE WHEN MB.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_GERADO THEN -EPT.VALOR_LIQUIDO"
    "             ELSE EPT.VALOR_LIQUIDO END"
    "  FROM TALVO_FIN.ESTORNO_PAGAMENTO_TITULO EPT"
    "  JOIN TALVO_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO"
    "  JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO IN (EP.ID_MOVIMENTO_ESTORNADO,"
    "                                                                             EP.ID_MOVIMENTO_GERADO)"
    "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR"
    "  LEFT JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = EPT.CODIGO_TIPO_BAIXA"
    " WHERE " + kTitulosDoFornecedor +
    " UNION ALL"
    " SELECT NULL, '(OCOR.)', H.DATA, TO_NUMBER(REPLACE(H.COMPLEMENTO, '.', ''))"
    "  FROM TALVO_FIN.HISTORICO_OCORRENCIA H"
    "  JOIN TALVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
    "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = H.SEQUENCIAL_TITULO_PAGAR"
    " WHERE O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1 AND O.CAMPO_MODIFICACAO = 'A'"
    "   AND " + kTitulosDoFornecedor;

// How many payments of paying kinds a title has, any day.
const char* const kQtdBaixas =
    "(SELECT COUNT(*) FROM (SELECT P2.SEQUENCIAL_TITULO_PAGAR S, P2.CODIGO_TIPO_BAIXA C FROM TALVO_FIN.PAGAMENTO_TITULO P2"
    "                       UNION ALL"
    "                       SELECT F2.SEQUENCIAL_TITULO_PAGAR, F2.CODIGO_TIPO_BAIXA FROM TALVO_FIN.PAGAMENTO_FATURA F2) Q"
    "   JOIN TALVO_FIN.TIPO_BAIXA TB2 ON TB2.CODIGO_TIPO_BAIXA = Q.C"
    "  WHERE Q.S = T.SEQUENCIAL_TITULO_PAGAR AND TB2.PAGAR = 1 AND TB2.TIPO IN ('B', 'C', 'D'))";

// The day's payments of paying kinds on the supplier's listed titles.
const std::string kHistoricoPagamento =
    "SELECT X.DATA_PAGAMENTO, X.DATA_BAIXA, SUM(X.VALOR_LIQUIDO) OVER () TOTAL_VALOR_LIQUIDO, X.QTD_BAIXAS,"
    "       X.TIPO || CASE WHEN X.FATURA = 0 THEN"
    "                   CASE WHEN X.CODIGO_TIPO_BAIXA = 29 THEN '' ELSE ' Nº ' || X.DOCUMENTO END"
    "                   || ' do Banco ' || X.CODIGO_BANCO || ' - ' || X.NOME_BANCO END"
    "       || CASE WHEN X.FATURA = 1 OR COUNT(*) OVER (PARTITION BY X.SEQUENCIAL_TITULO_PAGAR) > 1"
    "               THEN ' no valor de ' || X.CIFRA || TO_CHAR(X.VALOR_LIQUIDO, 'FM999G999G999G990D00') END DESCRICAO,"
    "       X.SEQUENCIAL_TITULO_PAGAR, 'Título No. ' || X.NUMERO_TITULO || ': ' NUMERO_TITULO, X.OBSERVACAO"
    "  FROM (SELECT P.DATA DATA_PAGAMENTO, T.DATA_BAIXA, P.VALOR_LIQUIDO, TB.DESCRICAO TIPO, P.CODIGO_TIPO_BAIXA,"
    "               MB.DOCUMENTO, CC.CODIGO_BANCO, B.NOME NOME_BANCO, I.CIFRA, 0 FATURA, T.SEQUENCIAL_TITULO_PAGAR,"
    "               T.NUMERO_TITULO, P.OBSERVACAO, " + std::string(kQtdBaixas) + " QTD_BAIXAS"
    "          FROM TALVO_FIN.PAGAMENTO_TITULO P"
    "          JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR"
    "          JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
    "          LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"
    "          LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE"
    "          LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO"
    "          LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO"
    "         WHERE " + kTitulosDoFornecedor +
    "           AND TRUNC(P.DATA) = TRUNC(:DATA) AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')"
    "        UNION ALL"
    "        SELECT PF.DATA, T.DATA_BAIXA, PF.VALOR_LIQUIDO, TB.DESCRICAO, PF.CODIGO_TIPO_BAIXA, NULL, NULL, NULL,"
    "               I.CIFRA, 1, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, PF.OBSERVACAO, " + std::string(kQtdBaixas) +
    "          FROM TALVO_FIN.PAGAMENTO_FATURA PF"
    "          JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR"
    "          JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA"
    "          LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"
    "         WHERE " + kTitulosDoFornecedor +
    "           AND TRUNC(PF.DATA) = TRUNC(:DATA) AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')) X"
    " ORDER BY X.SEQUENCIAL_TITULO_PAGAR, X.DATA_PAGAMENTO";

// Stops before FROM so that each query can add its own columns. The aliases don't match the
// columns they come from: FILIAL carries street and number, ENDERECO carries city and CEP, and FAX
// carries the telephone. PreencheEmpresa prints them under these aliases.
const char* const kSqlEmpresa =
    "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF, E.ENDERECO || ' ' || E.NUMERO FILIAL,"
    "       E.CIDADE || '-' || E.CEP ENDERECO, E.CIDADE, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FONE FAX, E.CGC,"
    "       E.INSCRICAO_ESTADUAL";

// The party of a title (alias t): its customer when it has one, else its supplier.
std::string Parte(const char* coluna, const std::string& t = "T")
{
    // Parte("CIDADE") gives CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CIDADE ELSE F.CIDADE
    // END. The statement that uses it must join the customer as C and the supplier as F, both as
    // outer joins, since a title may lack either one.
    return "CASE WHEN " + t + ".CODIGO_CLIENTE IS NOT NULL THEN C." + coluna + " ELSE F." + coluna + " END";
}

// Both arguments are SQL expressions, not values, so a whole CASE from Parte can be nested in
// them.
std::string Documento(const std::string& tipo, const std::string& cgc)
{
    // Only 'J' gets the CNPJ format; any other type, null included, falls to the CPF format.
    return "CASE WHEN " + tipo + " = 'J' THEN TALVO.FORMATA_CNPJ(" + cgc + ") ELSE TALVO.FORMATA_CPF(" + cgc + ") END";
}

// The call runs once per row of the subquery R and gets only the party and the day. The statement
// must therefore expose R.CODIGO_FORNECEDOR and bind :DATA.
std::string Concatena(const char* funcao) { return "TALVO_FIN.PKG_TITULO_PAGAR." + std::string(funcao) + "(R.CODIGO_FORNECEDOR, :DATA)"; }

// The month's format is passed in because plain MONTH pads the name with blanks to a fixed width
// in Oracle, while FMMONTH trims it. With FMMONTH and Portuguese month names, 5 May 2024 reads "05
// de MAIO de 2024".
std::string DataPorExtenso(const std::string& data, const char* mes)
{
    return "TO_CHAR(" + data + ", 'DD') || ' de ' || TO_CHAR(" + data + ", '" + mes + "') || ' de ' || TO_CHAR(" + data +
           ", 'YYYY')";
}

// Yields one row per receipt rather than per title. The inner DISTINCT folds the selected titles
// by party, company and settled or open state, so a supplier with both settled and open titles in
// one company gets two receipts. The outer SELECT then gathers the numbers, dates and notes of
// that party's titles into single texts.
std::string SqlRecibo()
{
    // A null :DATA still prints a place-and-date line, since NVL falls back to SYSDATE there. The
    // configuration is joined on 1 = 1 as an outer join, so a missing row doesn't remove the
    // titles; NVL turns it into '-', which skips the test for a payment on the day. The layout
    // names in that test must stay in step with PedeData. Any :LISTA_VALOR_LIQUIDADO other than
    // 'N' returns no rows.
    return "SELECT R.*, " + Concatena("CONCATENA_NUMERO_TITULO") + " NUMERO_TITULO,"
           " TRIM(" + Concatena("CONCATENA_DATA_EMISSAO") + ") EMISSAO,"
           " TRIM(" + Concatena("CONCATENA_DATA_VENCIMENTO") + ") VENCIMENTO,"
           " TRIM(" + Concatena("CONCATENA_OBS_TITULO_RECIBO") + ") OBSERVACAO,"
           " (SELECT SUM(T.VALOR) FROM TALVO_FIN.TITULO_PAGAR T"
           "   WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"
           "     AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = R.CODIGO_FORNECEDOR) VALOR_TITULO, " +
           DataPorExtenso("NVL(:DATA, SYSDATE)", "FMMONTH") + " ATUAL_EMISSAO"
           " FROM (SELECT DISTINCT NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) CODIGO_FORNECEDOR, T.CODIGO_EMPRESA,"
           "              CASE WHEN T.DATA_BAIXA IS NULL THEN 0 ELSE 1 END BAIXA_LIQUIDADA, " +
           Parte("RAZAO_SOCIAL") + " RAZAO_SOCIAL_FORNECEDOR, " + Parte("ENDERECO") + " || ' ' || " + Parte("NUMERO") +
           " ENDERECO_FORNECEDOR, " + Parte("CIDADE") + " CIDADE_FORNECEDOR, " +
           Documento(Parte("TIPO_PESSOA"), Parte("CGC")) + " CGC"
           "         FROM TALVO_FIN.TITULO_PAGAR T"
           "         JOIN TALVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
           "         JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
           "         LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
           "         LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
           "         LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1"
           "        WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"
           "          AND (NVL(CFG.IMPRIME_RECIBO_PAGAR, '-') NOT IN ('LAYOUT_C', 'LAYOUT_D')"
           "               OR EXISTS (SELECT 1 FROM TALVO_FIN.PAGAMENTO_TITULO P"
           "                           WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
           "                             AND TRUNC(P.DATA) = TRUNC(:DATA)))) R"
           " WHERE :LISTA_VALOR_LIQUIDADO = 'N'"
           " ORDER BY R.RAZAO_SOCIAL_FORNECEDOR, R.CODIGO_FORNECEDOR, R.CODIGO_EMPRESA, R.BAIXA_LIQUIDADA";
}

// Unlike SqlRecibo, this gives one row, and so one receipt, per selected title, ordered by title
// number. It has no parameters; the selection comes only from key 0 of CLAUSULA_IN.
std::string SqlReciboLayoutA()
{
    // A title without an updated value compares equal to itself through NVL, so its day-based fine
    // and discount count as 0.
    const std::string diferente = "NVL(V.VALOR_ATUALIZADO, V.VALOR) <> V.VALOR";
    // Days from the due date to the settlement, or to today while the title is open: due on the
    // 10th and settled on the 15th gives 5.
    const std::string dias = "(TRUNC(NVL(V.DATA_BAIXA, SYSDATE)) - V.DATA_VENCIMENTO)";
    // GREATEST keeps the daily amounts one-sided around the original due date. Four days after it,
    // a MORA_DIARIA of 2.00 adds 8.00 to ACRESCIMOS while the DESCONTO_DIARIO part of DESCONTOS
    // stays 0; before that date the roles swap. Each optional amount goes through NVL, because one
    // null would turn the whole sum null.
    return "SELECT V.VALOR, V.NUMERO_TITULO, NVL(V.VALOR_ATUALIZADO, V.VALOR) VALOR_LIQUIDO, " +
           Parte("RAZAO_SOCIAL", "V") + " RAZAO_SOCIAL_FORNECEDOR, " + Parte("ENDERECO", "V") + " ENDERECO_FORNECEDOR, " +
           Parte("CIDADE", "V") + " CIDADE_FORNECEDOR, " + Parte("UF", "V") + " UF_FORNECEDOR, " + Parte("FONE", "V") +
           " FONE_FORNECEDOR, " + Documento(Parte("TIPO_PESSOA", "V"), Parte("CGC", "V")) +
           " CGC, F.CODIGO_BANCO BANCO, F.CODIGO_AGENCIA || '-' || F.DIGITO_AGENCIA AGENCIA,"
           " F.CONTA_CORRENTE_FORNECEDOR || '-' || F.DIGITO_CONTA_CORRENTE CONTA,"
           " 'Recebemos de ' || UPPER(E.RAZAO_SOCIAL) RECEBEMOS_DE,"
           " UPPER(E.CIDADE) || ', ' || " + DataPorExtenso("V.DATA_VENCIMENTO", "MONTH") + " DATA_VENCIMENTO_DESC,"
           " CASE WHEN " + diferente + " THEN " + dias + " * NVL(V.MULTA, 0) ELSE 0 END"
           " + GREATEST(TRUNC(SYSDATE) - V.DATA_VENCIMENTO_ORIGINAL, 0) * NVL(V.MORA_DIARIA, 0)"
           " + NVL(V.VALOR_JUROS, 0) ACRESCIMOS,"
           " CASE WHEN " + diferente + " THEN " + dias + " * NVL(V.DESCONTO, 0) ELSE 0 END + NVL(V.ABATIMENTO, 0)"
           " + GREATEST(V.DATA_VENCIMENTO_ORIGINAL - TRUNC(SYSDATE), 0) * NVL(V.DESCONTO_DIARIO, 0) DESCONTOS"
           " FROM TALVO_FIN.V_TITULO_PAGAR V"
           " JOIN TALVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = V.CODIGO_EMPRESA"
           " JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA"
           " LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = V.CODIGO_FORNECEDOR"
           " LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE"
           " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"
           " ORDER BY V.NUMERO_TITULO";
}

std::string Valor(double v) { return platform::text::FormatFloat(kMascara, v); }

// Puts the line break between entries, with none at the end: {"a", "b"} gives "a\nb" and an empty
// list gives "". Empty entries at the start leave no blank line, since the break is added only
// once some text exists.
std::string Junta(const std::vector<std::string>& linhas)
{
    std::string s;
    for (const auto& l : linhas)
        s += (s.empty() ? "" : "\n") + l;
    return s;
}

std::string Texto(const platform::db::Dataset& q, const char* campo) { return q.FieldByName(campo).AsString(); }

// One copy of a supplier's receipt: where each of its texts goes, from the copy's top.
struct Linha {
    // Base name shared by the copies; Nome appends the copy's number. PreencheEmpresa and
    // PreencheRecibo find the items by these same names, so a rename here has to be repeated
    // there.
    const char* nome;
    double esquerda, topo, largura, altura;
};
// The tops and heights are laid out by hand so that the boxes don't overlap: "formas" runs from 71
// to 87 and "observacao" starts at 88. A taller box means moving every one below it. The last box
// ends at 135, which must stay within kAlturaVia.
constexpr Linha kLinhas[] = {
    {"titulo", 40, 0, 60, 7},         {"via", 160, 0, 30, 5},          {"valorRecebido", 110, 8, 80, 5},
    {"empresa", 0, 15, 190, 4},       {"filial", 0, 19, 190, 4},       {"fone", 0, 23, 190, 4},
    {"cnpj", 0, 27, 190, 4},          {"declaro", 0, 34, 190, 9},      {"importancia", 0, 43, 190, 9},
    {"referente", 0, 53, 190, 4},     {"titulos", 0, 58, 190, 4},      {"emissoes", 0, 62, 190, 4},
    {"vencimentos", 0, 66, 190, 4},   {"formas", 0, 71, 190, 16},      {"observacao", 0, 88, 190, 12},
    {"quitacao", 0, 101, 190, 8},     {"local", 0, 110, 190, 4},       {"assinatura", 110, 115, 80, 4},
    {"nome", 0, 119, 190, 4},         {"endereco", 0, 123, 190, 4},    {"cidade", 0, 127, 190, 4},
    {"cpf", 0, 131, 190, 4}};
// Height of one copy and also the offset of the next: the second copy starts at 137 and a band of
// two is 274 high.
constexpr double kAlturaVia = 137;

// Copies count from 1, so Nome("via", 2) is "via2".
std::string Nome(const char* base, int via) { return base + std::to_string(via); }

// MontaRecibo creates the items for this many copies and PreencheRecibo looks up the same number,
// so both must take the count from here.
int Vias(Layout L) { return L == Layout::D ? 1 : 2; }

}

namespace U_Titulo_Pagar_DataPagamento {

// The match is exact and case-sensitive. An empty setting, "LAYOUT_A", "layout_b" or any unknown
// text all end in layout A.
Layout EscolheLayout(const std::string& Configuracao)
{
    static const std::map<std::string, Layout> kLayouts = {{"LAYOUT_B", Layout::B}, {"LAYOUT_C", Layout::C},
                                                           {"LAYOUT_D", Layout::D}, {"LAYOUT_E", Layout::E},
                                                           {"LAYOUT_F", Layout::F}};
    const auto it = kLayouts.find(Configuracao);
    return it == kLayouts.end() ? Layout::A : it->second;
}

// These layouts receipt the payments of one day, so PreencheRecibo reads them through LeHistorico;
// the other layouts it fills use the total paid on any day.
bool PedeData(Layout L) { return L == Layout::C || L == Layout::D; }

// Null is how the queries learn that there is no usable day. TRUNC(P.DATA) = TRUNC(NULL) is never
// true, so the payment history then comes back empty instead of failing.
Variant DataRecibo(DateTime Data, DateTime Hoje)
{
    // The time is dropped first so that the limits compare whole days.
    const DateTime dia = platform::text::DateOf(Data);
    // Zero is an edit without a date. Both limits are inclusive: 1 January 1970 and the day 3650
    // days from today pass, while the 3651st gives null.
    if (Data.Value() == 0 || dia < platform::text::EncodeDate(1970, 1, 1) || dia > platform::text::DateOf(Hoje) + 3650)
        return Variant::Null();
    return Variant(dia);
}

// DataBaixa is the day the title was settled and QtdBaixas counts its payments on any day. Paid on
// the 10th and settled on the 12th reads "parcial"; paid and settled on the 10th reads "total"
// with one payment and "final" with three.
std::string Referente(int QtdBaixas, DateTime DataBaixa, DateTime DataPagamento)
{
    // A zero settlement date means the title is still open, so it must not be compared with the
    // payment day.
    const bool igual = DataBaixa.Value() != 0 && platform::text::DateOf(DataBaixa) == platform::text::DateOf(DataPagamento);
    if (!igual)
        return "referente ao pagamento parcial do(s):";
    return QtdBaixas > 1 ? "referente ao pagamento final do(s):" : "referente ao pagamento total do(s):";
}

}

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Informe a data";
    Width = 260;
    Height = 130;
    auto* rotulo = Posiciona(new Label(this, "Label1", this), 16, 44, 120, 13);
    rotulo->Caption = "Data Pagamento";
    data_pagamento = Posiciona(new DateEdit(this, "data_pagamento", this), 16, 60, 100);
    data_pagamento->TabStop = true;

    // The separate "," continues the column list that kSqlEmpresa leaves open. The formatted CNPJ
    // or CPF and state registration exist only in this query, and layout F prints them.
    Q_Empresa_Report.SQL().AddStrings(
        {kSqlEmpresa, ",",
         "       CASE WHEN E.TIPO_PESSOA = 'J' THEN TALVO.FORMATA_CNPJ(E.CGC) ELSE TALVO.FORMATA_CPF(E.CGC) END CGC_FORMATADO,",
         "       TALVO.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF) INSCRICAO_ESTADUAL_FORMATADO",
         "  FROM TALVO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_Firma.SQL().AddStrings({kSqlEmpresa, "  FROM TALVO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_Recibo.SQL().SetText(SqlRecibo());
    // The aggregate has no GROUP BY, so a row always comes back, and NVL makes it 0 when nothing
    // was paid or the list flag isn't 'N'. ValorPago can therefore read it without testing for an
    // empty result. :CODIGO_FORNECEDOR occurs in each branch of the union but is one parameter by
    // name.
    Q_Pagamento.SQL().SetText("SELECT NVL(SUM(X.VALOR_LIQUIDO), 0) VALOR_PAGO FROM (" + kPagamentos +
                              ") X WHERE :LISTA_VALOR_LIQUIDADO = 'N'");
    // The columns come out already captioned and padded, so FormasPagamento only has to join them.
    // NVL supplies a blank because RPAD of null is null. The X in ORDER BY matters: it sorts by
    // the real date, while the bare alias DATA is text, where "Data: 02/05/2024" would come before
    // "Data: 10/01/2024".
    Q_FormaPagamento.SQL().SetText(
        "SELECT 'Tipo: ' || RPAD(NVL(X.TIPO, ' '), 30) TIPO, 'Documento: ' || RPAD(NVL(X.DOCUMENTO, ' '), 35) DOCUMENTO,"
        "       'Data: ' || TO_CHAR(X.DATA, 'DD/MM/YYYY') DATA,"
        "       'Valor : ' || TO_CHAR(X.VALOR_LIQUIDO, 'FM999G999G999G990D00') VALOR"
        "  FROM (" + kPagamentos + ") X WHERE :LISTA_VALOR_LIQUIDADO = 'N' ORDER BY X.DATA");
    Q_HistoricoPagamento.SQL().SetText(kHistoricoPagamento);
    Q_Recibo_layoutA.SQL().SetText(SqlReciboLayoutA());

    // This pairing must agree with Relatorio, or a chosen layout would open a report built and
    // filled for another. ppReport4 is absent because layout A has its own design and query.
    const std::pair<r::Report*, Layout> relatorios[] = {{&ppReport1, Layout::B}, {&ppReport2, Layout::C},
                                                        {&ppReport3, Layout::D}, {&ppReport5, Layout::E},
                                                        {&ppRLayout_F, Layout::F}};
    for (const auto& [relatorio, layout] : relatorios)
        MontaRecibo(*relatorio, layout);
    MontaLayoutA();
}

// C++ runs this body before it destroys the form's own members, so they still exist while the
// components are torn down.
TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() { DestroyComponents(); }

void TF_Titulo_Pagar_DataPagamento::B_OKClick(Component*)
{
    // Only a missing date is refused here. Returning without setting ModalResult keeps the dialog
    // open with the focus on the date; the range of the day is applied later by DataInformada.
    if (data_pagamento->Date().Value() == 0) {
        MessageDlg("Informe uma data válida !", MsgDlgType::Error, mbOK);
        data_pagamento->SetFocus();
        return;
    }
    ModalResult = mrOk;
}

void TF_Titulo_Pagar_DataPagamento::B_CancelaClick(Component*) { ModalResult = mrCancel; }

// Computed anew at each call from the edit and the current server time. AbreRecibo and LeHistorico
// both bind it, so the list of receipts and the payments printed on them refer to the same day
// while the edit is unchanged.
Variant TF_Titulo_Pagar_DataPagamento::DataInformada() const
{
    return DataRecibo(data_pagamento->Date(), U_TALVO::DataHoraServidor());
}

// Both queries must be open before a receipt prints: the header reads one or the other depending
// on the layout, and the declaration and place lines read Q_Empresa_Report in each layout that
// PreencheRecibo fills.
void TF_Titulo_Pagar_DataPagamento::AbreEmpresa(const Variant& CodigoEmpresa)
{
    Q_Empresa_Report.Close();
    Q_Empresa_Report.ParamByName("CODIGO_EMPRESA").SetValue(CodigoEmpresa);
    Q_Empresa_Report.Open();
    Q_Firma.Close();
    // The code is taken from the row just opened, so Q_Empresa_Report has to be opened first.
    Q_Firma.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa_Report.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Firma.Open();
}

// The selected titles must already be in CLAUSULA_IN under key 0, since the query reads its
// selection from there. v_lista_valor_liquidado has to be "N" for any receipt to come out.
void TF_Titulo_Pagar_DataPagamento::AbreRecibo()
{
    Q_Recibo.Close();
    Q_Recibo.ParamByName("DATA").SetValue(DataInformada());
    Q_Recibo.ParamByName("LISTA_VALOR_LIQUIDADO").SetValue(Variant(v_lista_valor_liquidado));
    Q_Recibo.Open();
}

// Positions the total for one party only, so it runs again for each receipt row. ValorPago is
// meaningful only after this call.
void TF_Titulo_Pagar_DataPagamento::AbrePagamento(const Variant& CodigoFornecedor)
{
    Q_Pagamento.Close();
    Q_Pagamento.ParamByName("CODIGO_FORNECEDOR").SetValue(CodigoFornecedor);
    Q_Pagamento.ParamByName("LISTA_VALOR_LIQUIDADO").SetValue(Variant(v_lista_valor_liquidado));
    Q_Pagamento.Open();
}

double TF_Titulo_Pagar_DataPagamento::ValorPago() const { return Q_Pagamento.FieldByName("VALOR_PAGO").AsFloat(); }

// The report numbers don't follow the letters: layout A is ppReport4 and layout E is ppReport5.
r::Report& TF_Titulo_Pagar_DataPagamento::Relatorio(Layout L)
{
    switch (L) {
    case Layout::B: return ppReport1;
    case Layout::C: return ppReport2;
    case Layout::D: return ppReport3;
    case Layout::E: return ppReport5;
    case Layout::F: return ppRLayout_F;
    // Leaves the switch for the return below. With no default label, a compiler can warn when a
    // new layout isn't handled here.
    case Layout::A: break;
    }
    return ppReport4;
}

// Builds the fixed frame once, from the constructor, with empty texts; the contents arrive at
// print time through BeforePrint. Every item that changes per receipt needs a name, since
// PreencheRecibo reaches it by Find.
void TF_Titulo_Pagar_DataPagamento::MontaRecibo(r::Report& R, Layout L)
{
    R.page = r::PageSetup::A4();
    R.data = &ppDBRecibo;
    const int vias = Vias(L);
    R.detail.height = kAlturaVia * vias;
    for (int via = 1; via <= vias; ++via) {
        // Shifts every item of a copy together: 0 for the first and 137 for the second.
        const double base = kAlturaVia * (via - 1);
        R.detail.Add(r::Image(0, base, 30, 12)).name = Nome("imgLogo", via);
        for (const Linha& l : kLinhas) {
            auto& e = R.detail.Add(r::Memo(l.esquerda, base + l.topo, l.largura, l.altura, ""));
            e.name = Nome(l.nome, via);
            e.word_wrap = true;
            e.font.size = 8;
            // Only layout D lets the payment forms grow. It lists every payment of the day and has
            // no second copy below that the growth could run into; layout C stops at four lines
            // instead.
            e.stretch = L == Layout::D && std::string(l.nome) == "formas";
        }
        auto& titulo = R.detail.Find(Nome("titulo", via));
        titulo.text = "  Recibo";
        titulo.font.size = 14;
        titulo.font.bold = true;
        // A single copy carries no copy number.
        R.detail.Find(Nome("via", via)).text = vias == 1 ? "" : (via == 1 ? "1ª Via" : "2ª Via");
        R.detail.Find(Nome("assinatura", via)).text = "Assinatura";
    }
    // The layout is captured by value because the parameter is gone by the time the report prints.
    // The form is captured by pointer and must still exist then.
    R.detail.BeforePrint = [this, L](r::Band& B) { PreencheRecibo(B, L); };
}

// Layout F shows the formatted registration numbers and has no telephone line; the other layouts
// put telephone and registration together on the "fone" line.
void TF_Titulo_Pagar_DataPagamento::PreencheEmpresa(r::Band& B, int Vias, Layout L)
{
    const bool f = L == Layout::F;
    // A reference to the chosen query, which must be open on the company's row.
    const auto& e = f ? Q_Empresa_Report : Q_Firma;
    const std::pair<const char*, std::string> linhas[] = {
        {"empresa", "Empresa: " + Texto(e, "RAZAO_SOCIAL")},
        {"filial", (f ? "Endereço: " : "Filial: ") + Texto(e, "FILIAL") + " " + Texto(e, "ENDERECO")},
        {"fone", f ? "Inscrição Estadual: " + Texto(e, "INSCRICAO_ESTADUAL_FORMATADO")
                   : "Fone/Fax: " + Texto(e, "FAX") + "   Inscr. Est.: " + Texto(e, "INSCRICAO_ESTADUAL")},
        {"cnpj", "CNPJ: " + Texto(e, f ? "CGC_FORMATADO" : "CGC")}};
    for (int via = 1; via <= Vias; ++via)
        for (const auto& [nome, texto] : linhas)
            B.Find(Nome(nome, via)).text = texto;
}

// Used by layout F, which lists every payment on the party's titles, whatever the day. No payments
// gives an empty list, and the receipt then shows only the heading.
std::vector<std::string> TF_Titulo_Pagar_DataPagamento::FormasPagamento(const Variant& CodigoFornecedor)
{
    Q_FormaPagamento.Close();
    Q_FormaPagamento.ParamByName("CODIGO_FORNECEDOR").SetValue(CodigoFornecedor);
    Q_FormaPagamento.ParamByName("LISTA_VALOR_LIQUIDADO").SetValue(Variant(v_lista_valor_liquidado));
    Q_FormaPagamento.Open();
    std::vector<std::string> linhas;
    for (Q_FormaPagamento.First(); !Q_FormaPagamento.Eof(); Q_FormaPagamento.Next())
        linhas.push_back(Texto(Q_FormaPagamento, "TIPO") + " " + Texto(Q_FormaPagamento, "DOCUMENTO") + " " +
                         Texto(Q_FormaPagamento, "DATA") + " " + Texto(Q_FormaPagamento, "VALOR"));
    return linhas;
}

// Reads the day's payments of one party in a single pass and returns the texts, leaving their
// total in v_valor_titulo for the caller.
TF_Titulo_Pagar_DataPagamento::Historico TF_Titulo_Pagar_DataPagamento::LeHistorico(const Variant& CodigoFornecedor,
                                                                                      Layout L)
{
    Historico h;
    // Cleared before the query so that a party without payments on the day shows 0, not the total
    // of the receipt printed before it.
    v_valor_titulo = 0;
    Q_HistoricoPagamento.Close();
    Q_HistoricoPagamento.ParamByName("CODIGO_FORNECEDOR").SetValue(CodigoFornecedor);
    Q_HistoricoPagamento.ParamByName("DATA").SetValue(DataInformada());
    Q_HistoricoPagamento.Open();
    if (Q_HistoricoPagamento.IsEmpty())
        return h;
    auto& q = Q_HistoricoPagamento;
    q.First();
    // Only the first row decides the wording. Rows are ordered by title and then by date, so with
    // several titles it is the one with the lowest sequence number that says "parcial", "final" or
    // "total".
    h.referente = Referente(q.FieldByName("QTD_BAIXAS").AsInteger(), q.FieldByName("DATA_BAIXA").AsDateTime(),
                            q.FieldByName("DATA_PAGAMENTO").AsDateTime());
    // The query repeats the sum over all rows on each row, so the first is enough, and the total
    // stays complete even when layout C lists only four of the payments.
    v_valor_titulo = q.FieldByName("TOTAL_VALOR_LIQUIDO").AsFloat();
    // Layout C has a "formas" box of fixed height, so it takes four payments at most; the other
    // layout read here has no limit.
    const std::size_t maximo = L == Layout::C ? 4 : SIZE_MAX;
    Variant ultimo;
    for (; !q.Eof(); q.Next()) {
        // Rows past the limit are not listed, but the loop goes on because they may still bring an
        // observation.
        if (h.formas.size() < maximo)
            h.formas.push_back(Texto(q, "DESCRICAO"));
        // Observations are gathered for layout C alone, up to four, and counted apart from the
        // payment lines.
        if (L != Layout::C || Texto(q, "OBSERVACAO").empty() || h.observacoes.size() >= 4)
            continue;
        const Variant titulo = q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant();
        // The title's caption goes only above its first observation. For observations on titles 7,
        // 7 and 9 the list is the caption of 7, "" and the caption of 9. The empty entry is needed
        // because PreencheRecibo reads titulos and observacoes by the same index.
        h.titulos.push_back(!ultimo.IsNull() && ultimo.AsFloat() == titulo.AsFloat() ? "" : Texto(q, "NUMERO_TITULO"));
        h.observacoes.push_back(Texto(q, "OBSERVACAO"));
        // Updated only for rows that gave an observation, so a title whose first payment has none
        // still gets its caption later.
        ultimo = titulo;
    }
    return h;
}

void TF_Titulo_Pagar_DataPagamento::PoeLogotipo(r::Band& B, int Vias)
{
    for (int via = 1; via <= Vias; ++via) {
        auto& logo = B.Find(Nome("imgLogo", via));
        // The image stays in the report item between receipts, so once it is loaded the later rows
        // don't fetch it again.
        if (!logo.image_data.empty())
            continue;
        try {
            if (const auto imagem = U_TALVO::LogotipoEmpresa())
                logo.image_data.assign(imagem->begin(), imagem->end());
        } catch (const std::exception&) {
            // the receipt prints without the logo
        }
        // Hides the item when there was no logo or loading failed, and the next receipt tries
        // again.
        logo.visible = !logo.image_data.empty();
    }
}

// Runs before each detail band prints and works on the current row of Q_Recibo. AbreEmpresa and
// AbreRecibo must have been called before; the payments are fetched here, per party.
void TF_Titulo_Pagar_DataPagamento::PreencheRecibo(r::Band& B, Layout L)
{
    const int vias = Vias(L);
    PoeLogotipo(B, vias);
    PreencheEmpresa(B, vias, L);
    const Variant fornecedor = Q_Recibo.FieldByName("CODIGO_FORNECEDOR").AsVariant();
    const bool datado = PedeData(L);
    double valor = 0;
    Historico h;
    if (datado) {
        h = LeHistorico(fornecedor, L);
        // Valid only after LeHistorico, which sets this total for the party just read.
        valor = v_valor_titulo;
    } else {
        // Without a day the amount is everything paid on the party's selected titles, and the
        // wording makes no claim of partial or full payment.
        AbrePagamento(fornecedor);
        valor = ValorPago();
        h.referente = "referente ao pagamento do(s):";
        if (L == Layout::F)
            h.formas = FormasPagamento(fornecedor);
    }
    const bool f = L == Layout::F;
    // Only layout F looks at whether the titles are settled: an open row gets the short sentence,
    // without the full discharge. The other layouts print the discharge for both kinds of row.
    const std::string quitacao =
        f && Q_Recibo.FieldByName("BAIXA_LIQUIDADA").AsInteger() == 0
            ? "Por ser verdade, firmo o presente recibo. "
            : "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. ";
    std::string formas;
    // Layouts B and E leave the payment forms blank; F lists payments of any day, C and D those of
    // the chosen day.
    if (f || datado)
        formas = (f ? "Através das formas de Pagamento:\n" : "Através das formas de pagamento:\n") + Junta(h.formas);
    // Layouts other than F and C keep this text empty.
    std::string observacao;
    if (f)
        observacao = "Observação: " + Texto(Q_Recibo, "OBSERVACAO");
    else if (L == Layout::C) {
        observacao = "Observações:";
        for (std::size_t i = 0; i < h.observacoes.size(); ++i)
            observacao += "\n" + h.titulos[i] + "\n" + h.observacoes[i];
    }
    // Every text is written for every layout, the unused ones as "", because the items keep their
    // content between bands and would otherwise show the previous receipt's text.
    const std::pair<const char*, std::string> textos[] = {
        {"valorRecebido", "Valor Recebido  R$ " + Valor(valor)},
        {"declaro", std::string(f ? "DECLARO, para os devidos fins de direito, ter recebido da empresa "
                                  : "DECLARO, para os devidos fins de direito, ter recebido da firma ") +
                        Texto(Q_Empresa_Report, "RAZAO_SOCIAL")},
        {"importancia", "a importância líquida de R$ " + Valor(valor) + " (" + platform::text::ValorPorExtenso(valor) + ")"},
        {"referente", h.referente},
        {"titulos", "Título(s): " + Texto(Q_Recibo, "NUMERO_TITULO")},
        {"emissoes", std::string(f ? "Data de Emissão: " : "Emissão(ões): ") + Texto(Q_Recibo, "EMISSAO")},
        {"vencimentos", L == Layout::E ? "Vencimento(s): " + Texto(Q_Recibo, "VENCIMENTO") : ""},
        {"formas", formas},
        {"observacao", observacao},
        {"quitacao", quitacao},
        {"local", Texto(Q_Empresa_Report, f ? "CIDADE_UF" : "CIDADE") + "," + Texto(Q_Recibo, "ATUAL_EMISSAO")},
        {"nome", "Nome: " + Texto(Q_Recibo, "RAZAO_SOCIAL_FORNECEDOR")},
        {"endereco", "Endereço: " + Texto(Q_Recibo, "ENDERECO_FORNECEDOR")},
        {"cidade", "Cidade: " + Texto(Q_Recibo, "CIDADE_FORNECEDOR")},
        {"cpf", "CPF/CNPJ: " + Texto(Q_Recibo, "CGC")}};
    for (int via = 1; via <= vias; ++via)
        for (const auto& [nome, texto] : textos)
            B.Find(Nome(nome, via)).text = texto;
}

// Most items here are bound to columns of SqlReciboLayoutA and need no code at print time. There
// is one copy, with its own positions instead of kLinhas.
void TF_Titulo_Pagar_DataPagamento::MontaLayoutA()
{
    auto& R = ppReport4;
    R.page = r::PageSetup::A4();
    R.data = &ppDBReciboLayoutA;
    R.detail.height = 120;
    auto& titulo = R.detail.Add(r::Label(70, 0, 60, 8, "R E C I B O"));
    titulo.font.size = 14;
    titulo.font.bold = true;
    const std::pair<const char*, const char*> valores[] = {{"VALOR .....................", "VALOR"},
                                                           {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                                                           {"DESCONTOS...........", "DESCONTOS"},
                                                           {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
    double topo = 12;
    // The four amounts take the tops 12, 17, 22 and 27 and end at 32, above the line at 36. A
    // fifth would run into it.
    for (const auto& [legenda, campo] : valores) {
        R.detail.Add(r::Label(110, topo, 40, 5, legenda));
        R.detail.Add(r::Label(150, topo, 8, 5, "R$"));
        auto& v = R.detail.Add(r::DBText(158, topo, 32, 5, campo, kMascara));
        v.align = r::Align::Right;
        topo += 5;
    }
    R.detail.Add(r::DBText(0, 36, 190, 5, "RECEBEMOS_DE"));
    // Named because the amount in words is set at print time; the items bound to columns need no
    // name.
    R.detail.Add(r::Memo(0, 42, 190, 10, "")).name = "extenso";
    R.detail.Find("extenso").word_wrap = true;
    R.detail.Add(r::Label(0, 54, 30, 5, "Referente a:"));
    R.detail.Add(r::DBText(30, 54, 160, 5, "NUMERO_TITULO"));
    const std::pair<const char*, const char*> banco[] = {{"BANCO", "BANCO"}, {"AGENCIA", "AGENCIA"}, {"C/ CORRENTE", "CONTA"}};
    double esquerda = 0;
    for (const auto& [legenda, campo] : banco) {
        R.detail.Add(r::Label(esquerda, 62, 30, 5, legenda)).font.bold = true;
        R.detail.Add(r::DBText(esquerda, 67, 40, 5, campo));
        esquerda += 50;
    }
    const char* const fornecedor[] = {"RAZAO_SOCIAL_FORNECEDOR", "ENDERECO_FORNECEDOR", "CIDADE_FORNECEDOR", "UF_FORNECEDOR"};
    // Restarts below the bank data. The four party lines take 76 to 91 and leave topo at 96 for
    // the document and telephone. The date goes to 106 and ends at 111, inside the band of 120.
    topo = 76;
    for (const char* campo : fornecedor) {
        R.detail.Add(r::DBText(0, topo, 120, 5, campo));
        topo += 5;
    }
    R.detail.Add(r::Label(0, topo, 22, 5, "CNPJ/CPF:"));
    R.detail.Add(r::DBText(22, topo, 60, 5, "CGC"));
    R.detail.Add(r::Label(90, topo, 14, 5, "FONE:"));
    R.detail.Add(r::DBText(104, topo, 60, 5, "FONE_FORNECEDOR"));
    R.detail.Add(r::DBText(0, topo + 10, 190, 5, "DATA_VENCIMENTO_DESC"));
    // The amount in words isn't a column of the query, so it is worked out for each title just
    // before its band prints.
    R.detail.BeforePrint = [this](r::Band& B) {
        B.Find("extenso").text =
            "A Importância de : (" + platform::text::ValorPorExtenso(Q_Recibo_layoutA.FieldByName("VALOR").AsFloat()) + ")";
    };
}
