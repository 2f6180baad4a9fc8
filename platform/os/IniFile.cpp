/*
 * Reads and edits an INI file by parsing it into sections of lines and writing the whole list
 * back. Public operations start with Load, directly or through another one, so they work on the
 * file's present content; those that change something end with Save. Find and FindOrAdd look only
 * at sections_ in memory and need a Load before them. Nothing locks the file between the Load and
 * the Save.
 */
#include "platform/os/IniFile.h"

#include <algorithm>
#include <charconv>

#include "platform/os/Files.h"

namespace platform::os {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  // The form of std::equal with both ends also compares lengths, so "port" does not match "ports".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string Trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

IniFile::IniFile(std::filesystem::path file, TextEncoding encoding) : file_(std::move(file)), encoding_(encoding) {}

void IniFile::Load() const {
  sections_.clear();
  // The first section has no name and takes the lines above the first header. Since it is there
  // from the start, sections_.back() is valid for every line, and a missing file reads as an empty
  // one.
  sections_.push_back({});
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) return;
  for (const std::string& raw : ReadTextLines(file_, encoding_)) {
    std::string line = Trim(raw);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back({Trim(std::string_view(line).substr(1, line.size() - 2)), {}});
      continue;
    }
    auto equals = line.find('=');
    // Comments, blank lines and lines without "=" are kept as they were read, so Save can write
    // them back unchanged. An entry splits at its first "=": "url = a=b" gives the key "url" and
    // the value "a=b", and is saved as "url=a=b".
    if (line.empty() || line.front() == ';' || line.front() == '#' || equals == std::string::npos) {
      sections_.back().lines.push_back({false, raw, {}, {}});
    } else {
      sections_.back().lines.push_back(
          {true, {}, Trim(std::string_view(line).substr(0, equals)), Trim(std::string_view(line).substr(equals + 1))});
    }
  }
}

void IniFile::Save() const {
  std::vector<std::string> lines;
  for (const auto& section : sections_) {
    // The nameless first section gets no header, so its lines stay at the top of the file.
    if (!section.name.empty()) lines.push_back("[" + section.name + "]");
    for (const auto& line : section.lines) lines.push_back(line.isEntry ? line.key + "=" + line.value : line.text);
  }
  if (file_.has_parent_path()) ForceFolders(file_.parent_path());
  WriteTextLines(file_, lines, encoding_, LineEnd::Lf);
}

// Gives the first section of that name when the file repeats it. The nameless section is not
// found, even for an empty name. The pointer holds only until sections_ is changed or loaded
// again.
const IniFile::Section* IniFile::Find(const std::string& section) const {
  for (const auto& candidate : sections_)
    if (!candidate.name.empty() && SameName(candidate.name, section)) return &candidate;
  return nullptr;
}

IniFile::Section& IniFile::FindOrAdd(const std::string& section) {
  if (section.empty()) throw FileError("Uma seção do arquivo INI precisa de nome (" + file_.string() + ")");
  if (Section* found = Find(section)) return *found;
  sections_.push_back({section, {}});
  return sections_.back();
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  // The first of several equal keys wins. An entry with an empty value returns that empty text,
  // not the default.
  Load();
  if (const Section* found = Find(section))
    for (const auto& line : found->lines)
      if (line.isEntry && SameName(line.key, key)) return line.value;
  return defaultValue;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
  std::string text = ReadString(section, key, "");
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole value: "12" gives 12, while "12a", "+5", an empty value or one
  // too large for int gives the default.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : defaultValue;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
  // Any number but 0 is true. A word such as "true" is not a number, so it yields the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Load();
  // Load splits at the first "=", so a key holding one would come back as a shorter key with a
  // different value.
  if (key.empty() || key.find('=') != std::string::npos)
    throw FileError("Chave INI inválida \"" + key + "\" (" + file_.string() + ")");
  // A line break would turn the rest of the value into a line of its own at the next Load.
  if (value.find_first_of("\r\n") != std::string::npos)
    throw FileError("Um valor INI não pode ocupar várias linhas (" + section + "/" + key + ")");
  Section& target = FindOrAdd(section);
  auto found = std::find_if(target.lines.begin(), target.lines.end(),
                            [&](const Line& line) { return line.isEntry && SameName(line.key, key); });
  if (found != target.lines.end()) {
    // Only the value changes; the key keeps the spelling it has in the file.
    found->value = value;
  } else {
    // After the last entry, before any trailing blank lines or comments.
    auto lastEntry = std::find_if(target.lines.rbegin(), target.lines.rend(), [](const Line& line) { return line.isEntry; });
    // base() of a reverse iterator points one past its element: with a=1, b=2 and a blank line,
    // the last entry is at index 1 and the new one goes in at 2, before the blank. In a section
    // without entries it is the beginning, so the new entry comes first.
    target.lines.insert(lastEntry.base(), {true, {}, key, value});
  }
  Save();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::ReadSections() const {
  Load();
  std::vector<std::string> names;
  for (const auto& section : sections_)
    if (!section.name.empty()) names.push_back(section.name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  // A section that is missing and one without entries both give an empty list.
  Load();
  std::vector<std::string> keys;
  if (const Section* found = Find(section))
    for (const auto& line : found->lines)
      if (line.isEntry) keys.push_back(line.key);
  return keys;
}

bool IniFile::SectionExists(const std::string& section) const {
  Load();
  return Find(section) != nullptr;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  auto keys = ReadSection(section);
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& name) { return SameName(name, key); });
}

void IniFile::AddSection(const std::string& section) {
  Load();
  // An existing section leaves the file unwritten. An empty name is never found here, so FindOrAdd
  // raises FileError for it.
  if (SectionExists(section)) return;
  FindOrAdd(section);
  Save();
}

void IniFile::EraseSection(const std::string& section) {
  Load();
  auto removed = std::remove_if(sections_.begin(), sections_.end(), [&](const Section& candidate) {
    // Every section of that name goes, not just the first. The check for an empty name protects
    // the lines above the first header.
    return !candidate.name.empty() && SameName(candidate.name, section);
  });
  if (removed == sections_.end()) return;
  sections_.erase(removed, sections_.end());
  Save();
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  Load();
  Section* found = Find(section);
  if (!found) return;
  auto& lines = found->lines;
  auto removed =
      std::remove_if(lines.begin(), lines.end(), [&](const Line& line) { return line.isEntry && SameName(line.key, key); });
  if (removed == lines.end()) return;
  lines.erase(removed, lines.end());
  Save();
}

}  // namespace platform::os
