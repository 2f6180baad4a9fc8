#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/Process.h"

namespace platform::os {

class Settings;

// The programs that open and print documents, as argument vectors. Settings
// [shell] open, print and printer_option hold them as words separated by blanks.
struct ShellCommands {
  std::vector<std::string> open{"xdg-open"};
  std::vector<std::string> print{"lp"};
  std::string printerOption = "-d";

  static ShellCommands FromSettings(const Settings& settings);
};

// Opening and printing documents and running programs. Business code calls
// CurrentShell(); tests put a recording double in its place.
class Shell {
 public:
  virtual ~Shell() = default;

  // A document or URL with the desktop's program for it; does not wait.
  virtual void Open(const std::string& target) = 0;
  // Hands the document to the print spooler and waits for it to take it; an empty printer means the default one.
  virtual void Print(const std::filesystem::path& document, const std::string& printer = {}) = 0;
  virtual ProcessResult Run(const std::vector<std::string>& arguments, const RunOptions& options = {}) = 0;
  virtual void Start(const std::vector<std::string>& arguments) = 0;
};

class SystemShell : public Shell {
 public:
  explicit SystemShell(ShellCommands commands = {});

  void Open(const std::string& target) override;
  void Print(const std::filesystem::path& document, const std::string& printer = {}) override;
  ProcessResult Run(const std::vector<std::string>& arguments, const RunOptions& options = {}) override;
  void Start(const std::vector<std::string>& arguments) override;

  // The argument vector Print runs.
  std::vector<std::string> PrintArguments(const std::filesystem::path& document, const std::string& printer) const;

 private:
  ShellCommands commands_;
};

// The system's shell with the commands of Settings::Current(), unless replaced.
Shell& CurrentShell();

// Puts a shell in place of the current one for the life of this object.
class ScopedShell {
 public:
  explicit ScopedShell(Shell& shell);
  ~ScopedShell();
  ScopedShell(const ScopedShell&) = delete;
  ScopedShell& operator=(const ScopedShell&) = delete;

 private:
  Shell* previous_;
};

}  // namespace platform::os
