#include "hostdb/HostDb.h"

#include "platform/db/engine/Error.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::OracleError;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// CANCELAR_NFE(note, reprint, justification, date, reason, physical reception, destination order).
// A note printed on a pre-printed form ('A'): reprint 0 cancels the whole note and its outgoing
// invoice ('C'); reprint 1 cancels only the spoilt paper form, the note goes back to typing ('D')
// to be printed again. An electronic note whose cancellation is with the manager ('P') keeps its
// state, which the console writes once the manager confirms; its justification, date and outgoing
// invoice are cancelled. Runs in the caller's transaction.
Variant CancelarNfe(Session& s, std::vector<Variant>& args)
{
    const auto situacao = s.Execute("SELECT SITUACAO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID",
                                    {{"ID", args[0]}}).rows;
    if (situacao.empty())
        throw OracleError(20001, "Nota fiscal " + args[0].AsString() + " não encontrada.");
    const std::string atual = situacao[0][0].AsString();
    if (atual != "A" && atual != "P")
        throw OracleError(20001, "Somente notas impressas ou em processamento podem ser canceladas.");
    const bool formulario = atual == "A" && !args[1].IsNull() && args[1].AsInteger() == 1;
    const std::string nova = atual == "P" ? "P" : formulario ? "D" : "C";
    s.Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = :SITUACAO, JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA,"
              " DATA_CANCELAMENTO = :DATA WHERE ID_NOTA_FISCAL = :ID",
              {{"SITUACAO", Variant(nova)},
               {"JUSTIFICATIVA", args[2]},
               {"DATA", formulario ? Variant::Null() : args[3]},
               {"ID", args[0]}});
    if (!formulario)
        s.Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = :ID", {{"ID", args[0]}});
    return Variant::Null();
}

}

void RegisterTalvoNfePkgNotaFiscalCancelar(Session& session)
{
    session.Routines().Register(Routine{"TALVO_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE",
                                        false,
                                        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In,
                                         ParamMode::In, ParamMode::In},
                                        4,
                                        CancelarNfe});
}

}
