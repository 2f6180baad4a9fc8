/*
 * Collects settings from INI files into one map and lets environment variables override them. The
 * constructor reads the files in order, a later file replacing the values of an earlier one; Get,
 * Require and Milliseconds look values up through Find, which asks the environment first. Current
 * builds the shared instance on first use unless SetCurrent has put one in place, both under
 * currentMutex.
 */
#include "platform/os/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include <unistd.h>

#include "platform/os/Files.h"
#include "platform/os/IniFile.h"

namespace platform::os {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Lower case makes lookups ignore case. The separator keeps section ab with key c apart from
// section a with key bc, and gives Keys a prefix to scan.
std::string MapKey(const std::string& section, const std::string& key) { return Lower(section) + "\n" + Lower(key); }

std::mutex currentMutex;
std::unique_ptr<Settings> current;

}  // namespace

Settings::Settings(const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    std::error_code error;
    // The error_code form makes a missing file a skipped one instead of an exception.
    if (!std::filesystem::is_regular_file(file, error)) continue;
    IniFile ini(file);
    for (const auto& section : ini.ReadSections())
      for (const auto& key : ini.ReadSection(section)) values_[MapKey(section, key)] = ini.ReadString(section, key, "");
  }
}

std::vector<std::filesystem::path> Settings::DefaultFiles() {
  // Listed from weakest to strongest: the file beside the program, the user's own, then the one
  // named by TALVO_SETTINGS.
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
  // The reference outlives the lock, so it must not be kept across SetCurrent, which destroys this
  // object.
  return *current;
}

void Settings::SetCurrent(Settings settings) {
  std::lock_guard lock(currentMutex);
  current = std::make_unique<Settings>(std::move(settings));
}

std::chrono::milliseconds Settings::Milliseconds(const std::string& section, const std::string& key,
                                                 std::chrono::milliseconds defaultValue) const {
  const auto value = Find(section, key);
  if (!value) return defaultValue;
  long long number = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  // 250 is accepted; 250ms stops before the end, and an empty text or -1 raises too. A mistyped
  // value is thus reported, not replaced by the default.
  if (error != std::errc() || stop != end || number < 0)
    throw SettingsError("A configuração [" + section + "] " + key + " deve ser um número inteiro de milissegundos, não \"" +
                        *value + "\".");
  return std::chrono::milliseconds(number);
}

// A key set through the environment counts as one the files give, as Find reads it first.
std::vector<std::string> Settings::Keys(const std::string& section) const {
  const std::string prefix = Lower(section) + "\n";
  std::set<std::string> keys;
  for (auto found = values_.lower_bound(prefix); found != values_.end() && found->first.starts_with(prefix); ++found)
    keys.insert(found->first.substr(prefix.size()));
  // For section db this is TALVO_DB_, so TALVO_DB_HOST=x adds the key host. An entry with nothing
  // between the prefix and the equals sign is left out.
  const std::string variable = EnvironmentName(section, "");
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && equals > variable.size() && text.starts_with(variable))
      keys.insert(Lower(std::string(text.substr(variable.size(), equals - variable.size()))));
  }
  return {keys.begin(), keys.end()};
}

std::string Settings::EnvironmentName(const std::string& section, const std::string& key) {
  std::string name = "TALVO_" + section + "_" + key;
  // Section mail and key max-size give TALVO_MAIL_MAX_SIZE.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

std::optional<std::string> Settings::Find(const std::string& section, const std::string& key) const {
  // A variable that is set but empty counts as a value, so Get then returns empty text and not its
  // default.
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
    throw SettingsError("A configuração [" + section + "] " + key +
                        " não foi definida: acrescente-a ao talvo.ini ou defina a variável de ambiente " +
                        EnvironmentName(section, key) + ".");
  return *value;
}

}  // namespace platform::os
