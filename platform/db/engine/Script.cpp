#include "platform/db/engine/Script.h"

#include "platform/db/engine/Tokenizer.h"

#include <cctype>

namespace platform::db::engine {

namespace {

std::string Trim(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

// The first words of a statement, in capitals, skipping comments.
std::vector<std::string> LeadingWords(std::string_view text, std::size_t count)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size() && words.size() < count) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.substr(i, 2) == "/*") {
            const auto close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 2;
        } else if (std::isalpha(static_cast<unsigned char>(text[i]))) {
            const std::size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            words.push_back(Upper(text.substr(start, i - start)));
        } else {
            break;
        }
    }
    return words;
}

bool IsBlock(std::string_view statement)
{
    const auto words = LeadingWords(statement, 5);
    if (words.empty())
        return false;
    if (words[0] == "BEGIN" || words[0] == "DECLARE")
        return true;
    if (words[0] != "CREATE")
        return false;
    std::size_t k = 1;
    if (k + 1 < words.size() && words[k] == "OR" && words[k + 1] == "REPLACE")
        k += 2;
    if (k >= words.size())
        return false;
    return words[k] == "PROCEDURE" || words[k] == "FUNCTION" || words[k] == "PACKAGE" || words[k] == "TRIGGER" ||
           words[k] == "TYPE";
}

bool IsSlashLine(std::string_view script, std::size_t lineStart, std::size_t& lineEnd)
{
    lineEnd = script.find('\n', lineStart);
    if (lineEnd == std::string_view::npos)
        lineEnd = script.size();
    return Trim(script.substr(lineStart, lineEnd - lineStart)) == "/";
}

}

std::vector<std::string> SplitScript(std::string_view script)
{
    std::vector<std::string> statements;
    std::string current;
    auto flush = [&] {
        std::string text = Trim(current);
        if (!text.empty())
            statements.push_back(text);
        current.clear();
    };
    std::size_t i = 0;
    bool lineStart = true;
    while (i < script.size()) {
        std::size_t lineEnd = 0;
        if (lineStart && IsSlashLine(script, i, lineEnd)) {
            flush();
            i = lineEnd < script.size() ? lineEnd + 1 : lineEnd;
            continue;
        }
        lineStart = false;
        const char c = script[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = script.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? script.size() : close + 1;
            current.append(script.substr(i, end - i));
            i = end;
            continue;
        }
        if (script.substr(i, 2) == "--") {
            const std::size_t end = script.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? script.size() : end;
            current.append(script.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (script.substr(i, 2) == "/*") {
            const std::size_t close = script.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? script.size() : close + 2;
            current.append(script.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == ';' && !IsBlock(current)) {
            flush();
            ++i;
            continue;
        }
        if (c == '\n')
            lineStart = true;
        current += c;
        ++i;
    }
    flush();
    return statements;
}

}
