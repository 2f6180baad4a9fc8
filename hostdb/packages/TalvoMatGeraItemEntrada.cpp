/*
 * Fills a purchase invoice with items taken from what its orders still have pending. One query
 * does the choosing, working out the quantity, price and warehouse of each candidate, and a loop
 * then inserts its rows unchanged. Pending quantities depend on QUANTIDADE_RECEBIDA, which is read
 * here but not written; AtualizaOrdemCompra recomputes it. Running the routine again on the same
 * invoice skips the order items already on it.
 */
#include "hostdb/HostDb.h"

#include <string>
#include <vector>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(invoice[, year, number]): one invoice item per approved item of
// the order (without an order: of each order delivered on the invoice) not yet fully received nor already on
// the invoice, for the quantity still pending at the order's unit value, into the warehouse of the item's
// purchase request, else the material's own, else its first active stock warehouse, else the company's first.
void RegisterTalvoMatGeraItemEntrada(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{
        "TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA", false, {ParamMode::In, ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            // A null :ANO switches to the orders delivered on the invoice; a year given without a
            // number matches nothing, with no fall back to those orders. An item of 100 with 60
            // received yields 40, and a null received quantity counts as 0. COALESCE takes the
            // first warehouse that is not null, and MIN over no rows is null, so each missing
            // source passes on to the next. The material's own warehouse is read without MIN,
            // which relies on one MATERIAL row per code.
            const auto itens = s.Execute(
                "SELECT IC.ID_ITEM_COMPRA, IC.CODIGO_MATERIAL, IC.QUANTIDADE - NVL(IC.QUANTIDADE_RECEBIDA, 0),"
                "       NVL(IC.VALOR_UNITARIO, 0), IC.CODIGO_UNIDADE_MEDIDA,"
                "       COALESCE((SELECT MIN(SC.CODIGO_ALMOXARIFADO) FROM TALVO_MAT.SOLICITACAO_COMPRA SC"
                "                  WHERE SC.ID_ITEM_COMPRA = IC.ID_ITEM_COMPRA),"
                "                (SELECT M.CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL M"
                "                  WHERE M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL),"
                "                (SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM TALVO_MAT.ESTOQUE E"
                "                  WHERE E.CODIGO_MATERIAL = IC.CODIGO_MATERIAL AND E.ATIVO = 1),"
                "                (SELECT MIN(A.CODIGO_ALMOXARIFADO) FROM TALVO_MAT.ALMOXARIFADO A, TALVO_MAT.NOTA_ENTRADA N"
                "                  WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND A.CODIGO_EMPRESA = N.CODIGO_EMPRESA))"
                "  FROM TALVO_MAT.ITEM_COMPRA IC"
                " WHERE IC.APROVADO = 1 AND NVL(IC.QUANTIDADE_RECEBIDA, 0) < IC.QUANTIDADE"
                "   AND ((:ANO IS NOT NULL AND IC.ANO_ORDEM_COMPRA = :ANO AND IC.NUMERO_ORDEM_COMPRA = :NUMERO)"
                "     OR (:ANO IS NULL AND EXISTS (SELECT 1 FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE"
                "                                   WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :NOTA"
                "                                     AND OCE.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA"
                "                                     AND OCE.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA)))"
                "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA"
                "                      AND I.ID_ITEM_COMPRA = IC.ID_ITEM_COMPRA)"
                " ORDER BY IC.ID_ITEM_COMPRA",
                {{"NOTA", a[0]}, {"ANO", a[1]}, {"NUMERO", a[2]}});
            // The pending quantity goes unchanged into the three quantity columns and the order's
            // unit into both unit columns, so no conversion happens here. Total and merchandise
            // value get the same rounded product: 7 at 1.234 is 8.638, stored as 8.64. SaldoItem
            // later reads that merchandise value, and finds the row by the warehouse chosen above.
            for (const auto& item : itens.rows)
                s.Execute("INSERT INTO TALVO_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
                          "  ID_ITEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_UND, QUANTIDADE_CONVERSAO,"
                          "  VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_TOTAL, VALOR_MERCADORIA, UNIDADE_ENTRADA,"
                          "  CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO)"
                          " VALUES (:NOTA, TALVO_MAT.SQ_ITEM_ENTRADA.NEXTVAL, :ITEM, :MATERIAL, :QUANTIDADE, :QUANTIDADE,"
                          "  :QUANTIDADE, :UNITARIO, :UNITARIO, ROUND(:QUANTIDADE * :UNITARIO, 2),"
                          "  ROUND(:QUANTIDADE * :UNITARIO, 2), :UNIDADE, :UNIDADE, :ALMOXARIFADO)",
                          {{"NOTA", a[0]},
                           {"ITEM", item[0]},
                           {"MATERIAL", item[1]},
                           {"QUANTIDADE", item[2]},
                           {"UNITARIO", item[3]},
                           {"UNIDADE", item[4]},
                           {"ALMOXARIFADO", item[5]}});
            return Variant::Null();
        }});
}

}
