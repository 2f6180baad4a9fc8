/*
 * Walks an SQL text once from left to right and collects the names behind its colons. Each turn of
 * the loop works out where the stretch at the current position ends and jumps there. Quoted
 * stretches and comments are jumped over whole, so a colon inside them starts no name.
 */
#include "platform/db/SqlParams.h"

#include "platform/db/SameText.h"

#include <algorithm>
#include <cctype>

namespace platform::db {

namespace {

// Bytes from 0x80 up count as name characters, so a letter of several UTF-8 bytes does not end a
// name.
bool IsNameChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

// The end of a quoted stretch (literal or quoted name) starting at i; a doubled quote stays inside.
size_t SkipQuoted(std::string_view sql, size_t i, char quote)
{
    ++i;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // A quote left open takes the rest of the text.
    return sql.size();
}

}

std::vector<std::string> ParseSqlParams(std::string_view sql)
{
    std::vector<std::string> names;
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        size_t end = i + 1;
        if (c == '\'' || c == '"') {
            end = SkipQuoted(sql, i, c);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            end = sql.find("*/", i + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons are passed together; otherwise the second one in "a::b" would start a
            // parameter b.
            end = i + 2;
        } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1])) {
            end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end])) ++end;
            std::string name(sql.substr(i + 1, end - i - 1));
            bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
            if (!known) names.push_back(name);
        }
        i = end;
    }
    return names;
}

}
