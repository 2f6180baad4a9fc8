#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;

namespace {

// The host's before-insert rule of a reservation table: an insert that leaves the key empty gets the
// next value of the table's sequence.
void ChaveDaSequencia(Session& session, const std::string& tabela, const std::string& chave,
                      const std::string& sequencia)
{
    session.RegisterBeforeInsert(tabela, [chave, sequencia](Session& s, Session::RowValues& row) {
        if (row.at(chave).IsNull())
            row[chave] = s.NextValue(sequencia);
    });
}

}

void RegisterTalvoVenItemReservaChave(Session& session)
{
    ChaveDaSequencia(session, "TALVO_VEN.ITEM_RESERVA_PALLET", "ID_ITEM_RESERVA_PALLET",
                     "TALVO_VEN.SQ_ITEM_RESERVA_PALLET");
    ChaveDaSequencia(session, "TALVO_VEN.ITEM_RESERVA_CAIXA", "ID_ITEM_RESERVA_CAIXA",
                     "TALVO_VEN.SQ_ITEM_RESERVA_CAIXA");
}

}
