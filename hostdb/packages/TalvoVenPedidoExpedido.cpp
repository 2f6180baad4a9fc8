#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;

// The host's rule on TALVO_VEN.ITEM_PEDIDO: an order is marked shipped once every item of it is.
void RegisterTalvoVenPedidoExpedido(Session& session)
{
    session.RegisterAfterUpdate("TALVO_VEN.ITEM_PEDIDO", [](Session& s, const Session::RowValues& item) {
        if (item.at("EXPEDIDO").IsNull() || item.at("EXPEDIDO").AsInteger() != 1)
            return;
        s.Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 1 "
                  " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND NVL(EXPEDIDO, 0) <> 1 "
                  "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO I "
                  "                    WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND NVL(I.EXPEDIDO, 0) <> 1)",
                  {{"PEDIDO", item.at("SEQUENCIAL_PEDIDO")}});
    });
}

}
