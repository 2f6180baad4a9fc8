/*
 * Delivers printer bytes to a device, a file or a spool command, and works out which one a port's
 * name stands for. ResolvePort turns the name into a Port and WriteToPort carries the bytes there;
 * an installed JobRecorder cuts both short. The recorder, the named ports and the spooler settings
 * last for the whole process and have no lock, so set them up before other threads print.
 */
#include "platform/print/Port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/print/Process.h"

namespace platform::print {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Returns a reference to the pointer so that SetJobRecorder can assign through it. The recorder is
// not owned: it must live until another, or null, is installed.
JobRecorder*& Recorder() {
  static JobRecorder* recorder = nullptr;
  return recorder;
}

std::map<std::string, Port>& NamedPorts() {
  static std::map<std::string, Port> ports;
  return ports;
}

void WriteToPath(const std::string& path, std::string_view bytes) {
  // Appending keeps what earlier jobs wrote to a file; O_CLOEXEC keeps the descriptor out of
  // programs started meanwhile.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("Erro ao abrir a porta " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // One call may take only part of the bytes: if 600 of 1000 go, the next pass sends the
    // remaining 400.
    const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may overwrite errno.
      const int err = errno;
      close(fd);
      throw std::runtime_error("Erro ao escrever na porta " + path + ": " + std::strerror(err));
    }
    done += static_cast<std::size_t>(w);
  }
  // Some write errors surface only on closing, so its result counts as well.
  if (close(fd) != 0) throw std::runtime_error("Erro ao escrever na porta " + path + ": " + std::strerror(errno));
}

}

void SetJobRecorder(JobRecorder* recorder) { Recorder() = recorder; }

JobRecorder* CurrentJobRecorder() { return Recorder(); }

void WriteToPort(const Port& port, std::string_view bytes) {
  if (JobRecorder* recorder = Recorder()) {
    recorder->Bytes(bytes);
    return;
  }
  // A command takes precedence over a path; a Port with neither ends in the exception below.
  if (!port.command.empty()) {
    const ProgramResult r = RunProgram(port.command, bytes);
    if (r.exit_code != 0) {
      throw std::runtime_error("O comando de impressão " + port.command[0] + " terminou com o código " +
                               std::to_string(r.exit_code));
    }
    return;
  }
  if (port.path.empty()) throw std::invalid_argument("Porta de impressão não definida");
  WriteToPath(port.path, bytes);
}

void CopyFileToPort(const std::string& file, const Port& port) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Arquivo não encontrado: " + file);
  std::ostringstream data;
  // The whole file is in memory before the port is touched. An empty file sets the fail state of
  // data but still gives an empty string.
  data << in.rdbuf();
  WriteToPort(port, data.str());
}

// The lpstat command does not come from the shell's settings and keeps its default.
SpoolerSettings SpoolerSettings::FromShell(const platform::os::ShellCommands& shell) {
  SpoolerSettings settings;
  settings.document_command = shell.print;
  settings.raw_command = shell.print;
  settings.raw_command.insert(settings.raw_command.end(), {"-o", "raw"});
  settings.printer_option = shell.printerOption;
  return settings;
}

// Built once, so later changes to the settings do not show here; callers can alter the returned
// object itself.
SpoolerSettings& Spooler() {
  static SpoolerSettings settings =
      SpoolerSettings::FromShell(platform::os::ShellCommands::FromSettings(platform::os::Settings::Current()));
  return settings;
}

// The option comes from Spooler() whatever command is passed: lp -o raw with the printer Caixa
// gives lp -o raw -d Caixa.
Port SpoolPort(const std::vector<std::string>& command, const std::string& printer) {
  std::vector<std::string> argv = command;
  if (!printer.empty()) {
    argv.push_back(Spooler().printer_option);
    argv.push_back(printer);
  }
  return Port::Command(std::move(argv));
}

// Stored under the upper-cased name that ResolvePort looks up, so "lpt1" and "LPT1" share one
// entry and the last one set wins.
void SetNamedPort(const std::string& name, Port port) { NamedPorts()[Upper(name)] = std::move(port); }

Port ResolvePort(const std::string& name) {
  // The recorder takes the bytes whatever the port: the name is kept, not looked up.
  if (Recorder()) return Port::Path(name);
  // Ports set by the program come before the deployment's [portas].
  auto it = NamedPorts().find(Upper(name));
  if (it != NamedPorts().end()) return it->second;
  if (!name.empty()) {
    // [portas] LPT1 = /dev/usb/lp0 (a device or a file) or a spooler queue's name.
    if (auto target = platform::os::Settings::Current().Find("portas", name); target && !target->empty())
      return (*target)[0] == '/' ? Port::Path(*target) : SpoolPort(Spooler().raw_command, *target);
  }
  // Tried last, so a port set under the path's own name has already won.
  if (!name.empty() && name[0] == '/') return Port::Path(name);
  throw std::runtime_error("Porta de impressão não configurada: " + name);
}

}
