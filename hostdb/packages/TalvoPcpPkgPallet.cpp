#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_PCP.PKG_PALLET.TARA_PALLET_PESAGEM(order, order item): the tare of the expedition pallets that
// carried the item's boxes, each pallet once; 0 when none was read onto a pallet.
void RegisterTalvoPcpPkgPallet(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_PCP.PKG_PALLET.TARA_PALLET_PESAGEM", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& args) {
            return s
                .Execute("SELECT NVL(SUM(P.TARA), 0) FROM TALVO_PCP.PALLET P "
                         " WHERE P.ID_PALLET IN (SELECT LE.ID_PALLET_EXPEDICAO FROM TALVO_PCP.LOTE_ENTRADA LE "
                         "                         JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L "
                         "                           ON L.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE "
                         "                        WHERE L.SEQUENCIAL_PEDIDO = :PEDIDO AND L.SEQUENCIAL_ITEM_PEDIDO = :ITEM)",
                         {{"PEDIDO", args[0]}, {"ITEM", args[1]}})
                .rows[0][0];
        }});
}

}
