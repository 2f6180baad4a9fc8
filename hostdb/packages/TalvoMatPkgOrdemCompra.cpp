#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(number, year): the order's instalment days in
// instalment order as "30/60/90 DIAS"; Null when the order has none.
void RegisterTalvoMatPkgOrdemCompra(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            std::string texto;
            for (const auto& linha : s.Execute("SELECT DIAS FROM TALVO_MAT.PARCELA_ORDEM_COMPRA"
                                               " WHERE NUMERO_ORDEM_COMPRA = :NUMERO AND ANO_ORDEM_COMPRA = :ANO"
                                               " ORDER BY NUMERO",
                                               {{"NUMERO", a[0]}, {"ANO", a[1]}})
                                         .rows)
                texto += (texto.empty() ? "" : "/") + linha[0].AsString();
            return texto.empty() ? Variant::Null() : Variant(texto + " DIAS");
        }});
}

}
