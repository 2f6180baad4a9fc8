#include "hostdb/HostDb.h"

#include <vector>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(invoice): the invoice's reference kind. 1 when one of its
// documents relates another purchase invoice (whose distribution then decides the accounts), 2 when they relate
// only outgoing invoices (goods coming back: the items' stock accounts decide), 0 otherwise.
void RegisterTalvoMatNotaReferenciada(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            const auto r = s.Execute("SELECT CASE WHEN COUNT(D.NOTA_ENTRADA_RELACIONADA) > 0 THEN 1"
                                     "            WHEN COUNT(D.NOTA_SAIDA_RELACIONADA) > 0 THEN 2 ELSE 0 END"
                                     "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                                     {{"NOTA", a[0]}});
            return r.rows[0][0];
        }});
}

}
