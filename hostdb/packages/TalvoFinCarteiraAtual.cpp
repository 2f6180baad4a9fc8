#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FIN.CARTEIRA_ATUAL(title): the collection portfolio of the title's newest portfolio move
// (the later key among moves of one day); Null for a title never moved to a portfolio.
void RegisterTalvoFinCarteiraAtual(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.CARTEIRA_ATUAL", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& a) {
            const auto movimento = s.Execute("SELECT CODIGO_CARTEIRA FROM TALVO_FIN.MOVIMENTO_CARTEIRA_TITULO "
                                             " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO "
                                             " ORDER BY DATA DESC, ID_MOVIMENTO_CARTEIRA_TITULO DESC",
                                             {{"TITULO", a[0]}});
            return movimento.rows.empty() ? Variant::Null() : movimento.rows[0][0];
        }});
}

}
