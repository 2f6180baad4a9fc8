#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.NOTAS_PEDIDO(order): the numbers of the order's outgoing invoices in ascending
// order, separated by ", "; Null for an order without invoices.
void RegisterTalvoVenNotasPedido(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_VEN.NOTAS_PEDIDO", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
            const auto notas = s.Execute("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
                                         " ORDER BY NOTA_SAIDA",
                                         {{"PEDIDO", args[0]}});
            std::string lista;
            for (const auto& nota : notas.rows)
                lista += (lista.empty() ? "" : ", ") + nota.at(0).AsString();
            return lista.empty() ? Variant::Null() : Variant(lista);
        }});
}

}
