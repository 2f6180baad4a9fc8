#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// Talvo_mat.pkg_nota_entrada.set_nota_suprimento(valor): marks the user's connection as a supplies
// entry (1) or not (0), one row per user.
void RegisterTalvoMatPkgNotaEntrada(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            s.Execute("DELETE FROM TALVO_MAT.NOTA_SUPRIMENTO_SESSAO WHERE USERNAME = USER");
            s.Execute("INSERT INTO TALVO_MAT.NOTA_SUPRIMENTO_SESSAO (USERNAME, NOTA_SUPRIMENTO) VALUES (USER, :VALOR)",
                      {{"VALOR", args[0]}});
            return Variant::Null();
        }});
}

}
