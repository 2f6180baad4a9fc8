#pragma once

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

}
