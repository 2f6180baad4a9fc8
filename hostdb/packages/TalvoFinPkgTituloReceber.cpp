#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The sum of one statement over a title, 0 for a title without rows.
Variant Soma(Session& s, const char* sql, const platform::db::engine::Binds& params)
{
    const auto linhas = s.Execute(sql, params).rows;
    return linhas.empty() || linhas[0][0].IsNull() ? Variant(0.0) : linhas[0][0];
}

// The title's settlement rows of every kind with the kind's letter ('N' a cancellation) and date.
constexpr const char* kLiquidacoes =
    "SELECT SUM(L.VALOR_BRUTO) FROM (SELECT SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, DATA "
    "                                  FROM TALVO_FIN.RECEBIMENTO_TITULO "
    "                                UNION ALL "
    "                                SELECT SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, DATA "
    "                                  FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE "
    "                                UNION ALL "
    "                                SELECT SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, DATA "
    "                                  FROM TALVO_FIN.RECEBIMENTO_FATURA) L "
    "  LEFT JOIN TALVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = L.CODIGO_TIPO_BAIXA "
    " WHERE L.SEQUENCIAL_TITULO_RECEBER = :T ";

Variant SomaLiquidacoes(Session& s, const std::string& condicao, const platform::db::engine::Binds& params)
{
    return Soma(s, (std::string(kLiquidacoes) + condicao).c_str(), params);
}

}

// The amounts of a receivable title from the settlement rows (TALVO_FIN.RECEBIMENTO_TITULO, _CHEQUE, _FATURA):
// VALOR_CANCELADO(titulo) the cancelled part; VALOR_LIQUIDADO(titulo, data, indice) what was
// settled up to that day; TALVO_FIN.VALOR_TITULO_LUCRO_PERDA(titulo, data) the title's value in
// its gain-or-loss currency on that day; POSSUI_RETIRADA_BANCO(titulo) 1 when the title carries
// its company's bank-withdrawal instruction, else 0.
void RegisterTalvoFinPkgTituloReceber(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            return SomaLiquidacoes(s, "AND B.TIPO = 'N'", {{"T", a[0]}});
        }});
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO", true, {ParamMode::In, ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            return SomaLiquidacoes(s, "AND NVL(B.TIPO, ' ') <> 'N' AND (:D IS NULL OR TRUNC(L.DATA) <= TRUNC(:D))",
                                   {{"T", a[0]}, {"D", a[1]}});
        }});
    session.Routines().Register(Routine{
        "TALVO_FIN.VALOR_TITULO_LUCRO_PERDA", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            const auto linhas = s.Execute(
                "SELECT ROUND(T.VALOR * TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :D) / "
                "       NULLIF(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE_LUCRO_PERDA, :D), 0), 2) "
                "  FROM TALVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :T",
                {{"T", a[0]}, {"D", a[1]}}).rows;
            return linhas.empty() ? Variant::Null() : linhas[0][0];
        }});
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            const auto linhas = s.Execute(
                "SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER T "
                "  JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
                "  JOIN TALVO_FIN.INSTRUCAO_TITULO I ON I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
                "   AND I.CODIGO_INSTRUCAO_COBRANCA = P.CODIGO_INSTRUCAO_CANCELAMENTO "
                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :T",
                {{"T", a[0]}}).rows;
            return Variant(!linhas.empty() && linhas[0][0].AsFloat() > 0 ? 1.0 : 0.0);
        }});
}

}
