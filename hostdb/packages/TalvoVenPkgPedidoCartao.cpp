/*
 * Registers two routines that share the order's PERC_PRE_AUTORIZACAO column. One fills in the
 * percentage where it is missing, the other reads it to work out the amount. The amount routine
 * applies the same default of 100 itself, so it does not depend on the first having run.
 */
#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_PEDIDO: the amount a card order pre-authorises, a percentage of its items' total
// (100 until one is set).
void RegisterTalvoVenPkgPedidoCartao(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           // NVL keeps a percentage that is already set, so repeating the call
                           // changes nothing.
                           s.Execute("UPDATE TALVO_VEN.PEDIDO SET PERC_PRE_AUTORIZACAO = NVL(PERC_PRE_AUTORIZACAO, 100) "
                                     " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                     {{"PEDIDO", args[0]}});
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO", true, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           // Items of 2 x 50.00 and 1 x 30.00 total 130.00; at 30 percent the
                           // result is 39.00. The MAX is there because the query aggregates
                           // without a GROUP BY, and the joined rows all carry the same order's
                           // percentage.
                           const auto total = s.Execute(
                               "SELECT ROUND(SUM(I.QUANTIDADE * I.VALOR_UNITARIO) * NVL(MAX(P.PERC_PRE_AUTORIZACAO), 100) "
                               "             / 100, 2) "
                               "  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I "
                               " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PEDIDO = :PEDIDO",
                               {{"PEDIDO", args[0]}});
                           // An order without items still yields one row, whose null sum is
                           // returned as null rather than zero.
                           return total.rows.empty() ? Variant::Null() : total.rows[0][0];
                       }});
}

}
