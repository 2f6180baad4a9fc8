/*
 * Registers one database function that looks up an equipment by code and returns its display text.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FRO.DESCRICAO_EQUIPAMENTO(code): the equipment's description followed by its plate.
void RegisterTalvoFroEquipamento(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FRO.DESCRICAO_EQUIPAMENTO", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
            // NVL2 adds the separator only together with a plate: TRUCK with plate ABC1D23 gives
            // "TRUCK - ABC1D23", without one just "TRUCK".
            const auto linhas = s.Execute("SELECT DESCRICAO || NVL2(PLACA, ' - ' || PLACA, '') FROM TALVO_FRO.EQUIPAMENTO "
                                          " WHERE CODIGO_EQUIPAMENTO = :CODIGO",
                                          {{"CODIGO", args[0]}});
            // An unknown code returns no row, so this test must come before the first cell is
            // read.
            return linhas.rows.empty() ? Variant::Null() : linhas.rows[0][0];
        }});
}

}
