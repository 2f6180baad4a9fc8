/*
 * Runs a program as a child process, feeding its input and collecting its output until it ends.
 * The argument and environment arrays and the two channels are prepared first, since the child
 * takes them over when it starts. A poll loop then moves data both ways until the output closes,
 * and only after that is the child waited for and its status turned into an exit code. Standard
 * error is not redirected.
 */
#include "platform/print/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace platform::print {
namespace {

std::runtime_error SystemError(const std::string& what, int err) {
  return std::runtime_error(what + ": " + std::strerror(err));
}

// The input side is a socket pair so that a program that stops reading early gives an
// error on send (MSG_NOSIGNAL) instead of a SIGPIPE for the whole process.
struct Pipe {
  int fd[2] = {-1, -1};
  // Index 0 is the reading end and 1 the writing end. Both close on exec, so the child keeps only
  // the copies made at descriptors 0 and 1; holding its own writing end of the input, it would
  // never see the input end.
  explicit Pipe(bool socket) {
    const int rc = socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd) : pipe2(fd, O_CLOEXEC);
    if (rc != 0) throw SystemError("pipe", errno);
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fd[0] >= 0) close(fd[0]);
    fd[0] = -1;
  }
  void CloseWrite() {
    if (fd[1] >= 0) close(fd[1]);
    fd[1] = -1;
  }
};

}

ProgramResult RunProgram(const std::vector<std::string>& argv, std::string_view input,
                         const std::vector<std::string>& extra_env) {
  if (argv.empty()) throw std::invalid_argument("comando vazio");
  std::vector<char*> args;
  // The arrays borrow the strings' own memory, so `argv` and `extra_env` must stay unchanged until
  // the program has started.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const auto& e : extra_env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  Pipe in(true), out(false);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw ProgramNotStarted("Não foi possível executar " + argv[0] + ": " + std::strerror(rc), rc);
  // The child's ends must be closed here: while this process held the output's writing end, the
  // read below would never report the end and the loop would not finish.
  in.CloseRead();
  out.CloseWrite();

  // Feed the input and drain the output together, so neither side blocks the other.
  ProgramResult result;
  std::size_t written = 0;
  if (input.empty()) in.CloseWrite();
  int write_error = 0;
  while (out.fd[0] >= 0) {
    pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
    const nfds_t n = in.fd[1] >= 0 ? 2 : 1;
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      throw SystemError("poll", errno);
    }
    if (n == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // Sends only what fits now. A blocking send of a large input could stall while the child
      // waits for its output to be drained.
      const ssize_t w = send(in.fd[1], input.data() + written, input.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (w > 0) written += static_cast<std::size_t>(w);
      else if (w < 0 && errno != EAGAIN && errno != EINTR) write_error = errno;
      // A failed send stops the feeding, but the loop goes on collecting output; the error is
      // judged after the child ends.
      if (written == input.size() || write_error) in.CloseWrite();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      const ssize_t r = read(out.fd[0], buf, sizeof buf);
      if (r > 0) result.output.append(buf, static_cast<std::size_t>(r));
      else if (r == 0 || errno != EINTR) out.CloseRead();
    }
  }
  // A program may close its output while still reading, so the input is closed before the wait to
  // let it see the end.
  in.CloseWrite();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw SystemError("waitpid", errno);
  }
  // Death by a signal reads as 128 plus its number, as in shells: signal 9 gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (write_error && result.exit_code == 0) throw SystemError("escrita para " + argv[0], write_error);
  return result;
}

}
