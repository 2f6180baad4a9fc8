#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"


namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

Variant PrimeiroValor(Session& s, const char* sql, const platform::db::engine::Binds& params)
{
    const auto linhas = s.Execute(sql, params).rows;
    return linhas.empty() ? Variant::Null() : linhas[0][0];
}

// The settlement rows of every kind: a title's received value is the sum of their gross.
constexpr const char* kLiquidacoes =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, S.BRUTO, S.DATA, S.TIPO, T.VALOR_RECEBIDO, T.DATA_BAIXA, "
    "       T.CODIGO_TIPO_BAIXA "
    "  FROM TALVO_FIN.TITULO_RECEBER T "
    "  LEFT JOIN (SELECT SEQUENCIAL_TITULO_RECEBER, SUM(VALOR_BRUTO) BRUTO, MAX(DATA) DATA, "
    "                    MAX(CODIGO_TIPO_BAIXA) TIPO "
    "               FROM (SELECT SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, DATA, CODIGO_TIPO_BAIXA "
    "                       FROM TALVO_FIN.RECEBIMENTO_FATURA "
    "                     UNION ALL "
    "                     SELECT SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, DATA, CODIGO_TIPO_BAIXA "
    "                       FROM TALVO_FIN.RECEBIMENTO_TITULO "
    "                     UNION ALL "
    "                     SELECT SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, DATA, CODIGO_TIPO_BAIXA "
    "                       FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE) "
    "              GROUP BY SEQUENCIAL_TITULO_RECEBER) S "
    "    ON S.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
    " WHERE S.SEQUENCIAL_TITULO_RECEBER IS NOT NULL "
    "    OR T.CODIGO_TIPO_BAIXA IN (SELECT CODIGO_TIPO_BAIXA FROM TALVO_FIN.TIPO_BAIXA WHERE RECEBER = 1)";

// The database's rule: a title whose settlements reach its value is closed on the day of the last
// one; a title whose settlements were deleted is open again, with what is left received.
void AtualizaTitulos(Session& s)
{
    for (const auto& t : s.Execute(kLiquidacoes).rows) {
        const double recebido = Centavos(Numero(t[2]));
        const bool fechado = !t[2].IsNull() && platform::text::CompareCents(recebido, Numero(t[1])) >= 0;
        const Variant data = fechado ? (t[6].IsNull() ? t[3] : t[6]) : Variant::Null();
        const Variant tipo = t[2].IsNull() ? Variant::Null() : t[4];
        if (platform::text::SameCents(Numero(t[5]), recebido) && t[6].IsNull() == data.IsNull() && t[7].IsNull() == tipo.IsNull())
            continue;
        s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = :RECEBIDO, DATA_BAIXA = :DATA, "
                  "       DATA_LIQUIDACAO = :DATA, CODIGO_TIPO_BAIXA = :TIPO, "
                  "       USUARIO_BAIXA = DECODE(:FECHADO, 1, NVL(USUARIO_BAIXA, USER), NULL) "
                  " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                  {{"RECEBIDO", Variant(recebido)}, {"DATA", data}, {"TIPO", tipo},
                   {"FECHADO", Variant(fechado ? 1 : 0)}, {"TITULO", t[0]}});
    }
}

// A settlement table whose key the database gives: filled from its sequence where empty.
struct TabelaLiquidacao {
    const char* tabela;
    const char* chave;
    const char* sequencia;
};
constexpr TabelaLiquidacao kTabelas[] = {
    {"TALVO_FIN.RECEBIMENTO_FATURA", "SEQUENCIAL_RECEBIMENTO_FATURA", "TALVO_FIN.SQ_RECEBIMENTO_FATURA"},
    {"TALVO_FIN.RECEBIMENTO_TITULO", "ID_RECEBIMENTO_TITULO", "TALVO_FIN.SQ_RECEBIMENTO_TITULO"},
    {"TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE", nullptr, nullptr},
};

void DaChaves(Session& s, const TabelaLiquidacao& t)
{
    if (!t.chave || Numero(PrimeiroValor(s, (std::string("SELECT COUNT(*) FROM ") + t.tabela + " WHERE " + t.chave +
                                                   " IS NULL").c_str(), {})) == 0)
        return;
    s.Execute(std::string("UPDATE ") + t.tabela + " SET " + t.chave + " = " + t.sequencia + ".NEXTVAL WHERE " +
              t.chave + " IS NULL");
}

// A conversion settles its origin titles: each gets a settlement of the conversion kind for its
// open value on the conversion's day; a title no longer an origin of a conversion loses it.
void LiquidaConversoes(Session& s)
{
    s.Execute("DELETE FROM TALVO_FIN.RECEBIMENTO_FATURA "
              " WHERE CODIGO_TIPO_BAIXA IN (SELECT CODIGO_TIPO_BAIXA FROM TALVO_FIN.TIPO_BAIXA WHERE TIPO = 'V') "
              "   AND SEQUENCIAL_TITULO_RECEBER NOT IN (SELECT I.SEQUENCIAL_TITULO_ORIGEM "
              "                                           FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I "
              "                                          WHERE I.SEQUENCIAL_CONVERSAO IS NOT NULL "
              "                                            AND I.SEQUENCIAL_TITULO_ORIGEM IS NOT NULL)");
    s.Execute("INSERT INTO TALVO_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, "
              "       VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO1, "
              "       CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2) "
              "SELECT T.SEQUENCIAL_TITULO_RECEBER, "
              "       (SELECT MIN(CODIGO_TIPO_BAIXA) FROM TALVO_FIN.TIPO_BAIXA WHERE TIPO = 'V' AND RECEBER = 1), "
              "       T.VALOR - NVL(T.VALOR_RECEBIDO, 0), T.VALOR - NVL(T.VALOR_RECEBIDO, 0), 0, 0, 0, 0, "
              "       TRUNC(C.DATA), 0, 0, 0, 0 "
              "  FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I "
              "  JOIN TALVO_FIN.CONVERSAO_TITULO_RECEBER C ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO "
              "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM "
              " WHERE T.DATA_BAIXA IS NULL "
              " GROUP BY T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.VALOR_RECEBIDO, TRUNC(C.DATA)");
}

}

// Settlement of receivable titles: the fine and interest of a title at a date, who may use a
// settlement kind and with which account, the removal of a pre-dated cheque with its receipts,
// the rule that closes a title when its settlement rows are written, and the settlement of the
// titles a conversion replaces.
void RegisterTalvoFinLiquidacaoReceber(Session& session)
{
    // VALOR_MULTA(titulo, data): the fine (MULTA, a percentage of the open value) once overdue.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MULTA", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            return PrimeiroValor(s,
                                 "SELECT CASE WHEN TRUNC(:D) > TRUNC(DATA_VENCIMENTO) "
                                 "            THEN ROUND(TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER) "
                                 "                       * NVL(MULTA, 0) / 100, 2) ELSE 0 END "
                                 "  FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                                 {{"T", a[0]}, {"D", a[1]}});
        }});
    // VALOR_MORA(titulo, data): the daily interest (MORA_DIARIA, an amount) times the days overdue.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MORA", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            return PrimeiroValor(s,
                                 "SELECT ROUND(GREATEST(TRUNC(:D) - TRUNC(DATA_VENCIMENTO), 0) * NVL(MORA_DIARIA, 0), 2) "
                                 "  FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                                 {{"T", a[0]}, {"D", a[1]}});
        }});
    // PERMISSAO_USUARIO(tipo): 1 when the kind names no user or names the connected one.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            return PrimeiroValor(s,
                                 "SELECT CASE WHEN COUNT(*) = 0 OR SUM(DECODE(USUARIO, USER, 1, 0)) > 0 THEN 1 ELSE 0 END "
                                 "  FROM TALVO_FIN.TIPO_BAIXA_USUARIO WHERE CODIGO_TIPO_BAIXA = :TIPO",
                                 {{"TIPO", a[0]}});
        }});
    // PERMISSAO_CONTA_CORRENTE(tipo, conta): 1 when the kind names no account or names this one.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            return PrimeiroValor(s,
                                 "SELECT CASE WHEN COUNT(*) = 0 OR SUM(DECODE(SEQUENCIAL_CONTA_CORRENTE, :CONTA, 1, 0)) > 0 "
                                 "            THEN 1 ELSE 0 END "
                                 "  FROM TALVO_FIN.TIPO_BAIXA_CONTA_CORRENTE WHERE CODIGO_TIPO_BAIXA = :TIPO",
                                 {{"TIPO", a[0]}, {"CONTA", a[1]}});
        }});
    // PKG_CHEQUE_PRE.EXCLUIR(cheque): the cheque, its links and the title receipts no other cheque pays.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_CHEQUE_PRE.EXCLUIR", false, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& a) {
            const platform::db::engine::Binds cheque{{"CHEQUE", a[0]}};
            const auto recebimentos = s.Execute("SELECT ID_RECEBIMENTO_TITULO_CHEQUE FROM TALVO_FIN.LINK_RECEBIMENTO_CHEQUE "
                                                " WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE",
                                                cheque)
                                          .rows;
            s.Execute("DELETE FROM TALVO_FIN.LINK_RECEBIMENTO_CHEQUE WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE", cheque);
            for (const auto& r : recebimentos)
                s.Execute("DELETE FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE WHERE ID_RECEBIMENTO_TITULO_CHEQUE = :ID "
                          "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.LINK_RECEBIMENTO_CHEQUE L "
                          "                    WHERE L.ID_RECEBIMENTO_TITULO_CHEQUE = :ID)",
                          {{"ID", r[0]}});
            s.Execute("DELETE FROM TALVO_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE", cheque);
            return Variant::Null();
        }});
    for (const TabelaLiquidacao& t : kTabelas)
        session.RegisterAfterWrite(t.tabela, [&t](Session& s) {
            DaChaves(s, t);
            AtualizaTitulos(s);
        });
    session.RegisterAfterWrite("TALVO_FIN.ITEM_CONVERSAO_RECEBER", LiquidaConversoes);
}

}
