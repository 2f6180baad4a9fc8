#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// The schema TALVO_FIN: the numbering of receivable titles and of their slips.
void RegisterTalvoFin(Session& session)
{
    // FORMATANUMEROTITULORECEBER(empresa, numero, parcela, separador, formato): the title
    // number, the separator and the instalment written with the number format (no instalment,
    // the number alone); an empty separator or format is the company's own.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER", true, std::vector<ParamMode>(5, ParamMode::In), 5,
        [](Session& s, std::vector<Variant>& args) {
            if (args[1].IsNull())
                return Variant::Null();
            const auto result = s.Execute(
                "SELECT TO_CHAR(:numero, 'FM99999999999990') || "
                "CASE WHEN :parcela IS NOT NULL THEN NVL(:separador, P.SEPARADOR_SUFIXO_PARCELA) END || "
                "TO_CHAR(:parcela, 'FM' || NVL(NVL(:formato, P.FORMATO_SUFIXO_PARCELA), '99999999990')) "
                "FROM TALVO.DUAL LEFT JOIN TALVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = :empresa",
                {{"empresa", args[0]}, {"numero", args[1]}, {"parcela", args[2]}, {"separador", args[3]},
                 {"formato", args[4]}});
            return result.rows.at(0)[0];
        }});
    // GERANOSSONUMERO(titulo): a title without a bank number gets the next one of its bank,
    // eleven digits; a numbered title keeps its number.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto titulo = s.Execute("SELECT CODIGO_BANCO, NUMERO_TITULO_BANCO FROM TALVO_FIN.TITULO_RECEBER "
                                          " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                                          {{"TITULO", args[0]}});
            if (titulo.rows.empty())
                throw platform::db::OracleError(20001, "Título a receber não encontrado.");
            if (!titulo.rows[0][1].IsNull())
                return Variant::Null();
            const auto proximo = s.Execute("SELECT LPAD(NVL(MAX(TO_NUMBER(NUMERO_TITULO_BANCO)), 0) + 1, 11, '0') "
                                           "  FROM TALVO_FIN.TITULO_RECEBER WHERE CODIGO_BANCO = :BANCO",
                                           {{"BANCO", titulo.rows[0][0]}});
            s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :NUMERO "
                      " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                      {{"NUMERO", proximo.rows[0][0]}, {"TITULO", args[0]}});
            return Variant::Null();
        }});
    // VALOR_ABERTO(titulo): what is left to receive of a title; a settled title owes nothing.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto titulo = s.Execute("SELECT DECODE(DATA_LIQUIDACAO, NULL, VALOR, 0) FROM TALVO_FIN.TITULO_RECEBER "
                                          " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                                          {{"TITULO", args[0]}});
            return titulo.rows.empty() ? Variant::Null() : titulo.rows[0][0];
        }});
}

}
