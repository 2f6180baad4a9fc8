#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/IniFile.h"

namespace platform::os {

class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The current user's registry keys ("Software\Corvinel\preferencias\..."),
// kept as sections of an INI file under the user's configuration folder.
// Key names compare without case; "\" separates sub-keys.
class Registry {
 public:
  Registry();  // ConfigFolder()/registry.ini
  explicit Registry(std::filesystem::path file);

  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey();
  const std::string& CurrentPath() const { return current_; }

  bool KeyExists(const std::string& key) const;  // also true for a key that only has sub-keys
  bool DeleteKey(const std::string& key);        // with its sub-keys

  // On the open key. A missing string reads empty; a missing or non-numeric
  // integer raises, as the Windows registry does for a value of another type.
  bool ValueExists(const std::string& name) const;
  std::string ReadString(const std::string& name) const;
  void WriteString(const std::string& name, const std::string& value);
  int ReadInteger(const std::string& name) const;
  void WriteInteger(const std::string& name, int value);
  bool ReadBool(const std::string& name) const;
  void WriteBool(const std::string& name, bool value);
  bool DeleteValue(const std::string& name);
  std::vector<std::string> GetValueNames() const;

 private:
  const std::string& OpenPath() const;

  IniFile ini_;
  std::string current_;
};

}  // namespace platform::os
