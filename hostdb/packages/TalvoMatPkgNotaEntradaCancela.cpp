/*
 * Registers the routine that cancels a purchase invoice by a single state change, leaving its
 * items and other rows as they are and the commit to the caller.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// The supplies cancel of a purchase invoice: its state becomes 'C'.
void RegisterTalvoMatPkgNotaEntradaCancela(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_NOTA_ENTRADA.CANCELA_NOTA_SUPRIMENTOS", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto r = s.Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                                     {{"N", args[0]}});
            // The update does not look at the current state, so zero rows can only mean that no
            // invoice has this number.
            if (r.rowsAffected == 0)
                throw platform::db::OracleError(20001, "Nota de entrada não encontrada.");
            return Variant::Null();
        }});
}

}
