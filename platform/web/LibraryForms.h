#pragma once

#include <cstddef>

namespace platform::ui {
class Application;
}

namespace platform::web {

// A host linked with this layer exports its form model to the library it loads
// (host-exports.list), so the library's forms live on the host's application
// object. What the library's exit leaves there must be freed while the code of
// those forms is still loaded: this frees every component the application owns,
// last created first.
void FreeLibraryForms(ui::Application& app);

// Frees what the application came to own after its first `kept` components, last created first:
// the windows a session opened and left open, while what their closing steps use is still there.
void FreeComponentsAfter(ui::Application& app, std::size_t kept);

}
