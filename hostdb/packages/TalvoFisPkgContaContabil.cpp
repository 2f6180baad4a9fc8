/*
 * Registers one database function that tells whether an account has children by counting the
 * accounts that name it as parent.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(account): 1 when another account hangs from it, else 0.
void RegisterTalvoFisPkgContaContabil(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& a) {
            const auto filhos = s.Execute("SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL_PAI = :CONTA",
                                          {{"CONTA", a[0]}});
            // COUNT gives one row even without matches, so the first cell exists. Three children
            // still answer 1, and a Null account equals no parent and answers 0.
            return Variant(filhos.rows[0][0].AsInt64() > 0 ? 1 : 0);
        }});
}

}
