#include "platform/web/LibraryForms.h"

#include "platform/ui/Application.h"

namespace platform::web {

void FreeLibraryForms(ui::Application& app)
{
    while (!app.Components().empty())
        app.Components().back()->Free();
}

}
