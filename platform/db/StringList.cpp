/*
 * Keeps an ordered list of lines and offers it by index, as one text, or as "name=value" pairs.
 * The methods that alter the lines do so first and then call Changed, so a handler sees the new
 * state. The pair methods are built on the index methods and take their checks and notifications
 * from them.
 */
#include "platform/db/StringList.h"

#include "platform/db/Errors.h"
#include "platform/db/SameText.h"

#include <algorithm>
#include <cctype>

namespace platform::db {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// characters are taken as unsigned because toupper is undefined for negative values.
bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

std::string UpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

StringList::StringList(std::initializer_list<std::string> lines) : lines_(lines) {}

// With 3 lines, index 3 passes only with allowEnd, as a place to insert or the start of an empty
// range; reading or replacing a line stops at 2.
void StringList::CheckIndex(int index, bool allowEnd) const
{
    if (index < 0 || index > Count() || (index == Count() && !allowEnd))
        throw DatabaseError("Índice de lista fora do limite (" + std::to_string(index) + ")");
}

void StringList::Changed()
{
    // Calling an empty std::function would throw, and a list without a handler is normal.
    if (OnChange) OnChange();
}

const std::string& StringList::operator[](int index) const
{
    CheckIndex(index, false);
    return lines_[static_cast<size_t>(index)];
}

void StringList::Add(const std::string& line)
{
    lines_.push_back(line);
    Changed();
}

void StringList::AddStrings(std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        lines_.emplace_back(line);
    Changed();
}

void StringList::SetStrings(std::initializer_list<const char*> lines)
{
    lines_.assign(lines.begin(), lines.end());
    Changed();
}

void StringList::SetStrings(const std::vector<std::string>& lines)
{
    lines_ = lines;
    Changed();
}

void StringList::Insert(int index, const std::string& line)
{
    CheckIndex(index, true);
    lines_.insert(lines_.begin() + index, line);
    Changed();
}

void StringList::Set(int index, const std::string& line)
{
    CheckIndex(index, false);
    lines_[static_cast<size_t>(index)] = line;
    Changed();
}

void StringList::Delete(int index)
{
    CheckIndex(index, false);
    lines_.erase(lines_.begin() + index);
    Changed();
}

void StringList::Delete(int index, int count)
{
    CheckIndex(index, true);
    int last = std::min(Count(), index + std::max(count, 0));
    lines_.erase(lines_.begin() + index, lines_.begin() + last);
    Changed();
}

void StringList::Clear()
{
    lines_.clear();
    Changed();
}

void StringList::Assign(const StringList& other)
{
    // Only the lines are taken over; this list keeps its own OnChange.
    lines_ = other.lines_;
    Changed();
}

int StringList::IndexOf(const std::string& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(lines_[static_cast<size_t>(i)], text)) return i;
    return -1;
}

int StringList::Find(const std::string& text, int from) const
{
    for (int i = std::max(from, 0); i < Count(); ++i)
        if (lines_[static_cast<size_t>(i)].find(text) != std::string::npos) return i;
    return -1;
}

std::string StringList::Text() const
{
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

// "a\r\nb\n\nc" gives the four lines "a", "b", "" and "c": the pair "\r\n" is one break, and two
// breaks in a row enclose an empty line.
void StringList::SetText(const std::string& text)
{
    lines_.clear();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines_.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines_.push_back(text.substr(start));
    Changed();
}

std::string StringList::Name(int index) const
{
    const std::string& line = (*this)[index];
    // The first '=' divides the line, so "A=B=C" has the name "A" and the value "B=C". A line
    // without '=' has neither.
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string StringList::ValueFromIndex(int index) const
{
    const std::string& line = (*this)[index];
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int StringList::IndexOfName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = lines_[static_cast<size_t>(i)];
        size_t eq = line.find('=');
        if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name)) return i;
    }
    return -1;
}

std::string StringList::Value(const std::string& name) const
{
    int index = IndexOfName(name);
    // A missing name and a line "NAME=" both give an empty string; IndexOfName tells them apart.
    return index < 0 ? std::string() : ValueFromIndex(index);
}

// An existing line is rewritten with the name as spelled here. Clearing a name that is not in the
// list changes nothing and calls no OnChange.
void StringList::SetValue(const std::string& name, const std::string& value)
{
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
    } else if (index >= 0) {
        Set(index, name + "=" + value);
    } else {
        Add(name + "=" + value);
    }
}

}
