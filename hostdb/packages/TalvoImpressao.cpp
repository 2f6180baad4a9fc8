#include "hostdb/HostDb.h"

#include "platform/text/Strings.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// The functions the printouts' queries call.
void RegisterTalvoImpressao(Session& session)
{
    auto& routines = session.Routines();
    // 1-based position of the piece in the text; without it, one past the text's length.
    routines.Register(Routine{"TALVO.POS", true, {ParamMode::In, ParamMode::In}, 2,
                              [](Session&, std::vector<Variant>& args) {
                                  if (args[0].IsNull())
                                      return Variant::Null();
                                  const std::string texto = args[0].AsString();
                                  const int posicao = platform::text::Pos(args[1].IsNull() ? "" : args[1].AsString(), texto);
                                  return Variant(posicao > 0 ? posicao : platform::text::Utf8Length(texto) + 1);
                              }});
    // The registration as stored; "ISENTO" when there is none.
    routines.Register(Routine{"TALVO.FORMATA_RG_INSCRICAO", true, {ParamMode::In, ParamMode::In, ParamMode::In}, 3,
                              [](Session&, std::vector<Variant>& args) {
                                  return args[0].IsNull() ? Variant("ISENTO") : args[0];
                              }});
    // The export contract the note's order was shipped under; null when none.
    routines.Register(Routine{"TALVO_PCP.NUMERO_CONTRATO", true, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  const auto linhas =
                                      s.Execute("SELECT MIN(C.NUMERO_CONTRATO) FROM TALVO_PCP.CONTRATO_EXPORTACAO C"
                                                "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO"
                                                " WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA",
                                                {{"NOTA", args[0]}})
                                          .rows;
                                  return linhas.empty() ? Variant::Null() : linhas.at(0).at(0);
                              }});
}

}
