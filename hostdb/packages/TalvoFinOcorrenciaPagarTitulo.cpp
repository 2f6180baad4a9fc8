#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;

// The host's rule on TALVO_FIN.HISTORICO_OCORRENCIA: a new occurrence of a title-updating kind with a
// date complement ("ddmmyyyy", separators allowed) moves the title's due date to that day.
void RegisterTalvoFinOcorrenciaPagarTitulo(Session& session)
{
    session.RegisterAfterInsert("TALVO_FIN.HISTORICO_OCORRENCIA", [](Session& s, const Session::RowValues& h) {
        s.Execute("UPDATE TALVO_FIN.TITULO_PAGAR"
                  "   SET DATA_VENCIMENTO = TO_DATE(REPLACE(:COMPLEMENTO, '/', ''), 'DDMMYYYY')"
                  " WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"
                  "   AND EXISTS (SELECT 1 FROM TALVO_FIN.OCORRENCIA_PAGAR O"
                  "                WHERE O.ID_OCORRENCIA_PAGAR = :OCORRENCIA AND O.ATUALIZA_TITULO = 1"
                  "                  AND O.TIPO_COMPLEMENTO = 'D')",
                  {{"COMPLEMENTO", h.at("COMPLEMENTO")},
                   {"TITULO", h.at("SEQUENCIAL_TITULO_PAGAR")},
                   {"OCORRENCIA", h.at("ID_OCORRENCIA_PAGAR")}});
    });
}

}
