#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FRO.DESCRICAO_EQUIPAMENTO(codigo): the equipment's description followed by its plate
// (" - " plate) when it has one; Null for an unknown code.
void RegisterTalvoFro(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FRO.DESCRICAO_EQUIPAMENTO", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
            const auto result = s.Execute("SELECT DESCRICAO || NVL2(NUMERO_PLACA, ' - ' || NUMERO_PLACA, NULL) "
                                          "  FROM TALVO_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :CODIGO",
                                          {{"CODIGO", args[0]}});
            return result.rows.empty() ? Variant::Null() : result.rows[0][0];
        }});
}

}
