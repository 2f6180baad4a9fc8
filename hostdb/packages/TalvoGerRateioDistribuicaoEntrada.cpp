/*
 * Spreads what is still undistributed of an invoice item over the commitments and cost objects of
 * an apportionment table, one cost row per table row. The registered routine hands its arguments
 * by position to IncluiDistribuicao, which gets the balance from SaldoItem, turns the percentages
 * into weights and inserts the shares. Those inserted rows are what SaldoItem subtracts, so the
 * balance has to be read before the first insert, and a repeated call on an unchanged item finds
 * nothing left to spread.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <algorithm>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The item's value not yet distributed: merchandise, expenses, IPI, freight and ST of its rows of the invoice.
double SaldoItem(Session& s, const Variant& Almoxarifado, const Variant& Material, const Variant& Nota)
{
    // Both queries use this same key; a null in any part of it matches no row and leaves a balance
    // of 0.
    const platform::db::engine::Binds chave = {{"A", Almoxarifado}, {"M", Material}, {"N", Nota}};
    const auto valor = s.Execute(
        "SELECT NVL(SUM(NVL(VALOR_MERCADORIA, 0) + NVL(DESPESAS_ACESSORIAS, 0) + NVL(VALOR_IPI, 0)"
        "           + NVL(VALOR_FRETE, 0) + NVL(VALOR_ICMS_ST, 0)), 0) FROM TALVO_MAT.ITEM_ENTRADA"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_MATERIAL = :M AND CODIGO_ALMOXARIFADO = :A",
        chave);
    const auto distribuido = s.Execute(
        "SELECT NVL(SUM(VALOR), 0) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_MATERIAL = :M AND CODIGO_ALMOXARIFADO = :A",
        chave);
    // A SUM without GROUP BY returns one row even when nothing matches, so rows[0] exists. With
    // 110.00 on the item and 60.00 distributed, 50.00 is left.
    return Centavos(Numero(valor.rows[0][0]) - Numero(distribuido.rows[0][0]));
}

// INCLUIR_DISTRIBUICAO_ENTRADA(table, warehouse, material, invoice): the item's balance spread over the table's
// commitments and cost objects by their percentages, the cents left on the last row. The caller commits.
void IncluiDistribuicao(Session& s, std::vector<Variant>& a)
{
    const double saldo = SaldoItem(s, a[1], a[2], a[3]);
    const auto partes = s.Execute("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL"
                                  "  FROM TALVO_GER.TABELA_RATEIO_ITEM WHERE ID_TABELA_RATEIO = :T"
                                  " ORDER BY ID_TABELA_RATEIO_ITEM",
                                  {{"T", a[0]}})
                            .rows;
    const std::vector<double> pesos = Pesos(partes, 2);
    // all_of is true for an empty list, so a table without rows stops here too, before Apportion.
    if (saldo <= 0 || std::all_of(pesos.begin(), pesos.end(), [](double p) { return p == 0; }))
        return;
    // A balance of 100.00 with three equal weights gives 33.33, 33.33 and 33.34.
    const std::vector<double> valores = platform::text::Apportion(saldo, pesos, platform::text::Rest::ToLast);
    for (std::size_t i = 0; i < partes.size(); ++i) {
        s.Execute("INSERT INTO TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL,"
                  " CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR)"
                  " VALUES (TALVO_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA.NEXTVAL, :M, :A, :N, :E, :O, :V)",
                  {{"M", a[2]}, {"A", a[1]}, {"N", a[3]}, {"E", partes[i][0]}, {"O", partes[i][1]},
                   {"V", Variant(valores[i])}});
    }
}

}

void RegisterTalvoGerRateioDistribuicaoEntrada(Session& session)
{
    session.Routines().Register(Routine{"TALVO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA", false,
                                        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In}, 4,
                                        [](Session& s, std::vector<Variant>& a) {
                                            IncluiDistribuicao(s, a);
                                            return Variant::Null();
                                        }});
}

}
