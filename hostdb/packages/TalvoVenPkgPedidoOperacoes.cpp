/*
 * Registers the routines that cancel an order, move it to another company, shift its place in a
 * manifest and weigh its items. A move is a copy followed by a cancellation of the source, through
 * the same helper that plain cancelling uses. The two loading-order routines share one helper and
 * differ only in the sign of the step. The weight is computed in a single query and changes
 * nothing.
 */
#include "hostdb/HostDb.h"

#include <stdexcept>
#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The order's copy in the destination company: the same number, the origin and the source's
// situation kept; its items copied with it.
void CopiaPedido(Session& s, const Variant& Origem, const Variant& Destino)
{
    // Selecting every column lets the loop below carry the whole header over, so a column added to
    // the table is copied without a change here.
    const auto fonte = s.Execute("SELECT * FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO", {{"PEDIDO", Origem}});
    if (fonte.rows.empty())
        throw std::runtime_error("ORA-20001: Pedido " + Origem.AsString() + " não encontrado.");
    const Variant copia = s.Execute("SELECT TALVO_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL").rows.at(0).at(0);
    platform::db::engine::Binds valores;
    std::string colunas, binds;
    // Columns not named in the chain keep the source's value, among them the order number and
    // SITUACAO. The comparisons expect column names in upper case.
    for (std::size_t i = 0; i < fonte.columns.size(); ++i) {
        const std::string& nome = fonte.columns[i].name;
        Variant valor = fonte.rows[0][i];
        // The copy needs its own key, and the manifest is cleared because the copy does not take
        // the source's place in it. The two MOVIDO columns record the source's company and
        // situation, read from the fetched row and not from the values already replaced.
        if (nome == "SEQUENCIAL_PEDIDO")
            valor = copia;
        else if (nome == "CODIGO_EMPRESA")
            valor = Destino;
        else if (nome == "CODIGO_EMPRESA_MOVIDO")
            valor = fonte.Value(0, "CODIGO_EMPRESA");
        else if (nome == "SITUACAO_MOVIDO")
            valor = fonte.Value(0, "SITUACAO");
        else if (nome == "SEQUENCIAL_ROMANEIO")
            valor = Variant::Null();
        colunas += (i ? ", " : "") + nome;
        // Column i is matched by bind Ci, so three columns give ":C0, :C1, :C2". Names,
        // placeholders and values must be appended together in each pass or they fall out of step.
        binds += (i ? ", :C" : ":C") + std::to_string(i);
        valores.push_back({"C" + std::to_string(i), valor});
    }
    s.Execute("INSERT INTO TALVO_VEN.PEDIDO (" + colunas + ") VALUES (" + binds + ")", valores);
    // Unlike the header, the items are copied by an explicit column list; a column left out of it
    // does not reach the copy. EXPEDIDO restarts at 0.
    s.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
              "       QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, MODO_EMBARQUE, EXPEDIDO) "
              "SELECT TALVO_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :COPIA, SEQUENCIAL_PRODUTO, QUANTIDADE, TIPO_UNIDADE_MEDIDA, "
              "       VALOR_UNITARIO, MODO_EMBARQUE, 0 "
              "  FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
              {{"COPIA", copia}, {"PEDIDO", Origem}});
}

// Records the cancellation with the date and reason given and the database user of the session. A
// key that matches no order updates nothing and raises no error.
void Cancela(Session& s, const Variant& Pedido, const Variant& Data, const Variant& Motivo)
{
    s.Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = :DATA, "
              "       SEQUENCIAL_MOTIVO_CANCELAMENTO = :MOTIVO, USUARIO_CANCELAMENTO = USER "
              " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
              {{"PEDIDO", Pedido}, {"DATA", Data}, {"MOTIVO", Motivo}});
}

// The order one place earlier (Passo -1) or later (+1) in its manifest's loading order,
// changing places with the order that held that place.
void MoveOrdem(Session& s, const Variant& Romaneio, const Variant& Pedido, int Passo)
{
    // The manifest is part of the filter, so an order that is not in it is left alone. A null
    // place counts as 0, meaning not yet placed.
    const auto atual = s.Execute("SELECT NVL(ORDEM_CARREGAMENTO, 0) FROM TALVO_VEN.PEDIDO "
                                 " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ROMANEIO = :ROMANEIO",
                                 {{"PEDIDO", Pedido}, {"ROMANEIO", Romaneio}});
    if (atual.rows.empty())
        return;
    const double ordem = atual.rows[0][0].AsFloat();
    const double destino = ordem + Passo;
    // Places start at 1: the first order cannot move earlier, while an unplaced order moved later
    // aims at place 1.
    if (destino < 1)
        return;
    const auto vizinho = s.Execute("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO "
                                   " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND ORDEM_CARREGAMENTO = :DESTINO "
                                   "   AND SEQUENCIAL_PEDIDO <> :PEDIDO",
                                   {{"ROMANEIO", Romaneio}, {"DESTINO", Variant(destino)}, {"PEDIDO", Pedido}});
    // Moving later stops when nobody holds the next place, as for the last order. Moving earlier
    // may fill a gap: from place 4 with place 3 free, the order simply becomes 3.
    if (vizinho.rows.empty() && Passo > 0)
        return;
    // With orders at 2 and 3, moving the first later gives its neighbour 2 here and the order
    // itself 3 below. The neighbour was looked up before either update, so the swap does not
    // confuse the two.
    for (const auto& linha : vizinho.rows)
        s.Execute("UPDATE TALVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                  {{"ORDEM", Variant(ordem)}, {"PEDIDO", linha[0]}});
    s.Execute("UPDATE TALVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
              {{"ORDEM", Variant(destino)}, {"PEDIDO", Pedido}});
}

}

// TALVO_VEN.PKG_PEDIDO: cancelling an order, moving it to another company and its place in a
// manifest; the weight of an order's items.
void RegisterTalvoVenPkgPedidoOperacoes(Session& session)
{
    auto& r = session.Routines();
    // (order, date, reason)
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.CANCELAR", false, std::vector<ParamMode>(3, ParamMode::In), 3,
                       [](Session& s, std::vector<Variant>& args) {
                           Cancela(s, args[0], args[1], args[2]);
                           return Variant::Null();
                       }});
    // (order, destination company): the source cancelled, its copy in the destination.
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA", false, std::vector<ParamMode>(2, ParamMode::In), 2,
                       [](Session& s, std::vector<Variant>& args) {
                           // Checked before anything is written, so a call without a destination
                           // leaves the source order untouched.
                           if (args[1].IsNull())
                               throw std::runtime_error("ORA-20001: Empresa destino não informada.");
                           // The copy has to come before the cancellation: it takes its situation
                           // from the source row, which would already read 'C' the other way
                           // round.
                           CopiaPedido(s, args[0], args[1]);
                           // The cancellation date comes from the database clock, and the reason
                           // is fixed at key 1.
                           Cancela(s, args[0], s.Execute("SELECT SYSDATE FROM DUAL").rows.at(0).at(0), Variant(1));
                           return Variant::Null();
                       }});
    // (manifest, order)
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO", false, std::vector<ParamMode>(2, ParamMode::In), 2,
                       [](Session& s, std::vector<Variant>& args) {
                           MoveOrdem(s, args[0], args[1], -1);
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO", false, std::vector<ParamMode>(2, ParamMode::In), 2,
                       [](Session& s, std::vector<Variant>& args) {
                           MoveOrdem(s, args[0], args[1], 1);
                           return Variant::Null();
                       }});
    // The order's weight in kilograms: weighed quantities, else the quantity of a weight item, else
    // the units by the product's gross weight.
    r.Register(Routine{"TALVO_VEN.CALCULA_PESO_ITENS_PEDIDO", true, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           // Each item takes the first case that fits. A weighed quantity of 12.5,
                           // a 'P' item of 8 and 3 units at 2.4 gross give 12.5 + 8 + 7.2 = 27.7.
                           // The left join keeps items whose product row is missing; by units they
                           // add zero. The outer NVL turns an order without items into 0, and the
                           // aggregate yields one row, so reading the first cell holds.
                           return s.Execute("SELECT NVL(SUM(CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO "
                                            "                    WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE "
                                            "                    ELSE I.QUANTIDADE * NVL(PR.PESO_BRUTO, 0) END), 0) "
                                            "  FROM TALVO_VEN.ITEM_PEDIDO I "
                                            "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                            " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO",
                                            {{"PEDIDO", args[0]}})
                               .rows.at(0)
                               .at(0);
                       }});
}

}
