/*
 * Registers two procedures that together store a customer's return. The first writes the return's
 * header row and hands back its new id; the second takes that id and runs per returned product,
 * writing a detail row and updating the order's items. Both draw their keys from sequences through
 * one helper, work on the session given at call time and issue no commit of their own.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// A sequence name cannot be a bind variable, so it is joined into the SQL text; the callers here
// pass fixed literals.
double Proxima(Session& s, const char* Sequencia)
{
    return s.Execute(std::string("SELECT ") + Sequencia + ".NEXTVAL FROM DUAL").rows.at(0).at(0).AsFloat();
}

}

// TALVO_VEN.PKG_DEVOLUCAO_PEDIDO: a customer's return of an order.
// INCLUI_DEVOLUCAO(order, invoice, reason, offset order, type, id out) records the return;
// ATUALIZA_PEDIDO(return, order, reason, product, type, discount, quantity, offset order) records
// one returned product and adds its quantity, discount, reason and type to the order's items of
// that product.
void RegisterTalvoVenPkgDevolucaoPedido(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO", false,
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::Out}, 5,
        [](Session& s, std::vector<Variant>& args) {
            // Tested before the sequence is read, so a refused call uses up no number and writes
            // no row.
            if (args[0].IsNull())
                throw platform::db::OracleError(20001, "Pedido devolvido não informado.");
            const double id = Proxima(s, "TALVO_VEN.SQ_DEVOLUCAO_PEDIDO");
            s.Execute("INSERT INTO TALVO_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA, "
                      "  CODIGO_MOTIVO_DEVOLUCAO, SEQUENCIAL_PEDIDO_ABATIMENTO, TIPO_DEVOLUCAO, DATA_DEVOLUCAO, USUARIO) "
                      "VALUES (:ID, :PEDIDO, :NOTA, :MOTIVO, :ABATIMENTO, :TIPO, SYSDATE, USER)",
                      {{"ID", Variant(id)}, {"PEDIDO", args[0]}, {"NOTA", args[1]}, {"MOTIVO", args[2]},
                       {"ABATIMENTO", args[3]}, {"TIPO", args[4]}});
            // The sixth argument is the Out parameter, so the id leaves through it and the return
            // value stays Null.
            args[5] = Variant(id);
            return Variant::Null();
        }});
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO", false,
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In,
         ParamMode::In},
        7, [](Session& s, std::vector<Variant>& args) {
            // The item's product is the key the order window writes (SEQUENCIAL_PRODUTO).
            const auto itens = s.Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO I "
                                         " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND I.SEQUENCIAL_PRODUTO = :PRODUTO",
                                         {{"PEDIDO", args[1]}, {"PRODUTO", args[3]}});
            // COUNT(*) yields a row even when nothing matches, so at(0) holds. A null order or
            // product also counts 0 and is refused here, before anything is written.
            if (itens.rows.at(0).at(0).AsInteger() == 0)
                throw platform::db::OracleError(20002, "Produto devolvido não pertence ao pedido.");
            // The reason and type are not kept in this row; they go to the order's item below.
            s.Execute("INSERT INTO TALVO_VEN.DEVOLUCAO_PEDIDO_ITEM (ID_DEVOLUCAO_PEDIDO_ITEM, ID_DEVOLUCAO_PEDIDO, "
                      "  SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO, SEQUENCIAL_PEDIDO_ABATIMENTO) "
                      "VALUES (:ID, :DEVOLUCAO, :PRODUTO, :QUANTIDADE, :DESCONTO, :ABATIMENTO)",
                      {{"ID", Variant(Proxima(s, "TALVO_VEN.SQ_DEVOLUCAO_PEDIDO_ITEM"))}, {"DEVOLUCAO", args[0]},
                       {"PRODUTO", args[3]}, {"QUANTIDADE", args[6]}, {"DESCONTO", args[5]}, {"ABATIMENTO", args[7]}});
            // The quantity accumulates while discount, reason and type are overwritten: returns of
            // 2 and then 3 leave 5 returned, with the second call's discount. NVL on both sides
            // keeps a null from wiping out the sum.
            s.Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_DEVOLVIDA = NVL(QUANTIDADE_DEVOLVIDA, 0) + NVL(:QUANTIDADE, 0), "
                      "       DESCONTO_DEVOLUCAO = :DESCONTO, CODIGO_MOTIVO_DEVOLUCAO = :MOTIVO, TIPO_DEVOLUCAO = :TIPO "
                      " WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
                      "   AND SEQUENCIAL_PRODUTO = :PRODUTO",
                      {{"QUANTIDADE", args[6]}, {"DESCONTO", args[5]}, {"MOTIVO", args[2]}, {"TIPO", args[4]},
                       {"PEDIDO", args[1]}, {"PRODUTO", args[3]}});
            return Variant::Null();
        }});
}

}
