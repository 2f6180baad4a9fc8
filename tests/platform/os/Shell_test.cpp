/*
 * Runs real system programs through RunProgram and SystemShell, then swaps in a RecordingShell to
 * see what callers of CurrentShell ask for. RunProgram returns the exit code and both outputs, and
 * throws ProcessError when a program cannot start, leaves its input unread or overruns its
 * timeout. SystemShell builds argument lists from ShellCommands, which may come from Settings.
 * Effects are observed through files in scratch folders, such as a copy made by cp.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/os/Files.h"
#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "tests/platform/os/TestFolder.h"

using namespace platform::os;
using platform::os::testing::RecordingShell;

TEST(Process, ArgumentsReachTheProgramUninterpreted) {
  // A shell would run the substitutions and expand the star. Getting the text back unchanged shows
  // that each list element reaches the program as one argument.
  ProcessResult result = RunProgram({"printf", "%s|%s|%s", "a b", "$(touch /tmp/x); `id`", "*"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "a b|$(touch /tmp/x); `id`|*");
}

TEST(Process, ExitCodesOutputsAndInputAreCollected) {
  // A nonzero exit is an ordinary result here; the exception is kept for calls that could not be
  // carried out.
  EXPECT_EQ(RunProgram({"false"}).exitCode, 1);
  ProcessResult failed = RunProgram({"ls", "/talvo-no-such-folder"});
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_NE(failed.errorOutput.find("talvo-no-such-folder"), std::string::npos);

  // More than a Linux pipe holds by default (64 KiB), so input has to be written while output is
  // drained. Sending it all first would block both sides, with cat waiting for its output to be
  // read.
  std::string big(200'000, 'x');
  ProcessResult echoed = RunProgram({"cat"}, {.input = big});
  EXPECT_EQ(echoed.output, big);

  TestFolder folder("process");
  EXPECT_EQ(RunProgram({"pwd"}, {.workingFolder = folder.path()}).output, folder.path().string() + "\n");
  EXPECT_THROW(RunProgram({"talvo-no-such-program"}), ProcessError);
  EXPECT_THROW(RunProgram({}), ProcessError);
}

// The default action of SIGPIPE would end this test program, so surviving is the check too.
TEST(Process, AProgramThatStopsReadingItsInputIsAnErrorOfTheCall) {
  // Far larger than a pipe buffer, so the write cannot complete before either program exits
  // without reading the rest.
  const std::string big(4'000'000, 'x');
  const std::vector<std::vector<std::string>> programs = {{"true"}, {"head", "-c", "5"}};
  for (const auto& program : programs) {
    try {
      RunProgram(program, {.input = big});
      ADD_FAILURE() << program[0] << ": the lost input was not reported";
    } catch (const ProcessError& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + program[0] + "\" recebeu só "), std::string::npos) << e.what();
    }
  }
  // The same program reads all five bytes it is given, so stopping there loses nothing and must
  // not be reported.
  EXPECT_EQ(RunProgram({"head", "-c", "5"}, {.input = "xxxxx"}).output, "xxxxx");
}

TEST(Process, AProgramRunningPastItsTimeoutIsStopped) {
  // Stopped long before the program's own end; the bound only tells the two apart.
  auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(RunProgram({"sleep", "120"}, {.timeout = std::chrono::milliseconds(200)}), ProcessError);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST(Shell, PrintRunsTheConfiguredSpoolerWithThePrinter) {
  SystemShell lp;
  // The "--" ends the options, so what follows is taken as a file name. With an empty printer the
  // "-d" pair is left out altogether.
  EXPECT_EQ(lp.PrintArguments("/tmp/-nota.pdf", "fiscal"),
            (std::vector<std::string>{"lp", "-d", "fiscal", "--", "/tmp/-nota.pdf"}));
  EXPECT_EQ(lp.PrintArguments("/tmp/a.pdf", ""), (std::vector<std::string>{"lp", "--", "/tmp/a.pdf"}));

  TestFolder folder("print");
  WriteBinaryFile(folder / "nota.pdf", "%PDF");
  ForceFolders(folder / "spool");
  // The file to print is appended last, so cp needs its -t form, which names the target folder
  // first.
  SystemShell copying({.print = {"cp", "-t", (folder / "spool").string()}});
  copying.Print(folder / "nota.pdf");
  EXPECT_EQ(ReadBinaryFile(folder / "spool" / "nota.pdf"), "%PDF");

  SystemShell failing({.print = {"false"}});
  // The program starts and exits with 1: Print turns a nonzero exit into an exception, where
  // RunProgram would return it.
  EXPECT_THROW(failing.Print(folder / "nota.pdf"), ProcessError);
  EXPECT_THROW(copying.Print(folder / "missing.pdf"), ProcessError);
}

TEST(Shell, OpenStartsTheConfiguredOpenerWithoutWaiting) {
  TestFolder folder("open");
  SystemShell shell({.open = {"touch"}});
  shell.Open((folder / "opened").string());
  // Only a guard against a hang bounds the wait: it ends when the opener has run.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(folder / "opened") && std::chrono::steady_clock::now() < guard)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(folder / "opened"));
  // Although Open does not wait for the program to finish, a failure to start it must still reach
  // the caller.
  EXPECT_THROW(SystemShell({.open = {"talvo-no-such-opener"}}).Open("x"), ProcessError);
}

TEST(Shell, RecordingDoubleTakesThePlaceOfTheCurrentShell) {
  RecordingShell recording;
  // Scripts the answer for the first Run only; the second one gets the default exit code 0.
  recording.ScriptRun({.exitCode = 2, .output = "scripted"});
  {
    ScopedShell scoped(recording);
    CurrentShell().Open("http://127.0.0.1:8080/talvo-nfe/");
    CurrentShell().Print("/tmp/danfe.pdf", "fiscal");
    EXPECT_EQ(CurrentShell().Run({"regsvr32", "x.dll"}).exitCode, 2);
    EXPECT_EQ(CurrentShell().Run({"other"}).exitCode, 0);
  }
  // Leaving the block ended the ScopedShell, so the recorder must no longer be the current shell.
  EXPECT_NE(&CurrentShell(), &recording);
  ASSERT_EQ(recording.calls().size(), 4u);
  EXPECT_EQ(recording.CallsOf(RecordingShell::Call::Kind::Open)[0].arguments,
            (std::vector<std::string>{"http://127.0.0.1:8080/talvo-nfe/"}));
  EXPECT_EQ(recording.CallsOf(RecordingShell::Call::Kind::Print)[0].arguments,
            (std::vector<std::string>{"/tmp/danfe.pdf", "fiscal"}));
  EXPECT_EQ(recording.CallsOf(RecordingShell::Call::Kind::Run)[1].arguments, (std::vector<std::string>{"other"}));
}

TEST(Shell, CommandsComeFromSettings) {
  TestFolder folder("shell_settings");
  WriteBinaryFile(folder / "s.ini", "[shell]\nopen=gio open\nprint=lpr -o raw\nprinter_option=-P\n");
  ShellCommands commands = ShellCommands::FromSettings(Settings({folder / "s.ini"}));
  EXPECT_EQ(commands.open, (std::vector<std::string>{"gio", "open"}));
  // The command was split at its spaces into separate arguments; the printer option and name
  // follow them, ahead of "--".
  EXPECT_EQ(SystemShell(commands).PrintArguments("a.txt", "p1"),
            (std::vector<std::string>{"lpr", "-o", "raw", "-P", "p1", "--", "a.txt"}));
}
