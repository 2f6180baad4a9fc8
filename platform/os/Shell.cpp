/*
 * Builds argument vectors for opening and printing documents from the deployment's settings and
 * hands them to StartProgram or RunProgram. CurrentShell picks the Shell that callers get: the one
 * a ScopedShell has put in place, or else a single SystemShell built on the first call that finds
 * no replacement. The pointer to the replacement is shared by all threads and is read and written
 * under one mutex.
 */
#include "platform/os/Shell.h"

#include <mutex>
#include <sstream>

#include "platform/os/Settings.h"

namespace platform::os {

namespace {

// Splits on whitespace alone; quotes have no meaning, so lp -o "a b" gives four words.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::mutex shellMutex;
Shell* replaced = nullptr;

}  // namespace

ShellCommands ShellCommands::FromSettings(const Settings& settings) {
  ShellCommands commands;
  // A setting of blanks alone counts as missing: an empty vector would leave no program to run,
  // and Print reads arguments[0] for its message.
  if (auto open = settings.Find("shell", "open"); open && !Words(*open).empty()) commands.open = Words(*open);
  if (auto print = settings.Find("shell", "print"); print && !Words(*print).empty()) commands.print = Words(*print);
  // Not split, unlike the commands: the whole value becomes one argument.
  commands.printerOption = settings.Get("shell", "printer_option", commands.printerOption);
  return commands;
}

SystemShell::SystemShell(ShellCommands commands) : commands_(std::move(commands)) {}

void SystemShell::Open(const std::string& target) {
  if (target.empty()) throw ProcessError("Nada a abrir");
  std::vector<std::string> arguments = commands_.open;
  arguments.push_back(target);
  StartProgram(arguments);
}

// With the default commands, /tmp/a.pdf and the printer Caixa give: lp -d Caixa -- /tmp/a.pdf.
std::vector<std::string> SystemShell::PrintArguments(const std::filesystem::path& document,
                                                     const std::string& printer) const {
  std::vector<std::string> arguments = commands_.print;
  if (!printer.empty()) {
    arguments.push_back(commands_.printerOption);
    arguments.push_back(printer);
  }
  // "--" keeps a document whose name starts with "-" from being read as an option.
  arguments.push_back("--");
  arguments.push_back(document.string());
  return arguments;
}

void SystemShell::Print(const std::filesystem::path& document, const std::string& printer) {
  std::error_code error;
  // With an error code the check returns false instead of throwing, so a failed lookup ends in the
  // same ProcessError as a missing file.
  if (!std::filesystem::is_regular_file(document, error))
    throw ProcessError("Não foi possível imprimir \"" + document.string() + "\": o arquivo não existe");
  auto arguments = PrintArguments(document, printer);
  ProcessResult result = RunProgram(arguments);
  if (result.exitCode != 0)
    throw ProcessError("A impressão de \"" + document.string() + "\" falhou (" + arguments[0] + " exit code " +
                       std::to_string(result.exitCode) + "): " + result.errorOutput);
}

ProcessResult SystemShell::Run(const std::vector<std::string>& arguments, const RunOptions& options) {
  return RunProgram(arguments, options);
}

void SystemShell::Start(const std::vector<std::string>& arguments) { StartProgram(arguments); }

Shell& CurrentShell() {
  std::lock_guard lock(shellMutex);
  // Looked at before the static below, so a replaced shell is served without reading the settings.
  if (replaced) return *replaced;
  static SystemShell system(ShellCommands::FromSettings(Settings::Current()));
  return system;
}

ScopedShell::ScopedShell(Shell& shell) {
  std::lock_guard lock(shellMutex);
  // Keeping the earlier pointer lets scopes nest; they must end in reverse order, and the shell,
  // which is not owned, must outlive its scope.
  previous_ = replaced;
  replaced = &shell;
}

ScopedShell::~ScopedShell() {
  std::lock_guard lock(shellMutex);
  replaced = previous_;
}

}  // namespace platform::os
