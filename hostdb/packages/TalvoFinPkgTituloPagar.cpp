#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

Variant Primeiro(Session& s, const char* sql, const platform::db::engine::Binds& params)
{
    const auto linhas = s.Execute(sql, params).rows;
    return linhas.empty() ? Variant::Null() : linhas[0][0];
}

// What was paid of a title up to a day (every day when Null): its payments and invoice payments,
// less the reversals.
double Pago(Session& s, const Variant& titulo, const Variant& dia)
{
    return Numero(Primeiro(
        s,
        "SELECT NVL((SELECT SUM(VALOR_BRUTO) FROM TALVO_FIN.PAGAMENTO_TITULO P"
        "             WHERE P.SEQUENCIAL_TITULO_PAGAR = :T AND (:D IS NULL OR TRUNC(P.DATA) <= TRUNC(:D))), 0)"
        "     + NVL((SELECT SUM(VALOR_BRUTO) FROM TALVO_FIN.PAGAMENTO_FATURA P"
        "             WHERE P.SEQUENCIAL_TITULO_PAGAR = :T AND (:D IS NULL OR TRUNC(P.DATA) <= TRUNC(:D))), 0)"
        "     - NVL((SELECT SUM(E.VALOR_BRUTO) FROM TALVO_FIN.ESTORNO_PAGAMENTO_TITULO E"
        "              JOIN TALVO_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = E.ID_ESTORNO_PAGAMENTO"
        "             WHERE E.SEQUENCIAL_TITULO_PAGAR = :T AND (:D IS NULL OR TRUNC(EP.DATA) <= TRUNC(:D))), 0)"
        "  FROM DUAL",
        {{"T", titulo}, {"D", dia}}));
}

// The open part of a title on a day; a settled title has none.
double Aberto(Session& s, const Variant& titulo, const Variant& dia)
{
    const auto linhas = s.Execute("SELECT VALOR, DATA_BAIXA FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                                  {{"T", titulo}}).rows;
    if (linhas.empty() || !linhas[0][1].IsNull())
        return 0;
    const double aberto = Numero(linhas[0][0]) - Pago(s, titulo, dia);
    return aberto > 0 ? aberto : 0;
}

// The open part with what the title's terms add or take on that day: fine and daily interest
// after the original due date, the interest value and the slip fee, less the abatement and the
// discount up to its limit date.
double Atualizado(Session& s, const Variant& titulo, const Variant& dia)
{
    const double aberto = Aberto(s, titulo, dia);
    if (aberto <= 0)
        return 0;
    return aberto + Numero(Primeiro(
                        s,
                        "SELECT NVL(CASE WHEN TRUNC(:D) > T.DATA_VENCIMENTO_ORIGINAL"
                        "            THEN NVL(T.MULTA, 0) + (TRUNC(:D) - T.DATA_VENCIMENTO_ORIGINAL) * NVL(T.MORA_DIARIA, 0)"
                        "            ELSE 0 END, 0)"
                        "     + NVL(T.VALOR_JUROS, 0) + NVL(T.TAXA_BOLETO, 0) - NVL(T.ABATIMENTO, 0)"
                        "     - CASE WHEN T.DATA_DESCONTO >= TRUNC(:D) AND NVL(T.DESCONTO, 0) > 0"
                        "            THEN CASE WHEN T.TIPO_DESCONTO = 'P' THEN T.DESCONTO / 100 * T.VALOR ELSE T.DESCONTO END"
                        "            ELSE 0 END"
                        "  FROM TALVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :T",
                        {{"T", titulo}, {"D", dia}}));
}

}

// The amounts of a payable title from its payment rows: VALOR_ABERTO(titulo[, dia]),
// VALOR_ATUALIZADO(titulo, dia), VALOR_LIQUIDADO(titulo, dia, indice) (what was paid in the
// title's currency), VALOR_PAGO(titulo); DESCRICAO_TITULO(titulo) the creditor's name;
// TALVO_MAT.SITUACAO_FORNECEDOR(fornecedor) the supplier's payment situation: 'B' when blocked for
// payments, else 'A'.
void RegisterTalvoFinPkgTituloPagar(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", true, {ParamMode::In, ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) { return Variant(Aberto(s, a[0], a[1])); }});
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO", true, {ParamMode::In, ParamMode::In}, 2,
                       [](Session& s, std::vector<Variant>& a) { return Variant(Atualizado(s, a[0], a[1])); }});
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO", true,
                       {ParamMode::In, ParamMode::In, ParamMode::In}, 2,
                       [](Session& s, std::vector<Variant>& a) { return Variant(Pago(s, a[0], a[1])); }});
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.VALOR_PAGO", true, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) { return Variant(Pago(s, a[0], Variant::Null())); }});
    r.Register(Routine{"TALVO_FIN.DESCRICAO_TITULO", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& a) {
                           return Primeiro(s,
                                           "SELECT NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) FROM TALVO_FIN.TITULO_PAGAR T"
                                           "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                                           "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
                                           " WHERE T.SEQUENCIAL_TITULO_PAGAR = :T",
                                           {{"T", a[0]}});
                       }});
    r.Register(Routine{"TALVO_MAT.SITUACAO_FORNECEDOR", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& a) {
                           return Primeiro(s, "SELECT DECODE(BLOQUEADO_PAGAMENTO, 1, 'B', 'A') FROM TALVO_MAT.FORNECEDOR"
                                           " WHERE CODIGO_FORNECEDOR = :F",
                                           {{"F", a[0]}});
                       }});
}

}
