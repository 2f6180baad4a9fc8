/*
 * Registers two counting functions over a manifest and one function that draws the next note
 * number. The counts share a builder that wraps a query text into a routine, while the number
 * function picks its numbering by the kind in its second argument.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/TalvoMatPkgNotaEntrada.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The query must name its bind :ROMANEIO and return a row, since at(0) throws on an empty result.
// COUNT(*) without GROUP BY meets this: a manifest with no matches gives one row holding 0.
Routine Contagem(const std::string& nome, const std::string& sql)
{
    return Routine{nome, true, {ParamMode::In}, 1, [sql](Session& s, std::vector<Variant>& args) {
                       return s.Execute(sql, {{"ROMANEIO", args[0]}}).rows.at(0).at(0);
                   }};
}

}

// TALVO_VEN.QUANTIDADE_NOTAS_ROMANEIO: the manifest's notes that are not cancelled;
// TALVO_VEN.QUANTIDADE_PEDIDOS_ROMANEIO: the manifest's orders.
// TALVO_MAT.GERAR_NUMERO_NFE(company, 'NS'): the next NF-e number of the company's series,
// drawn by the same numbering as the billing run; the purchase invoices' kinds by their own numbering.
void RegisterTalvoVenQuantidadesRomaneio(Session& session)
{
    auto& routines = session.Routines();
    // NVL keeps notes with a null SITUACAO in the count; a bare comparison with 'C' would drop
    // them.
    routines.Register(Contagem("TALVO_VEN.QUANTIDADE_NOTAS_ROMANEIO",
                               "SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO "
                               "AND NVL(SITUACAO, 'G') <> 'C'"));
    routines.Register(Contagem("TALVO_VEN.QUANTIDADE_PEDIDOS_ROMANEIO",
                               "SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"));
    routines.Register(Routine{"TALVO_MAT.GERAR_NUMERO_NFE", true, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& args) {
                                  if (args[1].AsString() != "NS")
                                      return ProximoNumeroNotaEntrada(s, args[0], args[1].AsString());
                                  // The series falls back to '1' both when the company has no
                                  // PARAMETROS row and when its SERIE_NFE is null.
                                  return s.Execute("SELECT TALVO_VEN.PKG_NOTA_SAIDA.GERAR_NUMERO_NFE(:EMPRESA, "
                                                   "NVL((SELECT SERIE_NFE FROM TALVO_VEN.PARAMETROS "
                                                   "WHERE CODIGO_EMPRESA = :EMPRESA), '1')) FROM DUAL",
                                                   {{"EMPRESA", args[0]}})
                                      .rows.at(0)
                                      .at(0);
                              }});
}

}
