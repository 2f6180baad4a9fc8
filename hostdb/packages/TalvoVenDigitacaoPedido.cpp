/*
 * Registers on a session the routines that order entry calls by name for item values, prices,
 * discounts, balances and due dates. A call hands over its arguments by position in a vector. The
 * answer is either one Variant, mostly the first cell of a query read through PrimeiroValor, or a
 * set of rows whose cells must line up with the declared rowColumns. Nothing is kept in C++
 * between calls: results come from the arguments and from the tables as they stand.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include "platform/text/DateTime.h"

#include <cmath>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The first column of the first row, so the ORDER BY of a query decides which row wins. Null means
// either no row or an empty column; callers cannot tell the two apart.
Variant PrimeiroValor(Session& s, const std::string& sql, const platform::db::engine::Binds& binds)
{
    const auto result = s.Execute(sql, binds);
    return result.rows.empty() ? Variant::Null() : result.rows[0][0];
}

// Scales, rounds and scales back. nearbyint follows the current rounding mode, by default ties to
// even: with 2 places 0.125 becomes 12.5, then 12, and gives 0.12, while 0.375 gives 0.38.
double Arredonda(double valor, int casas)
{
    const double escala = std::pow(10.0, casas);
    return std::nearbyint(valor * escala) / escala;
}

// The item's value: weighed or shipped quantities once it is shipped, a unit item of a product
// sold by the kilo priced through its average weight.
double ValorTotalItem(const std::vector<Variant>& a)
{
    const bool expedido = Numero(a[0]) == 1;
    // An item without a unit type counts as sold by the unit.
    const std::string tipo = a[1].IsNull() ? "U" : a[1].AsString();
    const double pesoExpedido = Numero(a[2]);
    const double unitario = Numero(a[3]);
    const double quantidadeExpedida = Numero(a[4]);
    const double quantidade = Numero(a[5]);
    // The unit in a[7] wins over the one in a[8]; with neither the text is empty and the kilo
    // branch below is not taken.
    const std::string unidade = !a[7].IsNull() ? a[7].AsString() : a[8].IsNull() ? "" : a[8].AsString();
    // An average weight passed in a[6] wins, even a zero; a[9] is read only when a[6] is null.
    const double pesoMedio = a[6].IsNull() ? Numero(a[9]) : Numero(a[6]);
    // The ordered quantity stands unless a branch below replaces it, so a shipped item with no
    // shipped weight or quantity yet is still valued by what was ordered.
    double base = quantidade;
    // For 10 units of a "KG" product averaging 2.5 kg at 4.00, the base is 25 and the value
    // 100.00; once shipped with 26.2 kg weighed it is 104.80. The average weight is not applied to
    // a shipped weight, which is already in kilos.
    if (tipo != "U")
        base = expedido && pesoExpedido > 0 ? pesoExpedido : quantidade;
    else if (unidade == "KG")
        base = expedido && pesoExpedido > 0 ? pesoExpedido : quantidade * pesoMedio;
    else if (expedido && quantidadeExpedida > 0)
        base = quantidadeExpedida;
    // When this holds, the value is rounded to 3 places whatever a[13] asks for.
    const bool moedaEstrangeira = Numero(a[10]) == 5860 && !a[11].IsNull() && Numero(a[11]) == Numero(a[12]);
    const int casas = a[13].IsNull() ? 2 : static_cast<int>(a[13].AsInteger());
    return Arredonda(base * unitario, moedaEstrangeira ? 3 : casas);
}

// The cells PrecoTabela returns are matched to these columns by position, so a column added,
// removed or moved here needs the same change in its return statement.
const std::vector<Routine::RowColumn> kColunasPrecoTabela = {
    {"VENDA_LIBERADA", "NUMBER(1)"},        {"PRECO_FIFO", "NUMBER(15,4)"},
    {"PRECO_TABELA", "NUMBER(15,4)"},       {"PRECO_LIBERADO", "NUMBER(15,4)"},
    {"PRECO_ACORDO", "NUMBER(15,4)"},       {"PRECO_PROMOCAO", "NUMBER(15,4)"},
    {"PRECO_MINIMO", "NUMBER(15,4)"},       {"PRECO_MINIMO_TABELA", "NUMBER(15,4)"},
    {"PRECO_MAXIMO", "NUMBER(15,4)"},       {"PRECO_BASE", "NUMBER(15,4)"},
    {"TABELA_PRECO_BASE", "NUMBER(10)"},    {"NUMERO_TABELA_BASE", "NUMBER(10)"},
    {"SEQUENCIAL_PRODUTO_BASE", "NUMBER(10)"}, {"PESO_MINIMO_NEGOCIADO", "NUMBER(15,3)"},
};

// (table, product, company, client, condition, date, line, region, agent, species, section,
// weight, expected quantity, item, campaign): the product's row of the table (of the
// condition when the table prices by condition), the price released for the item or the client first;
// no row for a product outside the table.
std::vector<std::vector<Variant>> PrecoTabela(Session& s, std::vector<Variant>& a)
{
    // The condition only filters tables of type 'CO'. For other types the rows of all conditions
    // pass, and the ORDER BY settles which one comes first.
    const auto preco = s.Execute(
        "SELECT I.PRECO, I.PRECO_MINIMO, I.PRECO_MAXIMO, I.PRECO_PROMOCAO, I.PRECO_ACORDO, T.NUMERO_TABELA "
        "  FROM TALVO_VEN.ITEM_PRECO I "
        "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = I.SEQUENCIAL_TABELA_PRECO "
        " WHERE I.SEQUENCIAL_TABELA_PRECO = :TABELA AND I.SEQUENCIAL_PRODUTO = :PRODUTO "
        "   AND (NVL(T.TIPO_PRECO, ' ') <> 'CO' OR I.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) "
        " ORDER BY I.SEQUENCIAL_CONDICAO_PAGAMENTO",
        {{"TABELA", a[0]}, {"PRODUTO", a[1]}, {"CONDICAO", a[4]}});
    if (preco.rows.empty())
        return {};
    const auto& p = preco.rows[0];
    // A release must be active and match table, product and client; its item and condition may be
    // empty, meaning it holds for any. The start date alone makes it valid for that one day, an
    // end date extends it inclusively, and no start date means no limit. TRUNC drops the time of
    // the sale. A release naming the item comes ahead of a general one as long as nulls sort last,
    // as they do in Oracle; among equals the highest id wins.
    const Variant liberado = PrimeiroValor(
        s,
        "SELECT PRECO_LIBERADO FROM TALVO_VEN.LIBERACAO_PRECO "
        " WHERE NVL(SITUACAO, 'A') = 'A' AND SEQUENCIAL_TABELA_PRECO = :TABELA AND SEQUENCIAL_PRODUTO = :PRODUTO "
        "   AND CODIGO_CLIENTE = :CLIENTE AND (SEQUENCIAL_ITEM_PEDIDO IS NULL OR SEQUENCIAL_ITEM_PEDIDO = :ITEM) "
        "   AND (SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) "
        "   AND (DATA_VENCIMENTO IS NULL OR TRUNC(:DATA) BETWEEN DATA_VENCIMENTO "
        "                                  AND NVL(DATA_VENCIMENTO_FINAL, DATA_VENCIMENTO)) "
        " ORDER BY SEQUENCIAL_ITEM_PEDIDO, ID_LIBERACAO_PRECO DESC",
        {{"TABELA", a[0]}, {"PRODUTO", a[1]}, {"CLIENTE", a[3]}, {"ITEM", a[13]}, {"CONDICAO", a[4]}, {"DATA", a[5]}});
    // Stands in for a release, agreement, promotion, minimum or maximum price that is not set, so
    // a reader of the row gets 0 there instead of null. The table price itself is passed on as
    // stored.
    const Variant zero(0.0);
    // A product of the table is sold under it.
    return {{Variant(1), zero, p[0], liberado.IsNull() ? zero : liberado,
             p[4].IsNull() ? zero : p[4], p[3].IsNull() ? zero : p[3], p[1].IsNull() ? zero : p[1],
             p[1].IsNull() ? zero : p[1], p[2].IsNull() ? zero : p[2], p[0], a[0], p[5], a[1], zero}};
}

// The most specific discount condition of a sale: (company, agent, client, species, condition).
Variant CondicaoDesconto(Session& s, const std::vector<Variant>& a, const std::string& coluna)
{
    // The column name is concatenated because a bind can only carry a value; it comes from the
    // fixed descontos list below. An empty key column matches any sale, but a null argument
    // matches no row, since NVL then compares with null. The ORDER BY ranks client, agent,
    // species, condition and company in that order: a row naming only the client beats one naming
    // agent, species and condition.
    const Variant v = PrimeiroValor(
        s,
        "SELECT " + coluna + " FROM TALVO_VEN.CONDICAO_DESCONTO "
        " WHERE NVL(CODIGO_EMPRESA, :EMPRESA) = :EMPRESA AND NVL(CODIGO_REPRESENTANTE, :AGENTE) = :AGENTE "
        "   AND NVL(CODIGO_CLIENTE, :CLIENTE) = :CLIENTE AND NVL(ID_ESPECIE_COBRANCA, :ESPECIE) = :ESPECIE "
        "   AND NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, :CONDICAO) = :CONDICAO "
        " ORDER BY NVL2(CODIGO_CLIENTE, 0, 1), NVL2(CODIGO_REPRESENTANTE, 0, 1), NVL2(ID_ESPECIE_COBRANCA, 0, 1), "
        "          NVL2(SEQUENCIAL_CONDICAO_PAGAMENTO, 0, 1), NVL2(CODIGO_EMPRESA, 0, 1)",
        {{"EMPRESA", a[0]}, {"AGENTE", a[1]}, {"CLIENTE", a[2]}, {"ESPECIE", a[3]}, {"CONDICAO", a[4]}});
    // No matching condition gives 0, and so does an empty column in the winning row; the next row
    // is not tried.
    return v.IsNull() ? Variant(0.0) : v;
}

// What is left of a material's commercial stock once the open orders of its products are served.
std::vector<std::vector<Variant>> SaldoDisponivel(Session& s, const Variant& empresa, const Variant& material)
{
    // One row per product: units first, then kilos. Stock is summed by material and orders by
    // product, so with 100 units of the material, a product with 30 on order shows 70 and another
    // with 10 shows 90. Only items neither shipped nor cancelled, of orders in 'A' or 'E', are
    // deducted. Items not sold by the unit take 0 units; unit items take quantity times net weight
    // in kilos, so 10 units of 2.5 kg take 25. A null company sums the stock of all companies, and
    // a balance can fall below zero.
    const auto saldo = s.Execute(
        "SELECT P.SEQUENCIAL_PRODUTO, "
        "       NVL((SELECT SUM(E.QUANTIDADE) FROM TALVO_MAT.SALDO_ESTOQUE_COMERCIAL E "
        "             WHERE E.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
        "               AND (:EMPRESA IS NULL OR E.CODIGO_EMPRESA = :EMPRESA)), 0) - "
        "       NVL((SELECT SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE, 0)) FROM TALVO_VEN.ITEM_PEDIDO I "
        "              JOIN TALVO_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
        "             WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND PD.SITUACAO IN ('A', 'E') "
        "               AND NVL(I.EXPEDIDO, 0) = 0 AND NVL(I.ROTULO, ' ') <> 'CANCELADO'), 0), "
        "       NVL((SELECT SUM(E.PESO) FROM TALVO_MAT.SALDO_ESTOQUE_COMERCIAL E "
        "             WHERE E.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
        "               AND (:EMPRESA IS NULL OR E.CODIGO_EMPRESA = :EMPRESA)), 0) - "
        "       NVL((SELECT SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE * NVL(P.PESO_LIQUIDO, 0), "
        "                              I.QUANTIDADE)) FROM TALVO_VEN.ITEM_PEDIDO I "
        "              JOIN TALVO_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
        "             WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND PD.SITUACAO IN ('A', 'E') "
        "               AND NVL(I.EXPEDIDO, 0) = 0 AND NVL(I.ROTULO, ' ') <> 'CANCELADO'), 0) "
        "  FROM TALVO_VEN.PRODUTO P WHERE P.CODIGO_MATERIAL = :MATERIAL",
        {{"EMPRESA", empresa}, {"MATERIAL", material}});
    return saldo.rows;
}

// The next working day of a company from a date on: weekends and its holidays are passed over.
double VencimentoProrrogado(Session& s, const Variant& empresa, double data)
{
    // Drops the time of day, so the result is a whole day and the holiday query compares plain
    // dates.
    double dia = std::floor(data);
    for (;;) {
        // DayOfWeek counts from 1 for Sunday to 7 for Saturday.
        const int semana = platform::text::DayOfWeek(platform::text::DateTime(dia));
        const bool fimDeSemana = semana == 1 || semana == 7;
        // The holiday query runs only for weekdays. A holiday without a company holds for all of
        // them; with a null company argument no holiday matches and only weekends are skipped.
        if (!fimDeSemana && PrimeiroValor(s,
                                          "SELECT 1 FROM TALVO_FIN.FERIADO WHERE TRUNC(DATA) = :DIA "
                                          "   AND NVL(CODIGO_EMPRESA, :EMPRESA) = :EMPRESA",
                                          {{"DIA", Variant(platform::text::DateTime(dia))}, {"EMPRESA", empresa}})
                                .IsNull())
            return dia;
        // Each new day is tested from the start: a due date on a Friday holiday passes Saturday
        // and Sunday and ends on Monday, or later if Monday is a holiday too.
        dia += 1;
    }
}

}

// The order entry's routines: item values and factors, the price pipeline, discount conditions,
// commissions, stock and quota balances, charge-species rules and the due-date calendar.
void RegisterTalvoVenDigitacaoPedido(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL", true, std::vector<ParamMode>(14, ParamMode::In),
                       14, [](Session&, std::vector<Variant>& a) { return Variant(ValorTotalItem(a)); }});
    // (table, product, quantity): the quantity times the table's factor for the product (1 without one).
    r.Register(Routine{"TALVO_VEN.PKG_ITEM_PRECO.CALCULA_FATOR", true, std::vector<ParamMode>(3, ParamMode::In), 3,
                       [](Session& s, std::vector<Variant>& a) {
                           // MAX returns a row even when nothing matches, so a null covers both a
                           // product outside the table and an empty factor. With several rows per
                           // product the largest factor is used: quantity 10 and factors 1.1 and
                           // 1.2 give 12.
                           const Variant fator = PrimeiroValor(
                               s,
                               "SELECT MAX(FATOR) FROM TALVO_VEN.ITEM_PRECO "
                               " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND SEQUENCIAL_PRODUTO = :PRODUTO",
                               {{"TABELA", a[0]}, {"PRODUTO", a[1]}});
                           return Variant(Numero(a[2]) * (fator.IsNull() ? 1.0 : fator.AsFloat()));
                       }});
    // (order, table, company, client, condition, date, region, agent, species, section, expected):
    // the items priced below the table's minimum whose price no release covers.
    r.Register(Routine{"TALVO_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO", true,
                       std::vector<ParamMode>(11, ParamMode::In), 11, [](Session& s, std::vector<Variant>& a) {
                           // The item's own table comes first, the one passed in only when the
                           // item has none. Only a release naming the item counts here; one left
                           // open for the client's items, which PrecoTabela accepts, does not.
                           // Being a count, the result is 0 rather than null when nothing waits.
                           return PrimeiroValor(
                               s,
                               "SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO I "
                               "  JOIN TALVO_VEN.ITEM_PRECO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                               "   AND P.SEQUENCIAL_TABELA_PRECO = NVL(I.SEQUENCIAL_TABELA_PRECO, :TABELA) "
                               " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND I.VALOR_UNITARIO < NVL(P.PRECO_MINIMO, 0) "
                               "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.LIBERACAO_PRECO L "
                               "                    WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO "
                               "                      AND NVL(L.SITUACAO, 'A') = 'A')",
                               {{"PEDIDO", a[0]}, {"TABELA", a[1]}});
                       }});
    // (product, company, date, warehouse): the average weight of one unit shipped, else its net weight.
    r.Register(Routine{"TALVO_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO", true, std::vector<ParamMode>(4, ParamMode::In), 1,
                       [](Session& s, std::vector<Variant>& a) {
                           // Total weight over total quantity, not a mean of the items' averages:
                           // 10 units at 24 kg and 30 at 84 kg give 108 / 40 = 2.7. The test on
                           // the shipped quantity keeps the divisor above zero; with no shipped
                           // item the sums are null and NVL falls back to the net weight.
                           return PrimeiroValor(
                               s,
                               "SELECT NVL((SELECT SUM(I.QUANTIDADE_PESO) / SUM(I.QUANTIDADE_EXPEDIDO) "
                               "              FROM TALVO_VEN.ITEM_PEDIDO I "
                               "             WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND I.EXPEDIDO = 1 "
                               "               AND I.QUANTIDADE_EXPEDIDO > 0), P.PESO_LIQUIDO) "
                               "  FROM TALVO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO",
                               {{"PRODUTO", a[0]}});
                       }});
    // A routine that returns rows has no scalar function, hence the nullptr; its columns and row
    // function are set before it is registered.
    Routine ppl{"TALVO_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", true, std::vector<ParamMode>(15, ParamMode::In), 12,
                nullptr};
    ppl.rowColumns = kColunasPrecoTabela;
    ppl.rows = PrecoTabela;
    r.Register(ppl);
    // Pairs of function name and the CONDICAO_DESCONTO column it reads; a further discount
    // function needs only a new pair.
    const std::pair<const char*, const char*> descontos[] = {
        {"DESCONTO_PROMOCIONAL", "DESCONTO_PROMOCIONAL"}, {"DESCONTO_PROMOCIONAL_ATE", "DESCONTO_PROMOCIONAL_ATE"},
        {"DESCONTO_ESPECIAL", "DESCONTO_ESPECIAL"},       {"DESCONTO_ESPECIAL_ATE", "DESCONTO_ESPECIAL_ATE"},
        {"DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO"},   {"DESCONTO_FINANCEIRO_ATE", "DESCONTO_FINANCEIRO_ATE"},
    };
    // The init capture gives each lambda its own copy of the column name, because the loop
    // variable is gone by the time the routine is called.
    for (const auto& [funcao, coluna] : descontos)
        r.Register(Routine{std::string("TALVO_VEN.PKG_CONDICAO_DESCONTO.") + funcao, true,
                           std::vector<ParamMode>(5, ParamMode::In), 5,
                           [coluna = std::string(coluna)](Session& s, std::vector<Variant>& a) {
                               return CondicaoDesconto(s, a, coluna);
                           }});
    // (order, product, table): the product's commission in the table; Null when it has none.
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.COMISSAO", true, std::vector<ParamMode>(3, ParamMode::In), 3,
                       [](Session& s, std::vector<Variant>& a) {
                           // The order is consulted only when no table is passed; its own table is
                           // used then. MAX picks the highest commission when the product has
                           // several rows in the table.
                           return PrimeiroValor(s,
                                                "SELECT MAX(I.COMISSAO) FROM TALVO_VEN.ITEM_PRECO I "
                                                " WHERE I.SEQUENCIAL_PRODUTO = :PRODUTO "
                                                "   AND I.SEQUENCIAL_TABELA_PRECO = NVL(:TABELA, "
                                                "       (SELECT SEQUENCIAL_TABELA_PRECO FROM TALVO_VEN.PEDIDO "
                                                "         WHERE SEQUENCIAL_PEDIDO = :PEDIDO))",
                                                {{"PEDIDO", a[0]}, {"PRODUTO", a[1]}, {"TABELA", a[2]}});
                       }});
    // (company, warehouse, material, date, shipping date) and (warehouse, material, date,
    // shipping date): the available units and kilos per product of the material.
    Routine saldo{"TALVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL", true, std::vector<ParamMode>(5, ParamMode::In),
                  5, nullptr};
    // Same order as the SELECT in SaldoDisponivel: product, units, kilos.
    saldo.rowColumns = {{"SEQUENCIAL_PRODUTO", "NUMBER(10)"},
                        {"QTDE_DISPONIVEL_PRODUCAO", "NUMBER(15,3)"},
                        {"PESO_DISPONIVEL_PRODUCAO", "NUMBER(15,3)"}};
    // Only company and material are used; warehouse and dates do not narrow the balance.
    saldo.rows = [](Session& s, std::vector<Variant>& a) { return SaldoDisponivel(s, a[0], a[2]); };
    r.Register(saldo);
    Routine comercial{"TALVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL", true,
                      std::vector<ParamMode>(4, ParamMode::In), 4, nullptr};
    // The same rows as above under other column names, so a change to the SELECT in
    // SaldoDisponivel affects both routines.
    comercial.rowColumns = {{"SEQUENCIAL_PRODUTO", "NUMBER(10)"},
                            {"QUANTIDADE_DISPONIVEL", "NUMBER(15,3)"},
                            {"PESO_DISPONIVEL", "NUMBER(15,3)"}};
    // This signature has no company, so the stock of all companies is summed; the material sits at
    // a[1] here, not a[2].
    comercial.rows = [](Session& s, std::vector<Variant>& a) { return SaldoDisponivel(s, Variant::Null(), a[1]); };
    r.Register(comercial);
    // (company, product, region, sector, date, campaign): the product's quota for the region less
    // what the open orders of the region already took.
    r.Register(Routine{
        "TALVO_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA", true, std::vector<ParamMode>(6, ParamMode::In),
        6, [](Session& s, std::vector<Variant>& a) {
            // A quota without a region counts for every region and adds to the region's own: 100
            // general plus 50 regional less 30 on open orders leaves 120. Each sum falls back to
            // 0, so a product without a quota shows its open orders as a negative balance. Sector,
            // date and campaign are not read.
            return PrimeiroValor(
                s,
                "SELECT NVL((SELECT SUM(C.QUANTIDADE) FROM TALVO_VEN.COTA_ESTOQUE C "
                "             WHERE C.CODIGO_EMPRESA = :EMPRESA AND C.SEQUENCIAL_PRODUTO = :PRODUTO "
                "               AND NVL(C.SEQUENCIAL_REGIAO_VENDA, :REGIAO) = :REGIAO), 0) - "
                "       NVL((SELECT SUM(I.QUANTIDADE) FROM TALVO_VEN.ITEM_PEDIDO I "
                "              JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                "             WHERE P.CODIGO_EMPRESA = :EMPRESA AND I.SEQUENCIAL_PRODUTO = :PRODUTO "
                "               AND P.SEQUENCIAL_REGIAO_VENDA = :REGIAO AND P.SITUACAO IN ('A', 'E') "
                "               AND NVL(I.EXPEDIDO, 0) = 0), 0) FROM DUAL",
                {{"EMPRESA", a[0]}, {"PRODUTO", a[1]}, {"REGIAO", a[2]}});
        }});
    // (species, condition): 1 when the species is not limited to conditions or is to this one.
    r.Register(Routine{"TALVO_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA", true,
                       std::vector<ParamMode>(2, ParamMode::In), 2, [](Session& s, std::vector<Variant>& a) {
                           // A species with no rows in the table is open to every condition; one
                           // listed for conditions 3 and 7 gives 0 for condition 5. The single row
                           // of DUAL makes the answer 1 or 0, not null.
                           return PrimeiroValor(
                               s,
                               "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CONDICAO "
                               "                              WHERE ID_ESPECIE_COBRANCA = :ESPECIE) "
                               "              OR EXISTS (SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CONDICAO "
                               "                          WHERE ID_ESPECIE_COBRANCA = :ESPECIE "
                               "                            AND SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) "
                               "            THEN 1 ELSE 0 END FROM DUAL",
                               {{"ESPECIE", a[0]}, {"CONDICAO", a[1]}});
                       }});
    r.Register(Routine{"TALVO_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO", true, {ParamMode::In, ParamMode::In}, 2,
                       [](Session& s, std::vector<Variant>& a) {
                           // Without a due date there is nothing to move, and the conversion to a
                           // number below needs a value.
                           if (a[1].IsNull())
                               return Variant::Null();
                           // The date is handled as a count of days and wrapped again, so the
                           // caller gets a date and not a number.
                           return Variant(platform::text::DateTime(VencimentoProrrogado(s, a[0], a[1].AsFloat())));
                       }});
}

}
