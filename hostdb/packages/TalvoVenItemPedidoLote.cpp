#include "hostdb/HostDb.h"
#include "platform/text/NumberFormat.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PESO_BRUTO_PRODUTO and TALVO_VEN.PKG_ITEM_PEDIDO_LOTE: gross weights and items
// recomputed from their weighed lots.
void RegisterTalvoVenItemPedidoLote(Session& session)
{
    // (product, net weight, tare, quantity): the net weight plus the product's packaging per unit and the tare.
    session.Routines().Register(Routine{
        "TALVO_VEN.PESO_BRUTO_PRODUTO", true, {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In}, 4,
        [](Session& s, std::vector<Variant>& args) {
            const double liquido = args[1].IsNull() ? 0 : args[1].AsFloat();
            const double tara = args[2].IsNull() ? 0 : args[2].AsFloat();
            const double quantidade = args[3].IsNull() ? 0 : args[3].AsFloat();
            const auto embalagem = s.Execute("SELECT NVL(MAX(PESO_EMBALAGEM), 0) FROM TALVO_VEN.PRODUTO "
                                             "WHERE SEQUENCIAL_PRODUTO = :PRODUTO",
                                             {{"PRODUTO", args[0]}});
            return Variant(liquido + (embalagem.rows[0][0].AsFloat() + tara) * quantidade);
        }});
    // (order, item): shipped quantity, net and gross weight and billable quantity from the item's lots.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO", false, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& args) {
            const auto lotes = s.Execute("SELECT COUNT(*), NVL(SUM(QUANTIDADE), 0), NVL(SUM(PESO), 0), "
                                         "       NVL(SUM(PESO + NVL(PESO_EMBALAGEM, 0)), 0) "
                                         "  FROM TALVO_VEN.ITEM_PEDIDO_LOTE "
                                         " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                                         {{"PEDIDO", args[0]}, {"ITEM", args[1]}});
            const auto& soma = lotes.rows[0];
            if (soma[0].AsInteger() == 0)
                return Variant::Null();
            s.Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = :QUANTIDADE, QUANTIDADE_FATURAR = :QUANTIDADE, "
                      "       QUANTIDADE_PESO = :PESO, QUANTIDADE_PESO_BRUTO = :BRUTO "
                      " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                      {{"QUANTIDADE", soma[1]}, {"PESO", soma[2]}, {"BRUTO", soma[3]}, {"PEDIDO", args[0]}, {"ITEM", args[1]}});
            return Variant::Null();
        }});
    // (order item as its order and item numbers, material): the boxes of the item's lots as a volumes text,
    // empty without lots; the item names its lots, so the material is not looked at.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.VOLUMES", true, {ParamMode::In, ParamMode::In, ParamMode::In}, 3,
        [](Session& s, std::vector<Variant>& args) {
            const auto lotes = s.Execute("SELECT COUNT(*), NVL(SUM(PESO), 0) FROM TALVO_VEN.ITEM_PEDIDO_LOTE "
                                         " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                                         {{"PEDIDO", args[0]}, {"ITEM", args[1]}});
            const auto caixas = lotes.rows[0][0].AsInteger();
            if (caixas == 0)
                return Variant::Null();
            return Variant(std::to_string(caixas) + " CX - " + platform::text::FormatFloat(",0.000", lotes.rows[0][1].AsFloat()) +
                           " KG");
        }});
}

}
