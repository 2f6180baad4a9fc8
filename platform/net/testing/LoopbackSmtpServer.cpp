/*
 * Implements a small SMTP server over POSIX sockets so that tests can inspect what a mail client
 * sends. One thread accepts a client, holds the whole conversation and then returns to accepting,
 * so clients are served one after another. Each DATA command adds a copy of the current mail to a
 * list that the test reads under a mutex, which also guards the required login. Blocking reads are
 * preceded by short polls, so the thread notices the stop flag that the destructor sets before
 * joining.
 */
#include "platform/net/testing/LoopbackSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/net/Base64.h"

namespace platform::net::testing {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Takes what stands between the angle brackets: in "FROM:<a@b>" they are at 5 and 9, which leaves
// "a@b", and parameters after the bracket are dropped. "<>" gives an empty address, and an
// argument without brackets is returned whole.
std::string Address(const std::string& argument) {
  auto open = argument.find('<');
  auto close = argument.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return argument;
  return argument.substr(open + 1, close - open - 1);
}

// One client connection: line reads with a stop flag checked between polls.
class Connection {
 public:
  Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  // Owns the socket, so it is closed whether the conversation ends by QUIT, by a lost client or by
  // an exception.
  ~Connection() { ::close(fd_); }

  void Send(const std::string& text) {
    std::string line = text + "\r\n";
    size_t sent = 0;
    while (sent < line.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
      // could end the whole test process. The loop is needed because send may accept only part of
      // the line.
      ssize_t count = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
      if (count <= 0) throw std::runtime_error("client gone");
      sent += static_cast<size_t>(count);
    }
  }

  // Returns the next line without its CRLF, or nullopt when the client closes, the read fails or
  // the server stops. One read may bring several lines or half of one, so the remainder stays in
  // buffer_ for the next call.
  std::optional<std::string> ReadLine() {
    for (;;) {
      auto end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return line;
      }
      pollfd fd{fd_, POLLIN, 0};
      // The 50 ms limit makes an idle connection look at the stop flag regularly, since recv alone
      // could block for ever.
      int ready = poll(&fd, 1, 50);
      if (stopping_) return std::nullopt;
      if (ready <= 0) continue;
      char chunk[4096];
      ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
      if (count <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(count));
    }
  }

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
  std::string buffer_;
};

}  // namespace

struct LoopbackSmtpServer::Impl {
  int listener = -1;
  int port = 0;
  std::atomic<bool> stopping = false;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<ReceivedMail> messages;
  std::optional<std::pair<std::string, std::string>> login;

  void Serve() {
    while (!stopping) {
      pollfd fd{listener, POLLIN, 0};
      // A timeout or poll error returns to the loop condition, where the stop flag is tested.
      if (poll(&fd, 1, 50) <= 0) continue;
      int client = ::accept(listener, nullptr, nullptr);
      if (client < 0) continue;
      try {
        Converse(client);
      } catch (const std::exception&) {
        // The client went away or sent garbage mid-conversation; wait for the next one.
      }
    }
  }

  // Without a required login any credentials are accepted, and they are still recorded with the
  // mail, so a test can check what the client sent.
  bool CheckLogin(const std::string& user, const std::string& password) {
    std::lock_guard lock(mutex);
    return !login || (login->first == user && login->second == password);
  }

  bool LoginRequired() {
    std::lock_guard lock(mutex);
    return login.has_value();
  }

  void Converse(int client) {
    Connection connection(client, stopping);
    connection.Send("220 talvo-loopback ESMTP");
    // Lives as long as the connection: user and password set by AUTH carry over to later messages,
    // while sender, recipients and data are reset by their own commands.
    ReceivedMail mail;
    bool authenticated = false;
    while (auto line = connection.ReadLine()) {
      // Only the verb is upper-cased, so "mail FROM:<a@b>" is understood while the argument keeps
      // its case. Without a space find gives npos and the whole line is the command.
      std::string command = Upper(line->substr(0, line->find(' ')));
      std::string argument = line->find(' ') == std::string::npos ? "" : line->substr(line->find(' ') + 1);
      if (command == "EHLO") {
        // In a multi-line reply a hyphen after the code announces another line, so the last line
        // must have a space instead.
        connection.Send("250-talvo-loopback");
        connection.Send("250-AUTH PLAIN LOGIN");
        connection.Send("250 8BITMIME");
      } else if (command == "HELO" || command == "NOOP") {
        connection.Send("250 OK");
      } else if (command == "AUTH") {
        // The mechanism name is case-insensitive, but the rest is Base64 and must keep its case.
        std::string mechanism = Upper(argument.substr(0, argument.find(' ')));
        std::string initial = argument.find(' ') == std::string::npos ? "" : argument.substr(argument.find(' ') + 1);
        std::string user, password;
        if (mechanism == "PLAIN") {
          // The client may send the credentials with the command or wait for a 334 reply and send
          // them on the next line; both forms lead to the same decoding.
          if (initial.empty()) {
            connection.Send("334 ");
            initial = connection.ReadLine().value_or("");
          }
          std::string decoded = Base64Decode(initial);
          auto first = decoded.find('\0');
          // The decoded text is an optional identity, a NUL, the user, a NUL and the password. For
          // "\0ana\0pw" the NULs are at 0 and 4, so the user is the 3 characters from 1 and the
          // password starts at 5.
          auto second = decoded.find('\0', first + 1);
          if (first == std::string::npos || second == std::string::npos) {
            connection.Send("501 malformed AUTH PLAIN");
            continue;
          }
          user = decoded.substr(first + 1, second - first - 1);
          password = decoded.substr(second + 1);
        } else if (mechanism == "LOGIN") {
          if (initial.empty()) {
            connection.Send("334 VXNlcm5hbWU6");
            initial = connection.ReadLine().value_or("");
          }
          user = Base64Decode(initial);
          connection.Send("334 UGFzc3dvcmQ6");
          // User and password arrive on separate lines, so the second prompt must be sent before
          // this read, or both sides would wait for each other.
          password = Base64Decode(connection.ReadLine().value_or(""));
        } else {
          connection.Send("504 unknown mechanism");
          continue;
        }
        if (!CheckLogin(user, password)) {
          connection.Send("535 authentication failed");
          // The connection stays open after a refusal, so the client may try AUTH again.
          continue;
        }
        authenticated = true;
        mail.user = user;
        mail.password = password;
        connection.Send("235 authenticated");
      } else if (command == "MAIL") {
        // The requirement is read again for each MAIL, so RequireLogin also affects a connection
        // that is already open.
        if (LoginRequired() && !authenticated) {
          connection.Send("530 authentication required");
          continue;
        }
        mail.from = Address(argument);
        mail.recipients.clear();
        connection.Send("250 OK");
      } else if (command == "RCPT") {
        mail.recipients.push_back(Address(argument));
        connection.Send("250 OK");
      } else if (command == "DATA") {
        connection.Send("354 end with <CRLF>.<CRLF>");
        mail.data.clear();
        while (auto dataLine = connection.ReadLine()) {
          if (*dataLine == ".") break;
          // SMTP clients double a leading dot so that a text line cannot be taken for the end
          // mark; "..x" is stored as ".x". The CRLF removed by ReadLine is put back.
          mail.data += (dataLine->starts_with(".") ? dataLine->substr(1) : *dataLine) + "\r\n";
        }
        {
          std::lock_guard lock(mutex);
          // Stored before the 250 reply, so a client that has seen "queued" can rely on Messages
          // containing the mail.
          messages.push_back(mail);
        }
        connection.Send("250 queued");
      } else if (command == "RSET") {
        // Drops the sender and recipients but not the login, because RSET does not end the
        // authenticated session.
        mail.from.clear();
        mail.recipients.clear();
        connection.Send("250 OK");
      } else if (command == "QUIT") {
        connection.Send("221 bye");
        return;
      } else {
        connection.Send("502 command not implemented");
      }
    }
  }
};

LoopbackSmtpServer::LoopbackSmtpServer() : impl_(std::make_unique<Impl>()) {
  impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (impl_->listener < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then writes back into address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(impl_->listener, 8) != 0 ||
      ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(impl_->listener);
    throw std::runtime_error(std::string("the loopback SMTP server could not listen: ") + std::strerror(errno));
  }
  impl_->port = ntohs(address.sin_port);
  impl_->thread = std::thread([this] { impl_->Serve(); });
}

LoopbackSmtpServer::~LoopbackSmtpServer() {
  impl_->stopping = true;
  // The thread still uses the listener and the members of Impl, so it has to finish before the
  // socket is closed.
  impl_->thread.join();
  ::close(impl_->listener);
}

int LoopbackSmtpServer::port() const { return impl_->port; }

void LoopbackSmtpServer::RequireLogin(const std::string& user, const std::string& password) {
  std::lock_guard lock(impl_->mutex);
  impl_->login = std::pair{user, password};
}

std::vector<ReceivedMail> LoopbackSmtpServer::Messages() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->messages;
}

}  // namespace platform::net::testing
