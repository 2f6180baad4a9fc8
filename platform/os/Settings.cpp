#include "platform/os/Settings.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/os/Files.h"
#include "platform/os/IniFile.h"

namespace platform::os {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string MapKey(const std::string& section, const std::string& key) { return Lower(section) + "\n" + Lower(key); }

std::mutex currentMutex;
std::unique_ptr<Settings> current;

}  // namespace

Settings::Settings(const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    IniFile ini(file);
    for (const auto& section : ini.ReadSections())
      for (const auto& key : ini.ReadSection(section)) values_[MapKey(section, key)] = ini.ReadString(section, key, "");
  }
}

std::vector<std::filesystem::path> Settings::DefaultFiles() {
  std::vector<std::filesystem::path> files = {ExecutableFolder() / "talvo.ini"};
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if ((home && *home) || (config && *config)) files.push_back(ConfigFolder() / "talvo.ini");
  if (const char* named = std::getenv("TALVO_SETTINGS"); named && *named) files.emplace_back(named);
  return files;
}

const Settings& Settings::Current() {
  std::lock_guard lock(currentMutex);
  if (!current) current = std::make_unique<Settings>(DefaultFiles());
  return *current;
}

void Settings::SetCurrent(Settings settings) {
  std::lock_guard lock(currentMutex);
  current = std::make_unique<Settings>(std::move(settings));
}

std::vector<std::string> Settings::Keys(const std::string& section) const {
  const std::string prefix = Lower(section) + "\n";
  std::vector<std::string> keys;
  for (auto found = values_.lower_bound(prefix); found != values_.end() && found->first.starts_with(prefix); ++found)
    keys.push_back(found->first.substr(prefix.size()));
  return keys;
}

std::string Settings::EnvironmentName(const std::string& section, const std::string& key) {
  std::string name = "TALVO_" + section + "_" + key;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

std::optional<std::string> Settings::Find(const std::string& section, const std::string& key) const {
  if (const char* value = std::getenv(EnvironmentName(section, key).c_str())) return std::string(value);
  auto found = values_.find(MapKey(section, key));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::string Settings::Get(const std::string& section, const std::string& key, const std::string& defaultValue) const {
  return Find(section, key).value_or(defaultValue);
}

std::string Settings::Require(const std::string& section, const std::string& key) const {
  auto value = Find(section, key);
  if (!value)
    throw SettingsError("The setting [" + section + "] " + key + " is missing: add it to talvo.ini or set " +
                        EnvironmentName(section, key));
  return *value;
}

}  // namespace platform::os
