/*
 * Registers four one-argument procedures that share one body and differ only in the operation name
 * each carries. A call first looks for a listed failure, then logs itself, and a cancellation also
 * updates the note.
 */
#include "hostdb/HostDb.h"

#include "platform/db/Errors.h"

#include <stdexcept>
#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_SUPPLIER_PAY: each call is recorded in SUPPLIER_PAY_CHAMADA; a call listed in
// SUPPLIER_PAY_FALHA for its note (or for every note, id null) raises the listed message. A
// cancellation stamps the note's SUPPLIER_PAY_DATA_CANCELADA.
void RegisterTalvoVenPkgSupplierPay(Session& session)
{
    for (const char* operacao : {"REVALIDARPREAUTORIZACAO", "ENVIARFATURAMENTO", "SOLICITARBOLETOS",
                                 "CANCELARFATURAMENTO"})
        session.Routines().Register(Routine{
            std::string("TALVO_VEN.PKG_SUPPLIER_PAY.") + operacao, false, {ParamMode::In}, 1,
            [operacao = std::string(operacao)](Session& s, std::vector<Variant>& args) {
                // One set of binds serves all the statements below, so their placeholders must
                // keep the names :NOTA and :OPERACAO.
                const platform::db::Binds chamada{{"NOTA", args[0]}, {"OPERACAO", Variant(operacao)}};
                // A null note matches only the rows listed for every note, because ID_NOTA_FISCAL
                // = NULL is never true in SQL.
                const auto falha = s.Execute("SELECT MENSAGEM FROM TALVO_VEN.SUPPLIER_PAY_FALHA WHERE OPERACAO = :OPERACAO"
                                             " AND (ID_NOTA_FISCAL IS NULL OR ID_NOTA_FISCAL = :NOTA)",
                                             chamada);
                // Raising before the insert means a refused call leaves neither a log row nor a
                // cancellation stamp.
                if (!falha.rows.empty())
                    throw platform::db::OracleError(20001, falha.rows[0][0].AsString());
                s.Execute("INSERT INTO TALVO_VEN.SUPPLIER_PAY_CHAMADA (ID_NOTA_FISCAL, OPERACAO, DATA)"
                          " VALUES (:NOTA, :OPERACAO, SYSDATE)",
                          chamada);
                if (operacao == "CANCELARFATURAMENTO")
                    s.Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = SYSDATE"
                              " WHERE ID_NOTA_FISCAL = :NOTA",
                              chamada);
                return Variant::Null();
            }});
}

}
