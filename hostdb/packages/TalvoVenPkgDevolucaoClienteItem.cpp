#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_DEVOLUCAO_CLIENTE_ITEM.NUMERO_LOTE(item): the batch numbers a returned item came
// back in, in the order they were recorded, joined by ", "; Null for an item without batches.
void RegisterTalvoVenPkgDevolucaoClienteItem(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_DEVOLUCAO_CLIENTE_ITEM.NUMERO_LOTE", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto lotes = s.Execute("SELECT NUMERO_LOTE FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE "
                                         " WHERE ID_DEVOLUCAO_CLIENTE_ITEM = :ITEM AND NUMERO_LOTE IS NOT NULL "
                                         " ORDER BY ID_DEVOLUCAO_CLIENTE_ITEM_LOTE",
                                         {{"ITEM", args[0]}});
            std::string numeros;
            for (const auto& linha : lotes.rows) numeros += (numeros.empty() ? "" : ", ") + linha[0].AsString();
            return numeros.empty() ? Variant::Null() : Variant(numeros);
        }});
}

}
