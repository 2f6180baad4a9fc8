/*
 * Registers a function that looks up a single column by the entity's id, on the calling session.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(id_entidade): the entity's telephone as stored; Null for
// an unknown entity.
void RegisterTalvoVenPkgEntidadeTelefone(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
            const auto result = s.Execute("SELECT FONE FROM TALVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE",
                                          {{"ID_ENTIDADE", args[0]}});
            // The empty test must come first, as rows[0] needs a row. A stored null telephone
            // looks the same to the caller as an unknown entity.
            return result.rows.empty() ? Variant::Null() : result.rows[0][0];
        }});
}

}
