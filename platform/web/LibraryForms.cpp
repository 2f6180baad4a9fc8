/*
 * Frees an application's components from the end of its list until a given number remains.
 */
#include "platform/web/LibraryForms.h"

#include "platform/ui/Application.h"

namespace platform::web {

void FreeLibraryForms(ui::Application& app)
{
    FreeComponentsAfter(app, 0);
}

void FreeComponentsAfter(ui::Application& app, std::size_t kept)
{
    while (app.Components().size() > kept)
        app.Components().back()->Free();
}

}
