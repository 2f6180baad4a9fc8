/*
 * Checks a purchase invoice against its items and purchase orders, and writes the text of its
 * items into its payables. The validation confirms that the invoice exists, clears the divergences
 * that are not resolved, and then lets two INSERT ... SELECT statements add a row only where their
 * condition holds. The payables routine is independent of it: it joins the item details in memory
 * and stores them with one update. Both work through the tables alone and keep no state between
 * calls.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The invoice's open divergences anew; resolved ones stay as the console left them.
void ValidarNota(Session& s, const Variant& nota)
{
    // COUNT returns one row even when nothing matches, so rows[0][0] exists. An unknown or null
    // invoice counts 0 and throws here, before any divergence is deleted.
    if (s.Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N", {{"N", nota}})
            .rows[0][0]
            .AsFloat() == 0)
        throw platform::db::OracleError(20001, "Nota de entrada não encontrada.");
    // Must run before the inserts, which skip a kind that still has a row: an open 'NI' left in
    // place would keep its old amounts. What remains is 'R', so a resolved kind is not raised
    // again. Totals are compared at two decimals: 100.004 against 100.00 adds nothing, while
    // 100.01 against 100.00 adds an 'NI' row holding both amounts as text. An invoice without
    // items compares with 0 and gets no 'NO' row.
    s.Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND NVL(SITUACAO, 'P') <> 'R'",
              {{"N", nota}});
    // Obligatory: the products' total differs from the sum of the items.
    s.Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, "
              "       TIPO, SITUACAO, TIPO_DIVERGENCIA, DESCRICAO, VALOR_A, VALOR_B) "
              "SELECT TALVO_MAT.SQ_NOTA_ENTRADA_DIVERGENCIA.NEXTVAL, N.SEQUENCIAL_NOTA_ENTRADA, 'O', 'P', 'NI', "
              "       'Total dos produtos da nota diferente da soma dos itens', "
              "       TO_CHAR(NVL(N.TOTAL_PRODUTOS, 0), 'FM999999999990.00'), TO_CHAR(I.TOTAL, 'FM999999999990.00') "
              "  FROM TALVO_MAT.NOTA_ENTRADA N, "
              "       (SELECT NVL(SUM(VALOR_TOTAL), 0) TOTAL FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N) I "
              " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N "
              "   AND ROUND(NVL(N.TOTAL_PRODUTOS, 0), 2) <> ROUND(I.TOTAL, 2) "
              "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA D "
              "                    WHERE D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND D.TIPO_DIVERGENCIA = 'NI')",
              {{"N", nota}});
    // Warning: an invoice with items and no delivered purchase order.
    s.Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, "
              "       TIPO, SITUACAO, TIPO_DIVERGENCIA, DESCRICAO, VALOR_A, VALOR_B) "
              "SELECT TALVO_MAT.SQ_NOTA_ENTRADA_DIVERGENCIA.NEXTVAL, N.SEQUENCIAL_NOTA_ENTRADA, 'A', 'P', 'NO', "
              "       'Nota Entrada x Ordem Compra: nota sem ordem de compra', TO_CHAR(N.NOTA_ENTRADA), NULL "
              "  FROM TALVO_MAT.NOTA_ENTRADA N "
              " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N "
              "   AND EXISTS (SELECT 1 FROM TALVO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) "
              "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE O "
              "                    WHERE O.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) "
              "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA D "
              "                    WHERE D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND D.TIPO_DIVERGENCIA = 'NO')",
              {{"N", nota}});
}

}

// The purchase invoice's validation into its divergence rows, and the notes of its payables.
void RegisterTalvoMatValidarNotaDivergencias(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           ValidarNota(s, args[0]);
                           return Variant::Null();
                       }});
    // CONCATENA_ITENS_OBS_TITULO(nota): the invoice's payables note its items' details.
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           std::string obs;
                           // Items are read in key order, so the text comes out the same on each
                           // run; details "A", null and "B" give "A, B".
                           for (const auto& linha :
                                s.Execute("SELECT DETALHES FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                          "   AND DETALHES IS NOT NULL ORDER BY SEQUENCIAL_ITEM_ENTRADA",
                                          {{"N", args[0]}})
                                    .rows)
                               obs += (obs.empty() ? "" : ", ") + linha[0].AsString();
                           // The note is replaced, not extended, so running it again does not
                           // repeat the details. Each payable of the invoice gets the same text,
                           // cut to its first 4000 characters.
                           s.Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET OBSERVACAO = SUBSTR(:O, 1, 4000) "
                                     " WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                                     {{"O", Variant(obs)}, {"N", args[0]}});
                           return Variant::Null();
                       }});
}

}
