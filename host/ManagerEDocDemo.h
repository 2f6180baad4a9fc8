#pragma once

#include "platform/db/engine/Session.h"

#include <memory>

class BaseManagerNFSe;
class ICheckoutCartao;

namespace edoc::testing {
class FakeManagerEDoc;
}

namespace talvo::host {

// The fiscal-document manager the demo talks to: a loopback one of our own, started when the
// deployment setting [edoc] fake_manager is 1 (the default), with the manager's address and
// account password written into the database's TALVO_NFE.PARAMETROS. Stops when released.
class ManagerEDocDemo {
public:
    virtual ~ManagerEDocDemo() = default;
    // The manager's own NFS-e table, written by the console's key dialog.
    virtual BaseManagerNFSe* BaseNFSe() { return nullptr; }
    // The loopback manager itself, whose answers other demo peers script.
    virtual edoc::testing::FakeManagerEDoc* Manager() { return nullptr; }
    // The card checkout the console's card sales are checked and captured at.
    virtual ICheckoutCartao* CheckoutCartao() { return nullptr; }
};

std::unique_ptr<ManagerEDocDemo> IniciaManagerEDocDemo(platform::db::Session& session);

}
