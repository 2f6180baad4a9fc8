#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

// The parameter names of an SQL text in order of first appearance, each once (names
// compare without regard to case): ":name" or ":1" outside string literals, quoted
// names and comments. "::" is a plain colon and ":=" an assignment; the engine reads
// the text the same way.
std::vector<std::string> ParseSqlParams(std::string_view sql);

}
