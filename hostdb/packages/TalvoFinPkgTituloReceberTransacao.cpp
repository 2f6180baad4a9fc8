/*
 * Registers one database function that answers with a single aggregate query. The joins run from
 * the title's invoice settlements to the transactions tied to them, then through the link table to
 * the settlement kinds that the second argument filters.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(title, kind): the newest liquidation transaction tied to
// one of the title's invoice settlements whose settlement kind has that TIPO; Null when there is none.
void RegisterTalvoFinPkgTituloReceberTransacao(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            // MAX without GROUP BY gives exactly one row even when nothing matches, so both at(0)
            // calls find a value and a title without transactions yields Null. Newest here means
            // the highest transaction id; no date is compared.
            return s
                .Execute("SELECT MAX(TRP.ID_TRANSACAO_LIQUIDACAO) FROM TALVO_FIN.TRANSACAO_RECEBER_PAGAR TRP "
                         "  JOIN TALVO_FIN.RECEBIMENTO_FATURA F "
                         "    ON F.SEQUENCIAL_RECEBIMENTO_FATURA = TRP.SEQUENCIAL_RECEBIMENTO_FATURA "
                         "  JOIN TALVO_FIN.TRANSACAO_TIPO_BAIXA TTB "
                         "    ON TTB.ID_TRANSACAO_LIQUIDACAO = TRP.ID_TRANSACAO_LIQUIDACAO "
                         "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA "
                         " WHERE F.SEQUENCIAL_TITULO_RECEBER = :TITULO AND TB.TIPO = :TIPO",
                         {{"TITULO", a[0]}, {"TIPO", a[1]}})
                .rows.at(0)
                .at(0);
        }});
}

}
