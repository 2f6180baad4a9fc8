#pragma once

#include "platform/db/engine/Session.h"

#include <memory>

namespace talvo::host {

// The boleto registration service the demo talks to: a loopback one of our own, started when
// the deployment setting [plugboleto] fake_servico is 1 (the default) and the deployment names
// no service of its own; its addresses and a random account token become the [plugboleto]
// settings of the run. Stops when released.
class PlugBoletoDemo {
public:
    virtual ~PlugBoletoDemo() = default;
};

std::unique_ptr<PlugBoletoDemo> IniciaPlugBoletoDemo(platform::db::Session& session);

}
