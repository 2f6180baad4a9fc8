#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// QUANTIDADE_CONVERTIDA(material, quantidade, unidade): the quantity in the material's own unit; a unit of its
// conversions multiplies by its factor; 0 for a unit the material does not know.
void RegisterTalvoMatPkgContaCorrenteEstoqueConversao(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA", true,
        {ParamMode::In, ParamMode::In, ParamMode::In}, 3, [](Session& s, std::vector<Variant>& a) {
            const double quantidade = a[1].IsNull() ? 0 : a[1].AsFloat();
            const auto fator = s.Execute(
                "SELECT CASE WHEN M.CODIGO_UNIDADE_MEDIDA = :UNIDADE THEN 1"
                "            ELSE (SELECT MAX(C.FATOR_CONVERSAO) FROM TALVO_MAT.CONVERSAO_UNIDADE C"
                "                   WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
                "                     AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE) END"
                "  FROM TALVO_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :MATERIAL",
                {{"MATERIAL", a[0]}, {"UNIDADE", a[2]}});
            if (fator.rows.empty() || fator.rows.at(0).at(0).IsNull())
                return Variant(0);
            return Variant(quantidade * fator.rows.at(0).at(0).AsFloat());
        }});
}

}
