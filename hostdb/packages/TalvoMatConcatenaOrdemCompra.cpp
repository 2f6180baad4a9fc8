#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(invoice): the purchase orders delivered
// on the invoice as "number/year" (the order key when it has no number), ", " between, in delivery
// order; Null when none.
void RegisterTalvoMatConcatenaOrdemCompra(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            std::string texto;
            for (const auto& linha :
                 s.Execute("SELECT NVL2(NUMERO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA || '/' || ANO_ORDEM_COMPRA,"
                           "            TO_CHAR(SEQUENCIAL_ORDEM_COMPRA))"
                           "  FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"
                           " ORDER BY ID_ORDEM_COMPRA_ENTREGUE",
                           {{"NOTA", a[0]}})
                     .rows)
                if (!linha[0].IsNull())
                    texto += (texto.empty() ? "" : ", ") + linha[0].AsString();
            return texto.empty() ? Variant::Null() : Variant(texto);
        }});
}

}
