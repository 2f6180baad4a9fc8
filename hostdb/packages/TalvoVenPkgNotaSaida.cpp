#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_NOTA_SAIDA: the billing date proposed for a company.
void RegisterTalvoVenPkgNotaSaida(Session& session)
{
    // The server's day, or the company's latest open control date when that is later.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto result = s.Execute(
                "SELECT GREATEST(TRUNC(SYSDATE), NVL(MAX(DATA_FATURAMENTO), TRUNC(SYSDATE))) "
                "FROM TALVO_FIS.CONTROLE_DATA_FATURAMENTO WHERE CODIGO_EMPRESA = :EMPRESA AND SITUACAO = 'A'",
                {{"EMPRESA", args[0]}});
            return Variant(result.rows[0][0].AsDateTime());
        }});
}

}
