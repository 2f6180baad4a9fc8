/*
 * Registers a pair of routines that create a title derived from an existing receivable title and
 * undo that creation. The rows of ITEM_CONVERSAO_RECEBER are the state they share: the first
 * writes one from source to new title with its kind, and the second finds through them what to
 * delete and whether the source must be reopened. Both refuse with error 20001 before they write
 * anything.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// GERA_TITULO_COMPLEMENTAR(titulo, numero, conta contábil, espécie, banco, conta, vencimento,
// origem 'C'/'S', valor 'VT'/'VA'): a new open title of the source's client for its updated or
// open value, linked to it by a conversion item born of a slip ('B'); a substitute ('S') settles
// the source.
// EXCLUI_TITULO_COMPLEMENTAR(titulo): undoes it while no slip of the new title is stored.
void RegisterTalvoFinPkgTituloReceberComplementar(Session& session)
{
    // The arguments are read by position, a[0] to a[8], in the order listed above.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR", false, std::vector<ParamMode>(9, ParamMode::In), 9,
        [](Session& s, std::vector<Variant>& a) {
            // Without this check an unknown source would make the INSERT ... SELECT add nothing,
            // while the conversion item would still be written for a title that was never created.
            if (s.Execute("SELECT 1 FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T", {{"T", a[0]}})
                    .rows.empty())
                throw platform::db::OracleError(20001, "Título a receber não encontrado.");
            const Variant novo = s.Execute("SELECT TALVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL").rows.at(0).at(0);
            // This is a piece of SQL evaluated on the source row T, so it is joined into the
            // statement and cannot be a bind; both choices are fixed literals. Any value other
            // than 'VT' takes the open value.
            const char* valor = a[8].AsString() == "VT"
                                    ? "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, TRUNC(SYSDATE))"
                                    : "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)";
            // The new title starts its own term: it is issued today, and the due date given fills
            // both due date columns, so the source's original date is not carried over. Fine and
            // daily interest are copied from the source, and a null amount becomes 0.
            s.Execute(std::string("INSERT INTO TALVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                                  "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, CODIGO_BANCO, "
                                  "SEQUENCIAL_CONTA_CORRENTE, VALOR, VALOR_RECEBIDO, DATA_EMISSAO, DATA_VENCIMENTO, "
                                  "DATA_VENCIMENTO_ORIGINAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, "
                                  "CODIGO_ESPECIE, CODIGO_INDICE, MULTA, MORA_DIARIA, ORIGEM, SITUACAO) "
                                  "SELECT :NOVO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, :NUMERO, :EMPENHO, :ESPECIE, "
                                  ":BANCO, :CONTA, NVL(") +
                          valor +
                          ", 0), 0, TRUNC(SYSDATE), :VENCIMENTO, :VENCIMENTO, T.CODIGO_CLIENTE, T.CODIGO_REPRESENTANTE, "
                          "T.SEQUENCIAL_ESPECIE_TITULO, T.CODIGO_ESPECIE, T.CODIGO_INDICE, T.MULTA, T.MORA_DIARIA, 'O', 'G' "
                          "FROM TALVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO",
                      {{"NOVO", novo}, {"NUMERO", a[1]}, {"EMPENHO", a[2]}, {"ESPECIE", a[3]}, {"BANCO", a[4]},
                       {"CONTA", a[5]}, {"VENCIMENTO", a[6]}, {"TITULO", a[0]}});
            // EXCLUI_TITULO_COMPLEMENTAR depends on this row: it holds the link to the new title,
            // and its TIPO tells later whether the source was settled here.
            s.Execute("INSERT INTO TALVO_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, "
                      "SEQUENCIAL_TITULO_DESTINO, TIPO, ORIGEM, USUARIO, DATA) "
                      "VALUES (TALVO_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :TITULO, :NOVO, :TIPO, 'B', USER, SYSDATE)",
                      {{"TITULO", a[0]}, {"NOVO", novo}, {"TIPO", a[7]}});
            // Runs after the insert, which has to read the source's value before this call settles
            // it. A settled source leaves the sum of PKG_CLIENTE.VALOR_DEBITO, which takes titles
            // with a null DATA_BAIXA; with 'C' this call leaves the source's date untouched.
            if (a[7].AsString() == "S")
                s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE) "
                          "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                          {{"TITULO", a[0]}});
            return Variant::Null();
        }});
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            // Looks at every title created from the source: with two of them and a slip stored for
            // one, the count is above 0 and neither is deleted.
            const auto impresso = s.Execute("SELECT COUNT(*) FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I "
                                            "JOIN TALVO_FIN.TITULO_RECEBER_BOLETO B "
                                            "ON B.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO "
                                            "WHERE I.SEQUENCIAL_TITULO_ORIGEM = :TITULO",
                                            {{"TITULO", a[0]}});
            if (impresso.rows.at(0).at(0).AsInt64() > 0)
                throw platform::db::OracleError(20001, "Operação não permitida o boleto já foi impresso!");
            // Counted before the deletes because the conversion items, which alone record the kind
            // 'S', are gone afterwards.
            const auto substituto = s.Execute("SELECT COUNT(*) FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER "
                                              "WHERE SEQUENCIAL_TITULO_ORIGEM = :TITULO AND TIPO = 'S'",
                                              {{"TITULO", a[0]}});
            // The titles go before the conversion items, since the subquery finds them through
            // those items; in the reverse order it would match none and leave the titles behind.
            s.Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN "
                      "(SELECT SEQUENCIAL_TITULO_DESTINO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER "
                      "WHERE SEQUENCIAL_TITULO_ORIGEM = :TITULO)",
                      {{"TITULO", a[0]}});
            s.Execute("DELETE FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = :TITULO",
                      {{"TITULO", a[0]}});
            // Reopens the source only if a substitute had settled it; a source with other kinds
            // alone keeps its DATA_BAIXA as it is.
            if (substituto.rows.at(0).at(0).AsInt64() > 0)
                s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                          {{"TITULO", a[0]}});
            return Variant::Null();
        }});
}

}
