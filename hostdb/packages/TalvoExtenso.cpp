/*
 * Makes the text library's ValorPorExtenso callable as a stored function with one input parameter,
 * adding only the handling of Null.
 */
#include "hostdb/HostDb.h"
#include "platform/text/Extenso.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO.EXTENSO(valor): the amount in Portuguese words, reais and centavos; Null for Null.
void RegisterTalvoExtenso(Session& session)
{
    session.Routines().Register(Routine{"TALVO.EXTENSO", true, {ParamMode::In}, 1,
                                        [](Session&, std::vector<Variant>& args) {
                                            // Answered before AsFloat is reached, so a missing
                                            // amount stays missing instead of being spelled out as
                                            // some number.
                                            if (args[0].IsNull())
                                                return Variant::Null();
                                            return Variant(platform::text::ValorPorExtenso(args[0].AsFloat()));
                                        }});
}

}
