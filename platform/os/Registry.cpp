/*
 * Keeps registry-style keys as sections of an INI file, with their values as entries. Key paths
 * pass through NormalizeKey, and OpenKey stores the result in current_; the value methods reach
 * the file through OpenPath, which raises while no key is open. A key must therefore be opened
 * before its values are read or written.
 */
#include "platform/os/Registry.h"

#include <algorithm>
#include <charconv>

#include "platform/os/Files.h"

namespace platform::os {

namespace {

// "\Software\\X\" and "Software\X" name the same key.
std::string NormalizeKey(const std::string& key) {
  std::string normal;
  for (char c : key) {
    if (c == '\\' && (normal.empty() || normal.back() == '\\')) continue;
    normal += c;
  }
  if (!normal.empty() && normal.back() == '\\') normal.pop_back();
  return normal;
}

bool SameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The character after the prefix must be a separator: Software\X has 10 characters, so
// Software\XY, with Y at index 10, is not below it, while Software\X\Z is.
bool IsSameOrSubKey(const std::string& candidate, const std::string& key) {
  return SameText(candidate, key) ||
         (candidate.size() > key.size() && candidate[key.size()] == '\\' && SameText(candidate.substr(0, key.size()), key));
}

}  // namespace

Registry::Registry() : Registry(ConfigFolder() / "registry.ini") {}

Registry::Registry(std::filesystem::path file) : ini_(std::move(file)) {}

bool Registry::OpenKey(const std::string& key, bool canCreate) {
  std::string path = NormalizeKey(key);
  // A path made of separators alone also ends up empty here.
  if (path.empty()) throw RegistryError("Chave de registro vazia");
  if (!ini_.SectionExists(path)) {
    // A refused key leaves the one opened earlier as the current key.
    if (!canCreate) return false;
    ini_.AddSection(path);
  }
  current_ = path;
  return true;
}

void Registry::CloseKey() { current_.clear(); }

bool Registry::KeyExists(const std::string& key) const {
  std::string path = NormalizeKey(key);
  auto sections = ini_.ReadSections();
  return std::any_of(sections.begin(), sections.end(), [&](const std::string& name) { return IsSameOrSubKey(name, path); });
}

bool Registry::DeleteKey(const std::string& key) {
  std::string path = NormalizeKey(key);
  bool deleted = false;
  for (const auto& name : ini_.ReadSections()) {
    if (!IsSameOrSubKey(name, path)) continue;
    ini_.EraseSection(name);
    deleted = true;
  }
  // The open key may have gone with its parent; clearing it makes later value calls raise instead
  // of writing to a deleted section.
  if (deleted && IsSameOrSubKey(current_, path)) current_.clear();
  return deleted;
}

const std::string& Registry::OpenPath() const {
  if (current_.empty()) throw RegistryError("Nenhuma chave de registro aberta");
  return current_;
}

bool Registry::ValueExists(const std::string& name) const { return ini_.ValueExists(OpenPath(), name); }

std::string Registry::ReadString(const std::string& name) const { return ini_.ReadString(OpenPath(), name, ""); }

void Registry::WriteString(const std::string& name, const std::string& value) {
  ini_.WriteString(OpenPath(), name, value);
}

int Registry::ReadInteger(const std::string& name) const {
  std::string text = ini_.ReadString(OpenPath(), name, "");
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits an int: 12a stops at the a, and a leading space or
  // plus sign is rejected as well.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw RegistryError("Tipo de dado inválido para '" + name + "'");
  return value;
}

void Registry::WriteInteger(const std::string& name, int value) { WriteString(name, std::to_string(value)); }

// Any number but 0 is true, so 2 reads as true, while the word true raises, as does a missing
// value.
bool Registry::ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }

void Registry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

bool Registry::DeleteValue(const std::string& name) {
  if (!ValueExists(name)) return false;
  ini_.DeleteKey(OpenPath(), name);
  return true;
}

std::vector<std::string> Registry::GetValueNames() const { return ini_.ReadSection(OpenPath()); }

}  // namespace platform::os
