#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/TextPage.h"

namespace platform::os {
struct ShellCommands;
}

namespace platform::print {

// Where printer output goes: a device or file path, or a spool command run by
// argument vector with the output on its standard input.
struct Port {
  std::string path;
  std::vector<std::string> command;

  static Port Path(std::string path) { return Port{std::move(path), {}}; }
  static Port Command(std::vector<std::string> argv) { return Port{{}, std::move(argv)}; }
};

// Takes, in place of the preview and of every port, each job a component closes and the bytes
// meant for a port: a command without a screen writes them where its caller asked.
class JobRecorder {
 public:
  virtual ~JobRecorder() = default;
  virtual void Pages(const std::vector<TextPage>& pages) = 0;
  virtual void Bytes(std::string_view bytes) = 0;
};

// Installs the recorder (null: none); while one is installed no port is resolved or written.
void SetJobRecorder(JobRecorder* recorder);
JobRecorder* CurrentJobRecorder();

// Sends bytes to a port; a file is appended to, a command must end with status 0.
void WriteToPort(const Port& port, std::string_view bytes);

// Copies a file of printer codes to a port unchanged.
void CopyFileToPort(const std::string& file, const Port& port);

// The spooler's commands and the ports configured by name (`PortaComunicacao`).
struct SpoolerSettings {
  std::vector<std::string> raw_command = {"lp", "-o", "raw"};  // printer codes
  std::vector<std::string> document_command = {"lp"};          // PDF documents
  std::string printer_option = "-d";
  std::vector<std::string> lpstat = {"lpstat"};

  // The deployment's print command ([shell] print and printer_option); printer codes go
  // through it with "-o raw", CUPS's option for a job the printer takes as it comes.
  static SpoolerSettings FromShell(const platform::os::ShellCommands& shell);
};

// Read from the deployment's settings on first use.
SpoolerSettings& Spooler();

// The spool command for a printer: the configured command, plus the printer option and the
// printer when one is named (else the spooler's default destination).
Port SpoolPort(const std::vector<std::string>& command, const std::string& printer);

// Configured ports by name ("LPT1" -> "/dev/usb/lp0"); names are matched without regard to case.
void SetNamedPort(const std::string& name, Port port);
// A name set here, else one of the deployment's [portas] (a path, or a spooler queue for
// printer codes), else an absolute path taken as itself; anything else fails.
Port ResolvePort(const std::string& name);

}
