#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::os {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The deployment settings: the one place where secrets live (the database
// role's password, the cipher key text, service credentials). They are read
// from INI files and overridden by environment variables; no value is ever
// part of a message.
//
// Sources, later ones winning:
//   talvo.ini beside the host program,
//   talvo.ini in the user's configuration folder (ConfigFolder()),
//   the file named by $TALVO_SETTINGS,
//   $TALVO_<SECTION>_<KEY> (letters upper-cased, other characters "_"), e.g.
//   TALVO_DATABASE_PASSWORD for [database] password.
class Settings {
 public:
  // The given files in order (later ones winning), under the environment.
  explicit Settings(const std::vector<std::filesystem::path>& files = {});

  // The settings of this deployment, read on first use.
  static const Settings& Current();
  // Replaces the current settings (tests, and a host that was told where they are).
  static void SetCurrent(Settings settings);
  static std::vector<std::filesystem::path> DefaultFiles();

  std::optional<std::string> Find(const std::string& section, const std::string& key) const;
  std::string Get(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  // Raises SettingsError naming the section and key when the setting is missing.
  std::string Require(const std::string& section, const std::string& key) const;
  // A time in milliseconds; SettingsError when the setting is not a whole number of them.
  std::chrono::milliseconds Milliseconds(const std::string& section, const std::string& key,
                                         std::chrono::milliseconds defaultValue) const;
  // The keys the files give a section, in lower case.
  std::vector<std::string> Keys(const std::string& section) const;

  static std::string EnvironmentName(const std::string& section, const std::string& key);

 private:
  std::map<std::string, std::string> values_;  // "section\nkey", lower case
};

}  // namespace platform::os
