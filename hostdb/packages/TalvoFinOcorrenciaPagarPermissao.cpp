/*
 * Registers with the session a database function that tells from an occurrence kind's user rows
 * whether the connected user passes.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

void RegisterTalvoFinOcorrenciaPagarPermissao(Session& session)
{
    // PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(id): 1 when the kind names no user or names the connected one.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            // An aggregate without GROUP BY yields one row even when nothing matches, so
            // rows[0][0] exists; COUNT(*) = 0 is tested because SUM is then null.
            return s.Execute("SELECT CASE WHEN COUNT(*) = 0 OR SUM(DECODE(USUARIO, USER, 1, 0)) > 0 THEN 1 ELSE 0 END "
                             "  FROM TALVO_FIN.OCORRENCIA_PAGAR_USUARIO WHERE ID_OCORRENCIA_PAGAR = :ID",
                             {{"ID", a[0]}})
                .rows[0][0];
        }});
}

}
