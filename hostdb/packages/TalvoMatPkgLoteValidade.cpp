/*
 * Registers two routines, one that gives an invoice item its first lot and one that turns a
 * product quantity into the material's unit. The lot routine checks for existing lots, looks up a
 * product and only then inserts, so it can be called repeatedly without adding a second lot. The
 * conversion only reads.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// An item without lots gets one lot of its stock quantity, in the product of the material's own unit.
void GeraLoteValidade(Session& s, const Variant& Item, const Variant& Material)
{
    // One lot of the item, whatever its product or quantity, is enough to leave the item
    // untouched.
    const auto lotes = s.Execute("SELECT COUNT(*) FROM TALVO_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM",
                                 {{"ITEM", Item}});
    if (Numero(lotes.rows.at(0).at(0)) > 0)
        return;
    // MIN settles on the lowest product number when several share the material's unit, and as an
    // aggregate it returns one row even without a match, so at(0) holds and the result is null
    // instead.
    const auto produto = s.Execute(
        "SELECT MIN(P.SEQUENCIAL_PRODUTO) FROM TALVO_VEN.PRODUTO P "
        "JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
        "WHERE P.CODIGO_MATERIAL = :MATERIAL AND P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA",
        {{"MATERIAL", Material}});
    const Variant sequencial = produto.rows.at(0).at(0);
    // Without a product in the material's own unit there is nothing to tie the lot to, so the call
    // ends quietly with no lot and no error.
    if (sequencial.IsNull())
        return;
    // The quantity is read from the item within the insert itself: a null one becomes 0, and an
    // item that does not exist inserts no row.
    s.Execute("INSERT INTO TALVO_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, "
              "QUANTIDADE) SELECT TALVO_MAT.SQ_LOTE_VALIDADE.NEXTVAL, I.SEQUENCIAL_ITEM_ENTRADA, :PRODUTO, "
              "NVL(I.QUANTIDADE_UND, 0) FROM TALVO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM",
              {{"PRODUTO", sequencial}, {"ITEM", Item}});
}

}

void RegisterTalvoMatPkgLoteValidade(Session& session)
{
    auto& routines = session.Routines();
    // TALVO_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE(item, material): the item's first lot, when it has none.
    routines.Register(Routine{"TALVO_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE", false, {ParamMode::In, ParamMode::In},
                              2, [](Session& s, std::vector<Variant>& a) {
                                  GeraLoteValidade(s, a[0], a[1]);
                                  return Variant();
                              }});
    // TALVO_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(produto, quantidade): the quantity in the
    // material's unit, a product's unit holding its box quantity (1 when it has none).
    routines.Register(Routine{"TALVO_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA", true,
                              {ParamMode::In, ParamMode::In}, 2, [](Session& s, std::vector<Variant>& a) {
                                  // The outer NVL covers an unknown product, for which MAX is
                                  // null, so its quantity comes back unchanged. A quantity of 3
                                  // with a box of 12 gives 36.
                                  const auto r = s.Execute(
                                      "SELECT NVL(MAX(NVL(QUANTIDADE_CAIXA, 1)), 1) FROM TALVO_VEN.PRODUTO "
                                      "WHERE SEQUENCIAL_PRODUTO = :PRODUTO",
                                      {{"PRODUTO", a[0]}});
                                  return Variant(Numero(a[1]) * Numero(r.rows.at(0).at(0)));
                              }});
}

}
