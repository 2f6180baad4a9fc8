#include "hostdb/HostDb.h"

#include "platform/db/engine/Error.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::OracleError;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_PDV.FORMAT_DATE_PDV: a date and time written "DD/MM/YYYY HH24:MI:SS" (the regional short
// date and long time) as a date; Null for Null.
void RegisterTalvoPdv(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_PDV.FORMAT_DATE_PDV", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
            if (args[0].IsNull())
                return Variant::Null();
            try {
                return s.Execute("SELECT TO_DATE(:TEXTO, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", {{"TEXTO", args[0]}})
                    .rows.at(0)
                    .at(0);
            } catch (const OracleError&) {
                throw OracleError(20001, "Data inválida para o PDV: " + args[0].AsString());
            }
        }});
}

}
