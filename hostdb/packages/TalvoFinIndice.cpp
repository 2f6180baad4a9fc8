#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FIN.VALOR_INDICE: the factor of an index on a day (its last value up to that day);
// 1 without an index or a value.
void RegisterTalvoFinIndice(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.VALOR_INDICE", true, {ParamMode::In, ParamMode::In}, 2, [](Session& s, std::vector<Variant>& args) {
            if (args[0].IsNull())
                return Variant(1.0);
            const auto valor = s.Execute(
                "SELECT VALOR FROM (SELECT VALOR FROM TALVO_FIN.INDICE_VALOR WHERE CODIGO_INDICE = :INDICE"
                " AND DATA <= :DIA ORDER BY DATA DESC) WHERE ROWNUM = 1",
                {{"INDICE", args[0]}, {"DIA", args[1]}});
            return valor.rows.empty() || valor.rows[0][0].IsNull() ? Variant(1.0) : valor.rows[0][0];
        }});
}

}
