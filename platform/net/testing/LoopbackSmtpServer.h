#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform::net::testing {

struct ReceivedMail {
  std::string from;                     // the MAIL FROM address, without "<>"
  std::vector<std::string> recipients;  // the RCPT TO addresses
  std::string data;                     // the message as sent after DATA, dot-stuffing undone
  std::string user;                     // the AUTH user, empty without AUTH
  std::string password;
};

// An SMTP server on 127.0.0.1 and a free port that accepts every message
// (EHLO, AUTH PLAIN and LOGIN, MAIL, RCPT, DATA, RSET, NOOP, QUIT) and keeps it.
class LoopbackSmtpServer {
 public:
  LoopbackSmtpServer();
  ~LoopbackSmtpServer();
  LoopbackSmtpServer(const LoopbackSmtpServer&) = delete;
  LoopbackSmtpServer& operator=(const LoopbackSmtpServer&) = delete;

  int port() const;

  // From now on MAIL is refused (530) without AUTH, and AUTH with other credentials (535).
  void RequireLogin(const std::string& user, const std::string& password);

  std::vector<ReceivedMail> Messages() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::net::testing
