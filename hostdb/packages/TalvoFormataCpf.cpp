#include "hostdb/HostDb.h"

#include <cctype>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// TALVO.FORMATA_CPF(cpf): the eleven digits of a CPF as "000.000.000-00", whatever separators
// they came with; any other text as it stands, Null for Null.
Variant FormataCpf(Session&, std::vector<Variant>& args)
{
    if (args[0].IsNull())
        return Variant::Null();
    std::string d;
    for (char c : args[0].AsString())
        if (std::isdigit(static_cast<unsigned char>(c)))
            d += c;
    if (d.size() != 11)
        return args[0];
    return Variant(d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2));
}

}

void RegisterTalvoFormataCpf(Session& session)
{
    session.Routines().Register(Routine{"TALVO.FORMATA_CPF", true, {ParamMode::In}, 1, FormataCpf});
}

}
