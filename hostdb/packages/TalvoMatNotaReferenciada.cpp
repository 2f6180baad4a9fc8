#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(invoice): 1 when the invoice refers to other invoices through
// its related documents, else 0.
void RegisterTalvoMatNotaReferenciada(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            const auto relacionadas = s.Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS"
                                                " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"
                                                "   AND NOTA_ENTRADA_RELACIONADA IS NOT NULL",
                                                {{"NOTA", a[0]}});
            return Variant(relacionadas.rows[0][0].AsInt64() > 0 ? 1 : 0);
        }});
}

}
