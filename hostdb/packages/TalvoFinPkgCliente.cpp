#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(cliente, empresa): the company name when the company's
// TIPO_NOME_CLIENTE is 'R', else the trade name (the company name when it has none); Null for no customer.
void RegisterTalvoFinPkgCliente(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", true, {ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto result = s.Execute(
                "SELECT DECODE((SELECT MAX(TIPO_NOME_CLIENTE) FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA), "
                "              'R', C.RAZAO_SOCIAL, NVL(C.NOME_FANTASIA, C.RAZAO_SOCIAL)) "
                "  FROM TALVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE",
                {{"CLIENTE", args[0]}, {"EMPRESA", args[1]}});
            return result.rows.empty() ? Variant::Null() : result.rows[0][0];
        }});
}

}
