#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform::db {

// A list of text lines: the SQL of a query, the parameter list of a database
// ("name=value" lines). Every change calls OnChange.
class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> lines);

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const;
    const std::vector<std::string>& Lines() const { return lines_; }

    void Add(const std::string& line);
    // Appends the lines in order, with one OnChange.
    void AddStrings(std::initializer_list<const char*> lines);
    // Replaces the list by the lines, with one OnChange.
    void SetStrings(std::initializer_list<const char*> lines);
    void SetStrings(const std::vector<std::string>& lines);
    void Insert(int index, const std::string& line);
    void Set(int index, const std::string& line);
    void Delete(int index);
    // Deletes count lines from index on (fewer when the list ends first).
    void Delete(int index, int count);
    void Clear();
    void Assign(const StringList& other);

    // Index of the first line equal to text, compared without regard to case; -1 when none.
    int IndexOf(const std::string& text) const;
    // Index of the first line at or after from that contains text (case-sensitive); -1 when none.
    int Find(const std::string& text, int from = 0) const;

    // Every line followed by a line break.
    std::string Text() const;
    // Replaces the whole list; breaks are "\r\n", "\n" or "\r"; a final break adds no line.
    void SetText(const std::string& text);

    // "name=value" lines; names compared without regard to case.
    int IndexOfName(const std::string& name) const;
    std::string Name(int index) const;
    std::string Value(const std::string& name) const;
    std::string ValueFromIndex(int index) const;
    // Replaces the value of the line with that name, or appends a line; an empty value deletes it.
    void SetValue(const std::string& name, const std::string& value);

    std::function<void()> OnChange;

    friend bool operator==(const StringList& a, const StringList& b) { return a.lines_ == b.lines_; }

private:
    void CheckIndex(int index, bool allowEnd) const;
    void Changed();

    std::vector<std::string> lines_;
};

}
