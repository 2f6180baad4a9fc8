#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_MAT.COMPOSICAO_VIRTUAL: 1 when a product of the material is composed of others (it heads
// a product group), else 0.
void RegisterTalvoMatComposicaoVirtual(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.COMPOSICAO_VIRTUAL", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
            if (args[0].IsNull())
                return Variant(0);
            const auto grupos = s.Execute(
                "SELECT COUNT(*) FROM TALVO_VEN.PRODUTO P JOIN TALVO_VEN.GRUPO_PRODUTO G"
                " ON G.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO WHERE P.CODIGO_MATERIAL = :1",
                {{"", args[0]}});
            return Variant(grupos.rows[0][0].AsInt64() > 0 ? 1 : 0);
        }});
}

}
