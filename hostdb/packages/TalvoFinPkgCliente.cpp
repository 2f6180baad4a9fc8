#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The engine's amount as it comes, so that the figures stay decimal; 0 for none.
Variant Numero(Session& s, const std::string& sql, const Variant& cliente)
{
    const auto linhas = s.Execute(sql, {{"CLIENTE", cliente}});
    return linhas.rows.empty() || linhas.rows[0][0].IsNull() ? Variant(0) : linhas.rows[0][0];
}

Variant LimiteCredito(Session& s, const Variant& cliente)
{
    return Numero(s, "SELECT NVL(LIMITE_CREDITO, 0) FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE", cliente);
}

// What the customer still owes on his receivable titles: the open value of every title not settled.
Variant ValorDebito(Session& s, const Variant& cliente)
{
    return Numero(s,
                  "SELECT NVL(SUM(TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)), 0) "
                  "  FROM TALVO_FIN.TITULO_RECEBER T "
                  " WHERE T.CODIGO_CLIENTE = :CLIENTE AND T.DATA_BAIXA IS NULL",
                  cliente);
}

// Ordered value of the customer's orders not yet billed nor cancelled (their state as the billing and the
// cancellation write it), from the quantity and unit price
// the order window writes, leaving out cancelled items; only the given company's orders when one is given,
// and never the given order (0 for none).
Variant PedidosPendentes(Session& s, const Variant& cliente, const Variant& empresa, const Variant& pedido)
{
    const auto linhas =
        s.Execute("SELECT NVL(SUM(NVL(I.QUANTIDADE, 0) * NVL(I.VALOR_UNITARIO, 0)), 0) "
                  "  FROM TALVO_VEN.PEDIDO P JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                  " WHERE P.CODIGO_CLIENTE = :CLIENTE AND P.SITUACAO NOT IN ('C', 'F') "
                  "   AND NVL(I.ROTULO, ' ') <> 'CANCELADO' "
                  "   AND (NVL(:EMPRESA, 0) = 0 OR P.CODIGO_EMPRESA = :EMPRESA) "
                  "   AND P.SEQUENCIAL_PEDIDO <> NVL(:PEDIDO, 0)",
                  {{"CLIENTE", cliente}, {"EMPRESA", empresa}, {"PEDIDO", pedido}});
    return linhas.rows[0][0];
}

}

// TALVO_FIN.PKG_CLIENTE (credit limit, financial debit, pending orders and the shown name of a customer) and
// TALVO_VEN.ATUALIZA_HIST_CREDITO_CLIENTE, which replicates those figures into the history.
void RegisterTalvoFinPkgCliente(Session& session)
{
    session.Routines().Register(Routine{"TALVO_FIN.PKG_CLIENTE.LIMITE_CREDITO", true, {ParamMode::In}, 1,
                                        [](Session& s, std::vector<Variant>& args) {
                                            return LimiteCredito(s, args[0]);
                                        }});
    session.Routines().Register(Routine{"TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO", true, {ParamMode::In}, 1,
                                        [](Session& s, std::vector<Variant>& args) {
                                            return ValorDebito(s, args[0]);
                                        }});
    // (customer, company, order to leave out), 0 for every company and no order.
    session.Routines().Register(Routine{"TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", true,
                                        {ParamMode::In, ParamMode::In, ParamMode::In}, 1,
                                        [](Session& s, std::vector<Variant>& args) {
                                            return PedidosPendentes(s, args[0], args[1], args[2]);
                                        }});
    // (P_CODIGO_CLIENTE, P_ATUALIZOU in/out, P_EMPRESA_LOCAL): one history row of today's figures; P_ATUALIZOU := 1.
    session.Routines().Register(Routine{
        "TALVO_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", false, {ParamMode::In, ParamMode::InOut, ParamMode::In}, 3,
        [](Session& s, std::vector<Variant>& args) {
            const Variant credito = LimiteCredito(s, args[0]);
            const Variant debito = ValorDebito(s, args[0]);
            const Variant pendentes = PedidosPendentes(s, args[0], Variant(0), Variant(0));
            s.Execute("INSERT INTO TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, "
                      "  CODIGO_EMPRESA, DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_FINANCEIRO, "
                      "  VALOR_DEBITO_PEDIDOS_PENDENTES, VALOR_DEBITO_TOTAL, VALOR_DISPONIVEL, OBSERVACAO_ATUALIZACAO, "
                      "  SITUACAO_ATUALIZACAO) "
                      "VALUES (TALVO_VEN.SQ_HISTORICO_LIMITE_CREDITO_RPL.NEXTVAL, :CLIENTE, :EMPRESA, SYSDATE, :CREDITO, "
                      "  :DEBITO, :PENDENTES, :DEBITO + :PENDENTES, :CREDITO - :DEBITO - :PENDENTES, 'LIMITE ATUALIZADO', 1)",
                      {{"CLIENTE", args[0]},
                       {"EMPRESA", args[2]},
                       {"CREDITO", credito},
                       {"DEBITO", debito},
                       {"PENDENTES", pendentes}});
            args[1] = Variant(1);
            return Variant::Null();
        }});
    // (cliente, empresa): the company name when the company's TIPO_NOME_CLIENTE is 'R', else the trade
    // name (the company name when it has none); Null for no customer.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", true, {ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto result = s.Execute(
                "SELECT DECODE((SELECT MAX(TIPO_NOME_CLIENTE) FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA), "
                "              'R', C.RAZAO_SOCIAL, NVL(C.NOME_FANTASIA, C.RAZAO_SOCIAL)) "
                "  FROM TALVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE",
                {{"CLIENTE", args[0]}, {"EMPRESA", args[1]}});
            return result.rows.empty() ? Variant::Null() : result.rows[0][0];
        }});
}

}
