/*
 * Runs other programs with posix_spawnp, either waiting for the result or leaving them to run.
 * RunProgram joins the child to three channels, then a single poll loop feeds its input and drains
 * both outputs together, so that neither side blocks for good on a full buffer. The loop ends when
 * both outputs reach end of file, after which the child is reaped and an input cut short is
 * reported.
 */
#include "platform/os/Process.h"

#include "platform/os/SystemError.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform::os {

namespace {

// The standard input is a socket pair, so that writing to a program that stopped
// reading is an error of the write (MSG_NOSIGNAL), never a SIGPIPE for the process.
struct Pipe {
  // -1 marks a closed end, which lets Close run twice on it and makes poll skip it.
  int ends[2] = {-1, -1};
  explicit Pipe(bool socket = false) {
    const int rc = socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) : pipe2(ends, O_CLOEXEC);
    if (rc != 0) throw ProcessError(std::string("Não foi possível criar a comunicação com o programa (") + SystemErrorText(errno) + ")");
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int read() const { return ends[0]; }
  int write() const { return ends[1]; }
  void CloseRead() { Close(ends[0]); }
  void CloseWrite() { Close(ends[1]); }
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// The pointers refer to the caller's strings, so the arguments must outlive the spawn call. The
// closing null ends the array, as argv requires.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty()) throw ProcessError("Nenhum programa a executar");
  std::vector<char*> pointers;
  for (const auto& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

pid_t Spawn(const std::vector<std::string>& arguments, FileActions& actions) {
  auto pointers = ArgumentPointers(arguments);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, pointers[0], &actions.actions, nullptr, pointers.data(), environ);
  if (error != 0) throw ProcessError("Não foi possível executar \"" + arguments[0] + "\" (" + SystemErrorText(error) + ")");
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw ProcessError(std::string("Não foi possível aguardar o programa (") + SystemErrorText(errno) + ")");
  }
  // A signal becomes 128 plus its number, as in shells: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& arguments, const RunOptions& options) {
  Pipe input(true), output, errors;
  FileActions actions;
  posix_spawn_file_actions_adddup2(&actions.actions, input.read(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions.actions, output.write(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions.actions, errors.write(), STDERR_FILENO);
  if (!options.workingFolder.empty())
    posix_spawn_file_actions_addchdir_np(&actions.actions, options.workingFolder.c_str());
  pid_t pid = Spawn(arguments, actions);
  // The parent must drop its copies of the child's ends: while it held a write end, the outputs
  // would not reach end of file and the loop below would not finish.
  input.CloseRead();
  output.CloseWrite();
  errors.CloseWrite();
  // With nothing to send, closing now gives the child end of file at once.
  if (options.input.empty()) input.CloseWrite();

  ProcessResult result;
  size_t written = 0;
  int inputError = 0;
  auto deadline = options.timeout ? std::chrono::steady_clock::now() + *options.timeout
                                  : std::chrono::steady_clock::time_point::max();
  while (output.read() >= 0 || errors.read() >= 0) {
    pollfd fds[3] = {{output.read(), POLLIN, 0}, {errors.read(), POLLIN, 0}, {input.write(), POLLOUT, 0}};
    int wait = -1;
    if (options.timeout) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      wait = static_cast<int>(std::max<long long>(0, left.count()));
    }
    int ready = poll(fds, 3, wait);
    if (ready < 0 && errno == EINTR) continue;
    // The deadline is tested even when data is ready, or a program that keeps printing would
    // outrun the time-out. Without a time-out the deadline is the largest time point and poll
    // waits with -1.
    if (ready == 0 || std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      WaitExit(pid);
      throw ProcessError("\"" + arguments[0] + "\" não terminou em " + std::to_string(options.timeout->count()) +
                         " ms e foi interrompido");
    }
    // Error and hang-up flags count here too, as send then gives the reason. It may take just part
    // of the input, and written marks where the next round goes on.
    if (fds[2].revents) {
      ssize_t count = send(input.write(), options.input.data() + written, options.input.size() - written,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
      if (count > 0) written += static_cast<size_t>(count);
      else if (count < 0 && errno != EAGAIN && errno != EINTR) inputError = errno;
      if (inputError != 0 || written == options.input.size()) input.CloseWrite();
    }
    for (auto [fd, target] : {std::pair{&fds[0], &result.output}, std::pair{&fds[1], &result.errorOutput}}) {
      if (!fd->revents) continue;
      char buffer[4096];
      // One chunk per round is enough, since poll reports the descriptor again while bytes remain.
      // A count of 0 is end of file.
      ssize_t count = ::read(fd->fd, buffer, sizeof buffer);
      if (count > 0) {
        target->append(buffer, static_cast<size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        (fd == &fds[0] ? output : errors).CloseRead();
      }
    }
  }
  result.exitCode = WaitExit(pid);
  // A program that ended (closing its output) before its input was all written lost the rest too.
  if (inputError == 0 && written < options.input.size()) inputError = EPIPE;
  // Raised after the outputs are drained and the child reaped, even when the exit code is 0.
  if (inputError != 0)
    throw ProcessError("\"" + arguments[0] + "\" recebeu só " + std::to_string(written) + " dos " +
                       std::to_string(options.input.size()) + " bytes da sua entrada (" + SystemErrorText(inputError) + ")");
  return result;
}

void StartProgram(const std::vector<std::string>& arguments) {
  FileActions actions;
  posix_spawn_file_actions_addopen(&actions.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = Spawn(arguments, actions);
  // The detached thread waits so that the ended child does not remain a zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace platform::os
