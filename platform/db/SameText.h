#pragma once

#include <string>
#include <string_view>

namespace platform::db {

// Names of databases, fields and parameters compare without regard to ASCII case.
bool SameText(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view text);

}
