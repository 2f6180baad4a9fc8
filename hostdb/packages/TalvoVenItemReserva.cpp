#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::OracleError;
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

// A before-insert rule that keeps a box reserved once, alone or with its pallet: the query
// counts, for the row's value of the column, the reservations of the other kind that hold the box.
// Checked within the insert, which holds the database's write lock, so two connections cannot both pass.
void UmaReservaPorCaixa(Session& session, const std::string& tabela, const std::string& coluna, const char* sql,
                        const std::string& recusa)
{
    session.RegisterBeforeInsert(tabela, [coluna, sql, recusa](Session& s, Session::RowValues& row) {
        const platform::text::Variant valor = row.at(coluna);
        if (s.Execute(sql, {{"VALOR", valor}}).rows.at(0).at(0).AsInteger() > 0)
            throw OracleError(20001, recusa + " " + valor.AsString() + ".");
    });
}

}

void RegisterTalvoVenItemReserva(Session& session)
{
    ChaveDaSequencia(session, "TALVO_VEN.ITEM_RESERVA_PALLET", "ID_ITEM_RESERVA_PALLET",
                     "TALVO_VEN.SQ_ITEM_RESERVA_PALLET");
    ChaveDaSequencia(session, "TALVO_VEN.ITEM_RESERVA_CAIXA", "ID_ITEM_RESERVA_CAIXA",
                     "TALVO_VEN.SQ_ITEM_RESERVA_CAIXA");
    UmaReservaPorCaixa(session, "TALVO_VEN.ITEM_RESERVA_PALLET", "ID_PALLET",
                       "SELECT COUNT(*) FROM TALVO_VEN.ITEM_RESERVA_CAIXA RC"
                       "  JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = RC.ID_LOTE_ENTRADA"
                       " WHERE LE.ID_PALLET = :VALOR",
                       "Caixas já reservadas no pallet");
    UmaReservaPorCaixa(session, "TALVO_VEN.ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA",
                       "SELECT COUNT(*) FROM TALVO_VEN.ITEM_RESERVA_PALLET RP"
                       "  JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_PALLET = RP.ID_PALLET"
                       " WHERE LE.ID_LOTE_ENTRADA = :VALOR",
                       "Pallet já reservado com a caixa");
}

}
