#pragma once

#include "platform/db/engine/Session.h"

#include <memory>
#include <string>

namespace integrations::testing {
class FakeSafeTrace;
}

namespace talvo::host {

// The traceability service of the demo: the companies that integrate with it under the first user send
// to one of our own, which knows that user and the password given here; their address and password
// point at it. None when no company integrates.
std::unique_ptr<integrations::testing::FakeSafeTrace> IniciaSafeTrace(platform::db::Session& session,
                                                                      const std::string& senha);

}
