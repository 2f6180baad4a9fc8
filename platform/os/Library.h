#pragma once

#include <filesystem>
#include <string>

namespace platform::os {

// Whether the dynamic loader can load the shared library (a path, or a name looked
// up as the loader does); when not, `reason` gets the loader's message.
bool LibraryLoadable(const std::filesystem::path& library, std::string* reason = nullptr);

}  // namespace platform::os
