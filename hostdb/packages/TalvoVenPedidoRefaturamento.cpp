#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// Routines of the orders that bill a return again and of the boxes moved to them.
// The table price of a product:
// TALVO_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(table, product, line, condition, client, region)
// gives the table's price of the product (of the condition when the table prices by condition).
void RegisterTalvoVenPedidoRefaturamento(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA", true, std::vector<ParamMode>(6, ParamMode::In), 6,
        [](Session& s, std::vector<Variant>& a) {
            const auto preco = s.Execute(
                "SELECT I.PRECO FROM TALVO_VEN.ITEM_PRECO I "
                "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = I.SEQUENCIAL_TABELA_PRECO "
                " WHERE I.SEQUENCIAL_TABELA_PRECO = :TABELA AND I.SEQUENCIAL_PRODUTO = :PRODUTO "
                "   AND (NVL(T.TIPO_PRECO, ' ') <> 'CO' OR I.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) "
                " ORDER BY I.SEQUENCIAL_CONDICAO_PAGAMENTO",
                {{"TABELA", a[0]}, {"PRODUTO", a[1]}, {"CONDICAO", a[3]}});
            return preco.rows.empty() ? Variant(0.0) : preco.rows[0][0];
        }});
    // ATUALIZA_CONSIST_ITEM_RECEPCAO(box): the box's reception checks follow it to its new order.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            s.Execute("UPDATE TALVO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET SEQUENCIAL_PEDIDO = "
                      "(SELECT L.SEQUENCIAL_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO_LOTE L WHERE L.ID_ITEM_PEDIDO_LOTE = :ID) "
                      " WHERE ID_ITEM_PEDIDO_LOTE = :ID",
                      {{"ID", a[0]}});
            return Variant::Null();
        }});
}

}
