/*
 * Registers the routine that cancels an outgoing invoice on behalf of its order. The body first
 * checks that the note belongs to the order and is not yet cancelled, then marks the note, the
 * titles tied to it and, on request, the order. Both checks come before the first update, so a
 * refused call changes nothing.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_PEDIDO: the order's side of an invoice's life.
void RegisterTalvoVenPkgPedido(Session& session)
{
    // (order, note, reprint): the note is cancelled with its open titles; a requested reprint
    // is remembered on the order.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_PEDIDO.CANCELAR_NOTA_SAIDA", false, {ParamMode::In, ParamMode::In, ParamMode::In}, 3,
        [](Session& s, std::vector<Variant>& args) {
            const auto nota = s.Execute("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA "
                                        " WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA AND SEQUENCIAL_PEDIDO = :PEDIDO",
                                        {{"NOTA", args[1]}, {"PEDIDO", args[0]}});
            // The query matches both keys, so a note that exists under another order is also
            // reported as not found.
            if (nota.rows.empty())
                throw platform::db::OracleError(20001, "Nota de saída não encontrada para o pedido.");
            if (nota.rows[0][0].AsString() == "C")
                throw platform::db::OracleError(20002, "A nota de saída já está cancelada.");
            s.Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
                      {{"NOTA", args[1]}});
            s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO = 'C' "
                      " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_NOTA_SAIDA = :NOTA",
                      {{"PEDIDO", args[0]}, {"NOTA", args[1]}});
            // Titles can also be tied to the note through the relationship table; the update above
            // misses those that do not carry the note and order themselves.
            s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO = 'C' WHERE SEQUENCIAL_TITULO_RECEBER IN "
                      " (SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER "
                      "   WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA)",
                      {{"NOTA", args[1]}});
            // A null or any value other than 1 leaves the flag as it was, so an earlier request is
            // not cleared here.
            if (!args[2].IsNull() && args[2].AsInteger() == 1)
                s.Execute("UPDATE TALVO_VEN.PEDIDO SET REIMPRIMIR_NOTA = 1 WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                          {{"PEDIDO", args[0]}});
            return Variant::Null();
        }});
}

}
