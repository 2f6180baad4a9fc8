#pragma once

#include "platform/component/Component.h"
#include "platform/db/Errors.h"

#include <functional>
#include <stdexcept>

// The form layer speaks of the component model in its own namespace.
namespace platform::ui {

using component::Component;
using component::ComponentLink;
using component::ComponentRef;
using component::ComponentRefBase;
using component::Create;
using component::EInvalidOperation;
using component::FreeComponent;
using component::Owned;
using component::PropertyList;

using NotifyEvent = std::function<void(Component* Sender)>;

// The silent abort, one type with the dataset layer's: a refusal that has
// already told the user why. The action frame drops it without the handler.
using EAbort = platform::db::EAbort;
using platform::db::Abort;

// A failure of the driver itself (a scripted test that met a dialog it did
// not expect, a renderer that lost its page). Never given to the
// application's exception handler: it always reaches whoever drives.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}
