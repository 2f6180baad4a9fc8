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

}

// The amounts of a receivable title from its settlement rows (TALVO_FIN.BAIXA_TITULO_RECEBER):
// VALOR_CANCELADO(titulo) the cancelled part; VALOR_LIQUIDADO(titulo, data, indice) what was
// settled up to that day; TALVO_FIN.VALOR_TITULO_LUCRO_PERDA(titulo, data) the title's value in
// its gain-or-loss currency on that day; POSSUI_RETIRADA_BANCO(titulo) 1 when the title carries
// its company's bank-withdrawal instruction, else 0.
void RegisterTalvoFinPkgTituloReceber(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            return Soma(s,
                        "SELECT SUM(VALOR) FROM TALVO_FIN.BAIXA_TITULO_RECEBER "
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :T AND TIPO = 'C'",
                        {{"T", a[0]}});
        }});
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO", true, {ParamMode::In, ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            return Soma(s,
                        "SELECT SUM(VALOR) FROM TALVO_FIN.BAIXA_TITULO_RECEBER "
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :T AND NVL(TIPO, 'L') = 'L' "
                        "   AND (:D IS NULL OR TRUNC(DATA_BAIXA) <= TRUNC(:D))",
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
                "   AND I.ID_INSTRUCAO_COBRANCA = P.CODIGO_INSTRUCAO_CANCELAMENTO "
                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :T",
                {{"T", a[0]}}).rows;
            return Variant(!linhas.empty() && linhas[0][0].AsFloat() > 0 ? 1.0 : 0.0);
        }});
}

}
