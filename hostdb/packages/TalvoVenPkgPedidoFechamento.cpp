/*
 * Registers the routines that check an order before closing, split a store-network order into
 * child orders, undo that split, list instalment due dates and record a payment-link notice. The
 * split reads the distinct stores from the distribution rows, creates one child per store and then
 * cancels the parent. Children point back to the parent through SEQUENCIAL_PEDIDO_ORIGEM, and the
 * undo routine relies on that column to find them.
 */
#include "hostdb/HostDb.h"

#include <set>
#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// Number of CODIGO_CLIENTE_n columns that the generated SQL names, counted from 1. The table must
// have a column for each, or both the store list and the item query fail.
constexpr int kLojasDistribuicao = 50;

// Why the order may not be closed, or empty: a missing order, party, condition or item, or an
// item without a price.
std::string MotivoNaoValidar(Session& s, const Variant& pedido)
{
    // The checks run in a fixed order and the first failure is the one reported, so an order
    // lacking both client and representative is refused for the client. The column positions below
    // follow this select list.
    const auto cabecalho = s.Execute("SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CONDICAO_PAGAMENTO, "
                                     "       SITUACAO "
                                     "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                     {{"PEDIDO", pedido}});
    if (cabecalho.rows.empty())
        return "Pedido " + pedido.AsString() + " não encontrado.";
    const auto& p = cabecalho.rows[0];
    if (p[0].IsNull())
        return "Pedido sem cliente informado.";
    if (p[1].IsNull())
        return "Pedido sem representante informado.";
    if (p[2].IsNull())
        return "Pedido sem condição de pagamento informada.";
    if (!p[3].IsNull() && p[3].AsString() == "C")
        return "Pedido cancelado não pode ser fechado.";
    // One pass gives the item count, the number of items without a positive price and the lowest
    // product key among those. NVL on ROTULO matters: comparing a null label with 'CANCELADO' is
    // not true in SQL, so unlabelled items would otherwise drop out.
    const auto itens = s.Execute("SELECT COUNT(*), "
                                 "       SUM(CASE WHEN NVL(VALOR_UNITARIO, 0) <= 0 THEN 1 ELSE 0 END), "
                                 "       MIN(CASE WHEN NVL(VALOR_UNITARIO, 0) <= 0 THEN SEQUENCIAL_PRODUTO END) "
                                 "  FROM TALVO_VEN.ITEM_PEDIDO "
                                 " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND NVL(ROTULO, ' ') <> 'CANCELADO'",
                                 {{"PEDIDO", pedido}});
    // An aggregate without GROUP BY returns one row even when no item matches, so the first row
    // can be read directly.
    const auto& i = itens.rows[0];
    if (i[0].AsInteger() == 0)
        return "Pedido sem itens.";
    // With prices 10, 0 and null the count here is 2, and the message names the lower of the two
    // products' keys.
    if (!i[1].IsNull() && i[1].AsInteger() > 0)
        return "O produto " + i[2].AsString() + " está sem valor unitário.";
    return {};
}

// The stores named in the distribution rows of a store-network order, in slot order.
std::vector<Variant> LojasDistribuicao(Session& s, const Variant& pedido)
{
    // Builds "D.CODIGO_CLIENTE_1, D.CODIGO_CLIENTE_2" and so on up to the last slot.
    std::string colunas;
    for (int i = 1; i <= kLojasDistribuicao; ++i)
        colunas += (i > 1 ? ", D.CODIGO_CLIENTE_" : "D.CODIGO_CLIENTE_") + std::to_string(i);
    const auto linhas = s.Execute("SELECT " + colunas + " FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE D "
                                  "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO "
                                  " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO ORDER BY D.ID_PEDIDO_DISTRIBUICAO_REDE",
                                  {{"PEDIDO", pedido}});
    std::vector<Variant> lojas;
    // The set drops repeats while the vector keeps the order of first appearance: rows (10, null,
    // 20) and (20, 30) give 10, 20, 30. Without it a store named for two items would get two child
    // orders.
    std::set<long long> vistas;
    for (const auto& linha : linhas.rows)
        for (const auto& loja : linha)
            if (!loja.IsNull() && vistas.insert(loja.AsInteger()).second)
                lojas.push_back(loja);
    return lojas;
}

// One child order for a store: the parent's header and the items whose distribution row names it.
void GeraPedidoLoja(Session& s, const Variant& pai, const Variant& loja)
{
    // The key is drawn first because the header and each copied item need the same value.
    const Variant filho = s.Execute("SELECT TALVO_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL").rows[0][0];
    // The child uses its own key as its number and takes the store as its client. It starts in
    // situation 'A' with FECHADO 1, and DISTRIBUICAO_REDE 0 keeps it from being split again by the
    // distribution routine.
    s.Execute("INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SEQUENCIAL_PEDIDO_ORIGEM, DATA_EMISSAO, "
              "       DATA_ENTREGA, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, "
              "       SEQUENCIAL_CATEGORIA_PEDIDO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONDICAO_PAGAMENTO, "
              "       SEQUENCIAL_TABELA_PRECO, CODIGO_MODALIDADE_FRETE, SITUACAO, FECHADO, DISTRIBUICAO_REDE) "
              "SELECT :FILHO, :FILHO, SEQUENCIAL_PEDIDO, DATA_EMISSAO, DATA_ENTREGA, CODIGO_EMPRESA, :LOJA, "
              "       CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_CATEGORIA_PEDIDO, ID_ESPECIE_COBRANCA, "
              "       SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_TABELA_PRECO, CODIGO_MODALIDADE_FRETE, 'A', 1, 0 "
              "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PAI",
              {{"FILHO", filho}, {"LOJA", loja}, {"PAI", pai}});
    std::string nomeia;
    // Builds one equality per slot, joined by OR, all against the same :LOJA bind. The query below
    // must keep the parentheses around it: AND binds tighter than OR, so without them items of
    // other orders would match.
    for (int i = 1; i <= kLojasDistribuicao; ++i)
        nomeia += (i > 1 ? " OR D.CODIGO_CLIENTE_" : "D.CODIGO_CLIENTE_") + std::to_string(i) + " = :LOJA";
    // DISTINCT keeps an item from being copied twice when several of its distribution rows name
    // the store.
    const auto itens = s.Execute("SELECT DISTINCT I.SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO I "
                                 "  JOIN TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE D "
                                 "    ON D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO "
                                 " WHERE I.SEQUENCIAL_PEDIDO = :PAI AND (" + nomeia + ")",
                                 {{"PAI", pai}, {"LOJA", loja}});
    // Each copy gets its own key from the sequence and starts with EXPEDIDO 0, whatever the
    // parent's item holds.
    for (const auto& item : itens.rows)
        s.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                  "       QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, MODO_EMBARQUE, EXPEDIDO) "
                  "SELECT TALVO_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :FILHO, SEQUENCIAL_PRODUTO, QUANTIDADE, TIPO_UNIDADE_MEDIDA, "
                  "       VALOR_UNITARIO, MODO_EMBARQUE, 0 "
                  "  FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                  {{"FILHO", filho}, {"ITEM", item[0]}});
}

}

// TALVO_VEN.PKG_PEDIDO: validating, closing and distributing a sales order.
void RegisterTalvoVenPkgPedidoFechamento(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", true, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           // Null tells the caller that the order may be closed; any text is the
                           // reason it may not.
                           const std::string motivo = MotivoNaoValidar(s, args[0]);
                           return motivo.empty() ? Variant::Null() : Variant(motivo);
                       }});
    // A store-network order is split into one order per store; the parent is left cancelled.
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           const auto rede = s.Execute("SELECT NVL(DISTRIBUICAO_REDE, 0) FROM TALVO_VEN.PEDIDO "
                                                       " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                                       {{"PEDIDO", args[0]}});
                           // A missing order, or one not marked for distribution, ends here
                           // without an error and without any change.
                           if (rede.rows.empty() || rede.rows[0][0].AsInteger() != 1)
                               return Variant::Null();
                           const auto lojas = LojasDistribuicao(s, args[0]);
                           for (const auto& loja : lojas)
                               GeraPedidoLoja(s, args[0], loja);
                           // The parent is cancelled only once its children exist. If no
                           // distribution row names a store, it keeps its situation instead of
                           // vanishing without a replacement.
                           if (!lojas.empty())
                               s.Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE "
                                         " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                         {{"PEDIDO", args[0]}});
                           return Variant::Null();
                       }});
    // (delivery date, condition, company): the due dates the condition's instalments give.
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS", true, {ParamMode::In, ParamMode::In, ParamMode::In}, 2,
                       [](Session& s, std::vector<Variant>& args) {
                           if (args[0].IsNull())
                               return Variant::Null();
                           // DIAS is added to the delivery date as whole days, and the rows come
                           // in instalment order. Delivery on 10/03/2025 with instalments of 30
                           // and 60 days gives "09/04/2025 - 09/05/2025". The company argument
                           // plays no part in the result.
                           const auto parcelas = s.Execute("SELECT TO_CHAR(:DATA + DIAS, 'DD/MM/YYYY') "
                                                           "  FROM TALVO_VEN.PARCELA_CONDICAO "
                                                           " WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO "
                                                           " ORDER BY PARCELA",
                                                           {{"DATA", args[0]}, {"CONDICAO", args[1]}});
                           std::string datas;
                           for (const auto& p : parcelas.rows)
                               datas += (datas.empty() ? "" : " - ") + p[0].AsString();
                           // A condition without instalments gives null, the same answer as a
                           // missing delivery date.
                           return datas.empty() ? Variant::Null() : Variant(datas);
                       }});
    // The customer's notice of a new payment link.
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           // The link is copied from the order as it stands now, so it has to be
                           // stored there before this call. An order that does not exist adds no
                           // notice and raises no error.
                           s.Execute("INSERT INTO TALVO_VEN.NOTIFICACAO_LINK_PGTO (SEQUENCIAL_PEDIDO, DATA, URL_LINK) "
                                     "SELECT SEQUENCIAL_PEDIDO, SYSDATE, URL_LINK FROM TALVO_VEN.PEDIDO "
                                     " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                     {{"PEDIDO", args[0]}});
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           // Items go first because they are found through the child orders; once
                           // those rows were deleted, the subquery would match nothing and the
                           // items would stay behind.
                           s.Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
                                     " (SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO "
                                     "   WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO)",
                                     {{"PEDIDO", args[0]}});
                           s.Execute("DELETE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO",
                                     {{"PEDIDO", args[0]}});
                           return Variant::Null();
                       }});
}

}
