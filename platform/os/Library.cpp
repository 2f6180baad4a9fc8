/*
 * Tries a shared library by opening it with the dynamic loader and closing it again at once.
 */
#include "platform/os/Library.h"

#include <dlfcn.h>

namespace platform::os {

bool LibraryLoadable(const std::filesystem::path& library, std::string* reason) {
  void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    // The fallback text serves when dlerror has no message.
    if (reason) *reason = error ? error : "não foi possível carregar \"" + library.string() + "\"";
    return false;
  }
  dlclose(handle);
  return true;
}

}  // namespace platform::os
