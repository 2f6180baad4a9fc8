#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// One total of a note over its item lines.
struct Total {
    const char* nome;
    const char* coluna;
};
const Total kTotais[] = {{"TALVO_FIS.BASE_ICMS", "BASE_CALCULO_ICMS"},
                         {"TALVO_FIS.VALOR_ICMS", "VALOR_ICMS_NFE"},
                         {"TALVO_FIS.BASE_ICMS_SUBSTITUICAO", "BASE_CALCULO_ICMS_ST"},
                         {"TALVO_FIS.VALOR_ICMS_SUBSTITUICAO", "VALOR_ICMS_ST"},
                         {"TALVO_FIS.VALOR_IPI", "VALOR_IPI_NFE"}};

}

// The ICMS, ST and IPI totals of an outgoing note: sums of its item lines, 0 without items.
void RegisterTalvoFisTotaisNota(Session& session)
{
    for (const auto& total : kTotais) {
        const std::string sql = std::string("SELECT NVL(SUM(") + total.coluna +
                                "), 0) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA";
        session.Routines().Register(Routine{total.nome, true, {ParamMode::In}, 1,
                                            [sql](Session& s, std::vector<Variant>& args) {
                                                return s.Execute(sql, {{"NOTA", args[0]}}).rows.at(0).at(0);
                                            }});
    }
}

}
