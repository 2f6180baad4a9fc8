#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_TABELA_PRECO.PRECO_MINIMO (table, product, company, client, condition, date, line,
// region[, agent]): the product's least price in the table, its table price when it has none;
// Null without a row of the product.
void RegisterTalvoVenPrecoMinimoLiberacao(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_TABELA_PRECO.PRECO_MINIMO", true, std::vector<ParamMode>(9, ParamMode::In), 8,
        [](Session& s, std::vector<Variant>& a) {
            const auto preco = s.Execute("SELECT CASE WHEN NVL(PRECO_MINIMO, 0) > 0 THEN PRECO_MINIMO ELSE PRECO END "
                                         "  FROM TALVO_VEN.ITEM_PRECO "
                                         " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND SEQUENCIAL_PRODUTO = :PRODUTO "
                                         " ORDER BY SEQUENCIAL_CONDICAO_PAGAMENTO",
                                         {{"TABELA", a[0]}, {"PRODUTO", a[1]}});
            return preco.rows.empty() ? Variant::Null() : preco.rows[0][0];
        }});
}

}
