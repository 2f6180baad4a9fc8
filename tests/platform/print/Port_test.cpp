/*
 * Follows print data from TRDprint, WriteToPort and CopyFileToPort to where it ends up: a file
 * path, a command fed on its standard input, or an installed JobRecorder. Small shell scripts
 * stand in for the spooler and for lpstat, leaving what they received in a scratch folder for the
 * tests to compare. Spooler() is process-wide state that tests overwrite, so the fixture saves and
 * restores it. The closing tests cover the parsing of lpstat output and the registry of paper
 * forms.
 */
#include "platform/print/Port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/print/Printers.h"
#include "platform/print/RDprint.h"
#include "tests/platform/print/ScriptedPrintUi.h"

namespace platform::print {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the printer codes intact. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, so the file is complete and
  // closed before the next line reads or runs it.
  std::ofstream(path, std::ios::binary) << text;
}

// Gives each test a folder of its own, with the process id in its name so that parallel runs of
// the program do not collide, and puts the spooler settings back afterwards.
class PortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("print_port_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    saved_ = Spooler();
  }
  void TearDown() override {
    Spooler() = saved_;
    fs::remove_all(dir_);
  }
  // A stand-in spool program: records its arguments, one a line, and its input.
  std::vector<std::string> RecordingCommand() const {
    // After sh -c and its script, the next word becomes $0 and the rest become "$@". The path
    // given last therefore names the output file, and whatever the port appends to the command is
    // logged as arguments.
    return {"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0.args\"; cat > \"$0\"", (dir_ / "spooled").string()};
  }

  fs::path dir_;
  SpoolerSettings saved_;
};

TEST_F(PortTest, SpooledJobGoesToTheCommandWithThePrinterAsOneArgument) {
  Spooler().raw_command = RecordingCommand();
  testing::ScriptedPrintUi ui;
  TRDprint printer(ui);
  printer.UsaGerenciadorImpr = true;
  // The semicolon would begin a second command if a shell ever parsed this name; it has to arrive
  // whole as the single argument after "-d".
  printer.Impressora = "Fila 1; rm -rf x";
  printer.Abrir();
  printer.Imp(1, 1, "OLA");
  printer.Fechar();
  // The codes of the job remain readable after Fechar, which is what makes this comparison
  // possible.
  EXPECT_EQ(ReadFile(dir_ / "spooled"), printer.CodigosImpressora());
  EXPECT_EQ(ReadFile(dir_ / "spooled.args"), "-d\nFila 1; rm -rf x\n");
}

TEST_F(PortTest, JobsGoThroughTheDeploymentsPrintCommandAndPrinterOption) {
  // With default commands, the raw command is the print command plus "-o raw", while the document
  // command stays bare.
  const SpoolerSettings cups = SpoolerSettings::FromShell(platform::os::ShellCommands{});
  EXPECT_EQ(cups.raw_command, (std::vector<std::string>{"lp", "-o", "raw"}));
  EXPECT_EQ(cups.document_command, std::vector<std::string>{"lp"});
  EXPECT_EQ(cups.printer_option, "-d");

  const fs::path script = dir_ / "spool.sh";
  // Here the script is the program itself, so $0 is its own path and dirname leads to the test's
  // folder.
  WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/spooled.args\"\ncat > \"$(dirname \"$0\")/spooled\"\n");
  // The port starts the script directly, which needs the execute permission.
  fs::permissions(script, fs::perms::owner_all);
  WriteFile(dir_ / "talvo.ini", "[shell]\nprint = " + script.string() + " -h fila.local\nprinter_option = -P\n");
  Spooler() = SpoolerSettings::FromShell(platform::os::ShellCommands::FromSettings(platform::os::Settings({dir_ / "talvo.ini"})));
  testing::ScriptedPrintUi ui;
  TRDprint printer(ui);
  printer.UsaGerenciadorImpr = true;
  printer.Impressora = "Fila 1";
  printer.Abrir();
  printer.Imp(1, 1, "OLA");
  printer.Fechar();
  EXPECT_EQ(ReadFile(dir_ / "spooled"), printer.CodigosImpressora());
  // Shows the order of assembly: the words configured after the program, then "-o raw", then the
  // printer option and the printer's name, kept as one argument despite its space.
  EXPECT_EQ(ReadFile(dir_ / "spooled.args"), "-h\nfila.local\n-o\nraw\n-P\nFila 1\n");
}

TEST_F(PortTest, FailingSpoolCommandIsAnError) {
  // The first program starts and exits with 1, the second cannot start at all; callers get an
  // exception of the same family for both.
  EXPECT_THROW(WriteToPort(Port::Command({"/bin/false"}), "x"), std::runtime_error);
  EXPECT_THROW(WriteToPort(Port::Command({dir_ / "no-such-program"}), "x"), std::runtime_error);
}

TEST_F(PortTest, CopyingAFileToAPortSendsItUnchanged) {
  // The length is passed because of the zero byte inside: without it the string would end after
  // ABC, with 5 bytes where 7 are meant.
  const std::string codes = std::string("\x1B@ABC\0\x0C", 7);
  WriteFile(dir_ / "nota.txt", codes);
  CopyFileToPort((dir_ / "nota.txt").string(), Port::Path((dir_ / "lpt").string()));
  EXPECT_EQ(ReadFile(dir_ / "lpt"), codes);
  CopyFileToPort((dir_ / "nota.txt").string(), Port::Command(RecordingCommand()));
  EXPECT_EQ(ReadFile(dir_ / "spooled"), codes);
  EXPECT_THROW(CopyFileToPort((dir_ / "missing.txt").string(), Port::Path((dir_ / "lpt").string())),
               std::runtime_error);
}

// A recorder keeps the closed job's pages and every byte meant for a port; nothing reaches a
// port, not even one that is not configured, and nothing is previewed.
TEST_F(PortTest, AnInstalledRecorderTakesJobsAndPortBytesInsteadOfThePorts) {
  struct Recorder : JobRecorder {
    std::vector<TextPage> pages;
    std::string bytes;
    void Pages(const std::vector<TextPage>& p) override { pages.insert(pages.end(), p.begin(), p.end()); }
    void Bytes(std::string_view b) override { bytes += b; }
  } recorder;
  // Set so that a job slipping past the recorder would leave a "spooled" file, which is checked
  // for below.
  Spooler().raw_command = RecordingCommand();
  SetJobRecorder(&recorder);
  testing::ScriptedPrintUi ui;
  TRDprint printer(ui);
  printer.OpcoesPreview.Preview = true;
  printer.Abrir();
  printer.Imp(2, 3, "NOTA 123");
  printer.Novapagina();
  printer.Imp(1, 1, "FIM");
  printer.Fechar();
  // Resolves only because a recorder is installed; the same call throws at the end, once the
  // recorder is gone.
  const Port unconfigured = ResolvePort("LPT9");
  WriteToPort(unconfigured, "\x1B@codes");
  WriteFile(dir_ / "nota.txt", "file");
  CopyFileToPort((dir_ / "nota.txt").string(), unconfigured);
  // The recorder is a local object, so the global pointer has to be cleared before it goes out of
  // scope, and ahead of the ASSERT, which may return early.
  SetJobRecorder(nullptr);
  ASSERT_EQ(recorder.pages.size(), 2u);
  EXPECT_EQ(recorder.pages[0].TextAt(2, 3, 8), "NOTA 123");
  EXPECT_EQ(recorder.pages[1].TextAt(1, 1, 3), "FIM");
  // Only the two direct writes add bytes, in the order they were made. The job itself arrived as
  // pages and contributed none.
  EXPECT_EQ(recorder.bytes, "\x1B@codesfile");
  EXPECT_TRUE(ui.previews.empty());
  EXPECT_FALSE(fs::exists(dir_ / "spooled"));
  EXPECT_THROW(ResolvePort("LPT9"), std::runtime_error);
}

TEST_F(PortTest, NamedPortsResolveWithoutRegardToCase) {
  SetNamedPort("LPT1", Port::Path((dir_ / "lpt1").string()));
  EXPECT_EQ(ResolvePort("lpt1").path, (dir_ / "lpt1").string());
  // A device path needs no registration and resolves to itself, whereas an unknown port name is
  // refused.
  EXPECT_EQ(ResolvePort("/dev/usb/lp0").path, "/dev/usb/lp0");
  EXPECT_THROW(ResolvePort("LPT7"), std::runtime_error);
}

TEST_F(PortTest, TheDeploymentNamesPortsAsDevicesFilesOrSpoolerQueues) {
  // Copies the current settings on creation and puts them back from its destructor, so they return
  // even when the test ends early or by an exception.
  struct RestoreSettings {
    platform::os::Settings saved = platform::os::Settings::Current();
    ~RestoreSettings() { platform::os::Settings::SetCurrent(saved); }
  } restore;
  // The form of the value decides the kind of port: a path is written to directly, a bare word
  // names a spooler queue. The names are later looked up in the opposite case.
  WriteFile(dir_ / "talvo.ini", "[portas]\nLPT2 = " + (dir_ / "lpt2").string() + "\ncom1 = Matricial\n");
  platform::os::Settings::SetCurrent(platform::os::Settings({dir_ / "talvo.ini"}));
  Spooler().raw_command = {"lp", "-o", "raw"};

  testing::ScriptedPrintUi ui;
  TRDprint printer(ui);
  printer.UsaGerenciadorImpr = false;
  printer.PortaComunicacao = "lpt2";
  printer.Abrir();
  printer.Imp(1, 1, "OLA");
  printer.Fechar();
  EXPECT_EQ(ReadFile(dir_ / "lpt2"), printer.CodigosImpressora());
  // A queue port is the raw spool command with the printer option and the queue name appended.
  EXPECT_EQ(ResolvePort("COM1").command, (std::vector<std::string>{"lp", "-o", "raw", "-d", "Matricial"}));
  EXPECT_THROW(ResolvePort("LPT3"), std::runtime_error);
}

TEST_F(PortTest, ALargeJobPassesThroughTheSpoolCommand) {
  // 1,048,576 bytes, more than a pipe normally holds, so the writer must keep going as the command
  // reads instead of counting on one write.
  const std::string big(1 << 20, 'x');
  WriteToPort(Port::Command(RecordingCommand()), big);
  EXPECT_EQ(fs::file_size(dir_ / "spooled"), big.size());
}

TEST_F(PortTest, PrinterListAndDefaultComeFromLpstat) {
  const fs::path script = dir_ / "lpstat";
  // Answers the two queries the code makes: -e for the list of printers and -d for the default
  // one.
  WriteFile(script,
            "#!/bin/sh\n"
            "case \"$1\" in\n"
            "  -e) printf 'Matricial\\nPDF_Writer\\n' ;;\n"
            "  -d) echo 'system default destination: PDF_Writer' ;;\n"
            "esac\n");
  fs::permissions(script, fs::perms::owner_all);
  Spooler().lpstat = {script.string()};
  EXPECT_EQ(InstalledPrinters(), (std::vector<std::string>{"Matricial", "PDF_Writer"}));
  EXPECT_EQ(DefaultPrinter(), "PDF_Writer");

  // A system without lpstat counts as one without printers: both calls give empty results and do
  // not throw.
  Spooler().lpstat = {(dir_ / "not-installed").string()};
  EXPECT_TRUE(InstalledPrinters().empty());
  EXPECT_EQ(DefaultPrinter(), "");
}

TEST(Printers, LpstatOutputIsRead) {
  EXPECT_EQ(ParsePrinterList("a\n\n  b  \nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(ParsePrinterList("").empty());
  EXPECT_EQ(ParseDefaultPrinter("system default destination: HP_1\n"), "HP_1");
  // This is the answer when no default is set. It contains the same words as the usual line, so
  // matching on those alone would be wrong.
  EXPECT_EQ(ParseDefaultPrinter("no system default destination\n"), "");
}

TEST(PaperFormsRegistry, FormsAreAddedReplacedFoundAndDeletedByName) {
  PaperForms forms;
  forms.Add({"Custom", 180, 180});
  forms.Add({"Nota", 240, 280});
  // Names are compared without regard to case, so this replaces the first form's 180 x 180 with
  // 100 x 50 and the list stays at two.
  forms.Add({"CUSTOM", 100, 50});
  ASSERT_EQ(forms.List().size(), 2u);
  const auto found = forms.Find("custom");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->width_mm, 100);
  EXPECT_EQ(found->height_mm, 50);
  EXPECT_TRUE(forms.Delete("Nota"));
  EXPECT_FALSE(forms.Delete("Nota"));
  EXPECT_FALSE(forms.Find("Nota"));
}

TEST(PaperFormsRegistry, EachPrinterKeepsItsJobFormAndItsDefaultByName) {
  PaperForms forms;
  EXPECT_FALSE(forms.JobForm("Epson"));
  EXPECT_EQ(forms.DefaultForm("Epson"), "");
  forms.SelectForJobs("Epson", {"Custom", 3});
  // The same printer in other letters: its earlier choice is replaced, while the one made for HP
  // below stays separate.
  forms.SelectForJobs("EPSON", {"Nota", 4});
  forms.SelectForJobs("HP", {"Custom", 1});
  forms.SetDefaultForm("epson", "Nota");
  ASSERT_TRUE(forms.JobForm("epson"));
  EXPECT_EQ(forms.JobForm("epson")->form, "Nota");
  EXPECT_EQ(forms.JobForm("epson")->paper_size, 4);
  EXPECT_EQ(forms.JobForm("HP")->form, "Custom");
  EXPECT_EQ(forms.DefaultForm("Epson"), "Nota");
  // Choosing a form for jobs does not make it the printer's default.
  EXPECT_EQ(forms.DefaultForm("HP"), "");
}

}
}
