/*
 * Registers a single stored function whose callback filters its argument in memory, without
 * querying the session.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO.SO_NUMERO: the digits of a text, in order ("12.345/0001-90" -> "12345000190");
// Null for Null or a text without digits.
void RegisterTalvoSoNumero(Session& session)
{
    session.Routines().Register(Routine{"TALVO.SO_NUMERO", true, {ParamMode::In}, 1,
                                        [](Session&, std::vector<Variant>& args) {
                                            if (args[0].IsNull())
                                                return Variant::Null();
                                            std::string digitos;
                                            // Comparing with '0' and '9' drops letters,
                                            // punctuation and the bytes of accented characters,
                                            // whatever the locale.
                                            for (const char c : args[0].AsString())
                                                if (c >= '0' && c <= '9')
                                                    digitos += c;
                                            // The result stays text, so leading zeros survive:
                                            // "00.12-3" gives "00123".
                                            return digitos.empty() ? Variant::Null() : Variant(digitos);
                                        }});
}

}
