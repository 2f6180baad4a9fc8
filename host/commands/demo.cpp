#include "host/Commands.h"

#include <dlfcn.h>

#include <iostream>
#include <stdexcept>

namespace talvo::host {

namespace {

int RunDemo()
{
    const std::string file = LibraryFile();
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
    using NameFunction = const char* (*)();
    auto name = reinterpret_cast<NameFunction>(dlsym(library, "TalvoLibraryName"));
    if (!name) {
        dlclose(library);
        throw std::runtime_error("the library has no TalvoLibraryName export");
    }
    std::cout << "Loaded " << name() << " from " << file << '\n';
    dlclose(library);
    return 0;
}

const bool registered = RegisterCommand("demo", "Run the host's main job on the demo database", [](CLI::App&) {
    return std::function<int()>(RunDemo);
});

}

}
