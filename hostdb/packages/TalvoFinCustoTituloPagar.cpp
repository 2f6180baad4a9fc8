/*
 * Registers four database routines on the session: two that write the cost rows of a payable title
 * and two that only look something up. Both writers follow the same path: Partes reads the source
 * rows as weighted parts and adds up the weights, then GravaPartes replaces the title's cost rows
 * with shares of the title's own value. They differ in the source query, in what serves as weight
 * and in the origin mark, M for invoice costs and T for an apportionment table. The lookups run a
 * single query and write nothing.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <vector>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// One source row on its way to becoming a cost row: the three codes are copied through unchanged,
// and the weight decides the row's share of the value.
struct Parte {
    Variant empenho;
    Variant objeto;
    Variant conta;
    // An amount when the part comes from an invoice, a percentage when it comes from a table. It
    // is never written as it stands, only used as a proportion.
    double peso;
};

// Writes the title's cost rows as the parts' shares of the title value; the last row takes the
// cents the rounding left. The caller commits.
void GravaPartes(Session& s, const Variant& titulo, const std::vector<Parte>& partes, double somaPesos,
                 const char* origem)
{
    // This must come before the DELETE: with nothing to share by, the title keeps the cost rows it
    // already has.
    if (partes.empty() || somaPesos == 0)
        return;
    // The amount shared out is the title's value, not the sum of the source rows, so an invoice
    // paid by several titles gives each title costs matching its own value.
    const auto valor = s.Execute("SELECT VALOR FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                                 {{"T", titulo}}).rows;
    const double total = valor.empty() ? 0 : Numero(valor[0][0]);
    // Old rows go first, whatever their origin, so running the routine again replaces the split
    // instead of adding a second one.
    s.Execute("DELETE FROM TALVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T", {{"T", titulo}});
    std::vector<double> pesos;
    for (const auto& p : partes)
        pesos.push_back(p.peso);
    // For example, a title of 100.00 with three equal weights gets 33.33, 33.33 and 33.34. The
    // result is matched to the parts by index, so the weights must keep the order of the parts.
    const std::vector<double> valores = platform::text::Apportion(total, pesos, platform::text::Rest::ToLast);
    for (std::size_t i = 0; i < partes.size(); ++i) {
        s.Execute("INSERT INTO TALVO_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO,"
                  " CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM)"
                  " VALUES (TALVO_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :T, :E, :O, :C, :V, :ORIGEM)",
                  {{"T", titulo},
                   {"E", partes[i].empenho},
                   {"O", partes[i].objeto},
                   {"C", partes[i].conta},
                   {"V", Variant(valores[i])},
                   {"ORIGEM", Variant(origem)}});
    }
}

// The query must bind its key as :K and return commitment, cost object, account and weight in that
// order, because the columns are read by position. The sum is an output, reset here, so the
// caller's earlier value does not matter.
std::vector<Parte> Partes(Session& s, const char* sql, const Variant& chave, double& soma)
{
    std::vector<Parte> partes;
    soma = 0;
    for (const auto& linha : s.Execute(sql, {{"K", chave}}).rows) {
        partes.push_back({linha[0], linha[1], linha[2], Numero(linha[3])});
        soma += Numero(linha[3]);
    }
    return partes;
}

}

// TALVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(invoice, title[, due date]): the title's
// cost rows from the invoice's, in proportion to the title value.
// TALVO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(table, title): the title's cost rows by
// the table's percentages.
// TALVO_FIN.PROCURA_CONTA_EMPENHO(commitment, company, cost object): the ledger account of the pair.
// TALVO_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(company, supplier, number, user, due date): 1
// when that due date was released below the minimum days.
void RegisterTalvoFinCustoTituloPagar(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR", false,
                       {ParamMode::In, ParamMode::In, ParamMode::In}, 2, [](Session& s, std::vector<Variant>& a) {
                           double soma = 0;
                           // The ORDER BY settles which row is last, and so which one takes the
                           // rounding cents.
                           const auto partes = Partes(
                               s,
                               "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR"
                               "  FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :K"
                               " ORDER BY ID_NOTA_ENTRADA_CUSTO",
                               a[0], soma);
                           GravaPartes(s, a[1], partes, soma, "M");
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR", false,
                       {ParamMode::In, ParamMode::In}, 2, [](Session& s, std::vector<Variant>& a) {
                           double soma = 0;
                           // The NULL column holds the account's place so that the percentage
                           // stays fourth; cost rows made from a table therefore carry no ledger
                           // account.
                           const auto partes =
                               Partes(s,
                                      "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, NULL, PERCENTUAL"
                                      "  FROM TALVO_GER.TABELA_RATEIO_ITEM WHERE ID_TABELA_RATEIO = :K"
                                      " ORDER BY ID_TABELA_RATEIO_ITEM",
                                      a[0], soma);
                           GravaPartes(s, a[1], partes, soma, "T");
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_FIN.PROCURA_CONTA_EMPENHO", true, {ParamMode::In, ParamMode::In, ParamMode::In}, 3,
                       [](Session& s, std::vector<Variant>& a) {
                           // A null argument matches no row, since an SQL comparison with NULL is
                           // never true, and the answer is then Null.
                           const auto linhas =
                               s.Execute("SELECT CONTA FROM TALVO_GER.EMPENHO_CONTA WHERE CODIGO_EMPENHO = :E"
                                         "   AND CODIGO_EMPRESA = :C AND CODIGO_OBJETO_CUSTO = :O",
                                         {{"E", a[0]}, {"C", a[1]}, {"O", a[2]}})
                                   .rows;
                           return linhas.empty() ? Variant::Null() : linhas[0][0];
                       }});
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR", true,
                       {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In}, 5,
                       [](Session& s, std::vector<Variant>& a) {
                           // User names are compared without regard to case and due dates without
                           // their time of day.
                           const auto linhas = s.Execute(
                               "SELECT COUNT(*) FROM TALVO_FIN.LIBERACAO_VENCIMENTO_PAGAR WHERE CODIGO_EMPRESA = :E"
                               "   AND CODIGO_FORNECEDOR = :F AND NUMERO_TITULO = :N AND UPPER(USUARIO_LIBERADO) = UPPER(:U)"
                               "   AND TRUNC(DATA_VENCIMENTO) = TRUNC(:D)",
                               {{"E", a[0]}, {"F", a[1]}, {"N", a[2]}, {"U", a[3]}, {"D", a[4]}})
                                                   .rows;
                           // COUNT returns one row even when nothing matches, so reading the first
                           // row needs no check; several matching releases still give 1.
                           return Variant(linhas[0][0].AsInt64() > 0 ? 1 : 0);
                       }});
}

}
