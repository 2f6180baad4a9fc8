#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// The schema TALVO_FIN: the numbering of receivable titles.
void RegisterTalvoFin(Session& session)
{
    // FORMATANUMEROTITULORECEBER(empresa, numero, parcela, separador, formato): the title
    // number, the separator and the instalment written with the number format (no instalment,
    // the number alone); an empty separator or format is the company's own.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER", true, std::vector<ParamMode>(5, ParamMode::In), 5,
        [](Session& s, std::vector<Variant>& args) {
            if (args[1].IsNull())
                return Variant::Null();
            const auto result = s.Execute(
                "SELECT TO_CHAR(:numero, 'FM99999999999990') || "
                "CASE WHEN :parcela IS NOT NULL THEN NVL(:separador, P.SEPARADOR_SUFIXO_PARCELA) END || "
                "TO_CHAR(:parcela, 'FM' || NVL(NVL(:formato, P.FORMATO_SUFIXO_PARCELA), '99999999990')) "
                "FROM TALVO.DUAL LEFT JOIN TALVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = :empresa",
                {{"empresa", args[0]}, {"numero", args[1]}, {"parcela", args[2]}, {"separador", args[3]},
                 {"formato", args[4]}});
            return result.rows.at(0)[0];
        }});
}

}
