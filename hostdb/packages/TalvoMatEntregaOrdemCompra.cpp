/*
 * Keeps the received quantities of purchase order items, and the box counts of transfer orders, in
 * line with the invoices that brought them. AtualizaOrdemCompra is reached both by a direct call
 * of its routine and by the rule that runs after an invoice update. Totals are recomputed from the
 * invoice items instead of being added to, so repeating a call does not count a delivery twice.
 */
#include "hostdb/HostDb.h"

#include <vector>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

void AtualizaOrdemCompra(Session& s, const Variant& nota)
{
    // The outer EXISTS picks the items of the orders this invoice delivered, while the inner sum
    // also takes in the other invoices of those orders: 60 on an earlier one and 40 on this one
    // set 100. A material none of them brought is set to 0.
    s.Execute("UPDATE TALVO_MAT.ITEM_COMPRA IC SET QUANTIDADE_RECEBIDA = "
              "(SELECT NVL(SUM(IE.QUANTIDADE), 0) FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OE, "
              "TALVO_MAT.ITEM_ENTRADA IE WHERE OE.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA "
              "AND OE.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA "
              "AND IE.SEQUENCIAL_NOTA_ENTRADA = OE.SEQUENCIAL_NOTA_ENTRADA "
              "AND IE.CODIGO_MATERIAL = IC.CODIGO_MATERIAL) "
              "WHERE EXISTS (SELECT 1 FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE N "
              "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA "
              "AND N.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA)",
              {{"NOTA", nota}});
}

}

// TALVO_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA(invoice): the delivered quantity of every item of the
// orders the invoice delivered (QUANTIDADE_RECEBIDA), summed over all invoices that delivered those orders.
// TALVO_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(invoice): the boxes of the invoice's
// items on the transfer orders it brought.
void RegisterTalvoMatEntregaOrdemCompra(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) {
                           AtualizaOrdemCompra(s, a[0]);
                           return Variant::Null();
                       }});
    // The host's rule on TALVO_MAT.NOTA_ENTRADA: a closed invoice settles the orders it delivered.
    session.RegisterAfterUpdate("TALVO_MAT.NOTA_ENTRADA", [](Session& s, const Session::RowValues& nota) {
        // This tests the state, not a change of it, so later updates of a closed invoice recompute
        // too; a null SITUACAO counts as not closed.
        if (nota.at("SITUACAO").IsNull() || nota.at("SITUACAO").AsString() != "F")
            return;
        AtualizaOrdemCompra(s, nota.at("SEQUENCIAL_NOTA_ENTRADA"));
    });
    r.Register(Routine{"TALVO_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) {
                           // NVL makes an invoice without items write 0 instead of null.
                           s.Execute("UPDATE TALVO_PCP.ORDEM_TRANSFERENCIA SET QUANTIDADE_CAIXAS_NOTA = "
                                     "(SELECT NVL(SUM(I.QUANTIDADE_CAIXA), 0) FROM TALVO_MAT.ITEM_ENTRADA I "
                                     "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA) WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                                     {{"NOTA", a[0]}});
                           return Variant::Null();
                       }});
}

}
