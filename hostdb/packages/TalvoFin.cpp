#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// The schema TALVO_FIN: the numbering of receivable titles and of their slips, and the texts of a title.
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
    // The texts and values of one title the lists show, each Null for an unknown key.
    const auto primeiro = [](const char* sql) {
        return [sql](Session& s, std::vector<Variant>& args) {
            const auto linhas = s.Execute(sql, {{"CHAVE", args[0]}}).rows;
            return linhas.empty() ? Variant::Null() : linhas[0][0];
        };
    };
    // DESCRICAO_TITULO_RECEBER(titulo): the title's kind, number and customer.
    session.Routines().Register(Routine{
        "TALVO_FIN.DESCRICAO_TITULO_RECEBER", true, {ParamMode::In}, 1,
        primeiro("SELECT TRIM(NVL(ET.DESCRICAO, 'Título') || ' ' || T.NUMERO_TITULO || ' - ' || C.RAZAO_SOCIAL) "
                 "  FROM TALVO_FIN.TITULO_RECEBER T "
                 "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
                 "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
                 " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    // DESCRICAO_REPRESENTANTE(representante): the agent's name.
    session.Routines().Register(Routine{
        "TALVO_FIN.DESCRICAO_REPRESENTANTE", true, {ParamMode::In}, 1,
        primeiro("SELECT RAZAO_SOCIAL FROM TALVO_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :CHAVE")});
    // DATA_LIQUIDACAO(titulo): the day the title was settled, Null while open.
    session.Routines().Register(Routine{
        "TALVO_FIN.DATA_LIQUIDACAO", true, {ParamMode::In}, 1,
        primeiro("SELECT DATA_LIQUIDACAO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    // PARCELA(titulo): the instalment as text: the stored one, else the number's last suffix.
    session.Routines().Register(Routine{
        "TALVO_FIN.PARCELA", true, {ParamMode::In}, 1,
        primeiro("SELECT NVL(TO_CHAR(PARCELA), CASE WHEN INSTR(NUMERO_TITULO, '-') > 0 THEN "
                 "SUBSTR(NUMERO_TITULO, INSTR(NUMERO_TITULO, '-', -1) + 1) END) "
                 "FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    // PKG_REMESSA.FORMATA_CODIGO_CEDENTE(banco, codigo): the issuer code's digits, the last one
    // (its check digit) after a dash.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session&, std::vector<Variant>& args) {
            std::string digitos;
            for (char c : args[1].IsNull() ? std::string() : args[1].AsString())
                if (c >= '0' && c <= '9')
                    digitos += c;
            if (digitos.size() < 2)
                return digitos.empty() ? Variant::Null() : Variant(digitos);
            return Variant(digitos.substr(0, digitos.size() - 1) + "-" + digitos.back());
        }});
}

}
