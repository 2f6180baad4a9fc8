#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;

void RegisterTalvoFinInstrucaoTituloCriacao(Session& session)
{
    // The database stamps an instruction row its writer left without creator or creation time.
    // The stamp's own update runs this rule again, and then finds nothing to stamp.
    session.RegisterAfterWrite("TALVO_FIN.INSTRUCAO_TITULO", [](Session& s) {
        const char* sem = " FROM TALVO_FIN.INSTRUCAO_TITULO WHERE USUARIO_CRIACAO IS NULL OR DATA_CRIACAO IS NULL";
        if (s.Execute(std::string("SELECT COUNT(*)") + sem).rows[0][0].AsInteger() == 0)
            return;
        s.Execute("UPDATE TALVO_FIN.INSTRUCAO_TITULO SET USUARIO_CRIACAO = NVL(USUARIO_CRIACAO, USER),"
                  "       DATA_CRIACAO = NVL(DATA_CRIACAO, SYSDATE)"
                  " WHERE USUARIO_CRIACAO IS NULL OR DATA_CRIACAO IS NULL");
    });
}

}
