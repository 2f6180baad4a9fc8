#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FIS.PKG_CTE_PEDIDO: the balance of a CT-e order.
void RegisterTalvoFisPkgCtePedido(Session& session)
{
    // What the order was contracted for less what its CT-e used; 0 for an order that does not exist.
    session.Routines().Register(Routine{
        "TALVO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto result = s.Execute("SELECT NVL(SUM(NVL(VALOR_PEDIDO, 0) - NVL(VALOR_UTILIZADO, 0)), 0) "
                                          "FROM TALVO_FIS.CTE_PEDIDO WHERE ID_CTE_PEDIDO = :PEDIDO",
                                          {{"PEDIDO", args[0]}});
            return Variant(result.rows[0][0].AsFloat());
        }});
}

}
