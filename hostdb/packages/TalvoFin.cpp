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
    // GERANOSSONUMERO(titulo): a title without a bank number gets the next number of its
    // account's range (banks numbering per account, 'C') or of its bank, after the bank's slip
    // prefix, eleven characters in all; a range used up is refused. A numbered title keeps its number.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto titulo = s.Execute(
                "SELECT T.CODIGO_BANCO, T.NUMERO_TITULO_BANCO, NVL(B.TIPO_NUMERACAO_BOLETO, 'B'), B.PREFIXO_BOLETO, "
                "       C.SEQUENCIAL_CONTA_CORRENTE, C.NOSSO_NUMERO_INI, C.NOSSO_NUMERO_FIM, "
                "       DECODE(NVL(B.TIPO_NUMERACAO_BOLETO, 'B'), 'C', C.NUMERO_BOLETO, B.NUMERO_BOLETO) "
                "  FROM TALVO_FIN.TITULO_RECEBER T "
                "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO "
                "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = "
                "       NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)) "
                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO",
                {{"TITULO", args[0]}});
            if (titulo.rows.empty())
                throw platform::db::OracleError(20001, "Título a receber não encontrado.");
            const auto& t = titulo.rows[0];
            if (!t[1].IsNull())
                return Variant::Null();
            const bool porConta = t[2].AsString() == "C";
            double ultimo = 0;
            if (!t[7].IsNull())
                ultimo = t[7].AsFloat();
            else if (!t[5].IsNull())
                ultimo = t[5].AsFloat() - 1;
            else
                ultimo = s.Execute("SELECT NVL(MAX(TO_NUMBER(NUMERO_TITULO_BANCO)), 0) FROM TALVO_FIN.TITULO_RECEBER "
                                   " WHERE CODIGO_BANCO = :BANCO",
                                   {{"BANCO", t[0]}})
                             .rows[0][0]
                             .AsFloat();
            const double proximo = ultimo + 1;
            if (!t[6].IsNull() && proximo > t[6].AsFloat())
                throw platform::db::OracleError(20001, "A faixa de nosso número da conta acabou.");
            if (porConta)
                s.Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = :NUMERO WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA",
                          {{"NUMERO", Variant(proximo)}, {"CONTA", t[4]}});
            else
                s.Execute("UPDATE TALVO_FIN.BANCO SET NUMERO_BOLETO = :NUMERO WHERE CODIGO_BANCO = :BANCO",
                          {{"NUMERO", Variant(proximo)}, {"BANCO", t[0]}});
            const std::string prefixo = t[3].IsNull() ? "" : t[3].AsString();
            std::string numero = std::to_string(static_cast<long long>(proximo));
            if (prefixo.size() + numero.size() < 11)
                numero.insert(0, 11 - prefixo.size() - numero.size(), '0');
            s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :NUMERO "
                      " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                      {{"NUMERO", Variant(prefixo + numero)}, {"TITULO", args[0]}});
            return Variant::Null();
        }});
    // VALOR_ABERTO(titulo[, data]): what is left to receive of a title (its value less what was received
    // in part); a settled title owes nothing.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", true, {ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto titulo = s.Execute("SELECT DECODE(DATA_LIQUIDACAO, NULL, VALOR - NVL(VALOR_RECEBIDO, 0), 0) "
                                          "  FROM TALVO_FIN.TITULO_RECEBER "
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
    // VALOR_RECEBIDO_TODOS(titulo): everything received on the title so far, 0 when nothing.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS", true, {ParamMode::In}, 1,
        primeiro("SELECT NVL(VALOR_RECEBIDO, 0) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    // DATA_LIQUIDACAO(titulo): the day the title was settled, Null while open.
    session.Routines().Register(Routine{
        "TALVO_FIN.DATA_LIQUIDACAO", true, {ParamMode::In}, 1,
        primeiro("SELECT DATA_LIQUIDACAO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    // VALOR_ATUALIZADO(titulo[, data]): what is still open, corrected by the title's index on that day (today
    // without one), with the fine and interest due on that day; a settled title owes nothing.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO", true, {ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto titulo = s.Execute(
                "SELECT CASE WHEN DATA_LIQUIDACAO IS NOT NULL THEN 0 "
                "            ELSE ROUND(TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER) "
                "                       * NVL(TALVO_FIN.VALOR_INDICE(CODIGO_INDICE, D.DATA), 1), 2) "
                "                 + TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(SEQUENCIAL_TITULO_RECEBER, D.DATA) "
                "                 + TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MORA(SEQUENCIAL_TITULO_RECEBER, D.DATA) END "
                "  FROM TALVO_FIN.TITULO_RECEBER, (SELECT NVL(:DATA, TRUNC(SYSDATE)) DATA FROM DUAL) D "
                "  WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                {{"TITULO", args[0]}, {"DATA", args.size() > 1 ? args[1] : Variant::Null()}});
            return titulo.rows.empty() ? Variant::Null() : titulo.rows[0][0];
        }});
    // PARCELA(titulo): the title's instalment in three digits.
    session.Routines().Register(Routine{
        "TALVO_FIN.PARCELA", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
            const auto titulo = s.Execute("SELECT LPAD(NVL(PARCELA, 1), 3, '0') FROM TALVO_FIN.TITULO_RECEBER "
                                          " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                                          {{"TITULO", args[0]}});
            return titulo.rows.empty() ? Variant::Null() : titulo.rows[0][0];
        }});
    // PKG_REMESSA.FORMATA_CODIGO_CEDENTE(banco, codigo): the beneficiary code with its digit, its
    // digits only, in the width the bank prints (seven for 033 and 104, nine for the others).
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session&, std::vector<Variant>& args) {
            if (args[1].IsNull())
                return Variant::Null();
            std::string digitos;
            for (const char c : args[1].AsString())
                if (c >= '0' && c <= '9')
                    digitos += c;
            const double banco = args[0].IsNull() ? 0 : args[0].AsFloat();
            const std::size_t largura = banco == 33 || banco == 104 ? 7 : 9;
            if (digitos.size() < largura)
                digitos.insert(0, largura - digitos.size(), '0');
            return Variant(digitos);
        }});
}

}
