#pragma once

#include "platform/db/engine/Session.h"

#include <memory>

namespace talvo::host {

class ManagerEDocDemo;

// The outside services of the connectors the demo talks to: loopback ones of our own, started when
// the deployment setting [integrations] fake_services is 1 (the default). The webhook API's address
// and a password only it knows go to the registry row of "CorvinelWebhooks"; the demo customers'
// taxpayer-registry answers go to the demo's fiscal-document manager; the freight platform's address
// and token go to the Multi CT-e API rows; the card checkout's address, client and secret go to the
// checkout API rows of the card charge kinds. Stop when released.
class IntegracoesDemo {
public:
    virtual ~IntegracoesDemo() = default;
};

std::unique_ptr<IntegracoesDemo> IniciaIntegracoesDemo(platform::db::Session& session, ManagerEDocDemo* manager);

}
