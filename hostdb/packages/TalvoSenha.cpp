#include "hostdb/HostDb.h"
#include "hostdb/Login.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// The schema TALVO: passwords of the database users, set by the administrator.
void RegisterTalvoSenha(Session& session)
{
    // DEFINE_SENHA(usuario, senha): only the schema owner TALVO sets passwords.
    session.Routines().Register(
        Routine{"TALVO.PKG_SENHA.DEFINE_SENHA", false, {ParamMode::In, ParamMode::In}, 2,
                [](Session& s, std::vector<Variant>& args) {
                    if (s.User() != "TALVO")
                        throw platform::db::OracleError(1031, "privilégios insuficientes");
                    if (args[0].IsNull() || args[1].IsNull())
                        throw platform::db::OracleError(20001, "Informe o usuário e a senha");
                    DefineSenha(s, args[0].AsString(), args[1].AsString());
                    return Variant::Null();
                }});
}

}
