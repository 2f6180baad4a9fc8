#include "platform/db/engine/SessionImpl.h"

namespace platform::db::engine {

void RunBlock(Session::Impl&, const std::vector<Token>& tokens, Binds&)
{
    throw OracleError(ora::kNotImplemented, "unimplemented feature: PL/SQL block", tokens[0].position);
}

}
