#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/TextFile.h"

namespace platform::os {

// An INI file: sections of key=value lines. Names compare without case, as on
// Windows; comments and the order of lines are kept. Every operation reads the
// file, and every write goes to it at once.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path file, TextEncoding encoding = TextEncoding::Utf8);

  const std::filesystem::path& FileName() const { return file_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // the keys
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  void AddSection(const std::string& section);  // an empty section, kept in the file
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

 private:
  struct Line {
    bool isEntry = false;
    std::string text;  // the whole line when it is not an entry
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;  // empty for the lines before the first section
    std::vector<Line> lines;
  };

  const Section* Find(const std::string& section) const;
  Section* Find(const std::string& section) {
    return const_cast<Section*>(static_cast<const IniFile*>(this)->Find(section));
  }
  Section& FindOrAdd(const std::string& section);
  void Load() const;
  void Save() const;

  std::filesystem::path file_;
  TextEncoding encoding_;
  mutable std::vector<Section> sections_;  // read again before every operation, as other writers may have changed the file
};

}  // namespace platform::os
