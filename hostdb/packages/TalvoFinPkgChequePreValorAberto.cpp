#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(cheque, date): the cheque's value while it is not settled
// on that date, 0 once it is; Null for an unknown cheque.
void RegisterTalvoFinPkgChequePreValorAberto(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& args) {
            const auto cheque = s.Execute("SELECT CASE WHEN DATA_BAIXA IS NULL OR DATA_BAIXA > :DATA THEN NVL(VALOR, 0) "
                                          "            ELSE 0 END FROM TALVO_FIN.CHEQUE_PRE "
                                          " WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE",
                                          {{"DATA", args[1]}, {"CHEQUE", args[0]}});
            return cheque.rows.empty() ? Variant::Null() : cheque.rows[0][0];
        }});
}

}
