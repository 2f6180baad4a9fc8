#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class SmtpSecurity { None, StartTls, Tls };

// The account a mail goes out through. The password is used for AUTH only and
// never appears in a message.
struct SmtpServer {
  std::string host{};
  int port = 25;
  SmtpSecurity security = SmtpSecurity::None;
  std::string user{};  // empty: no authentication
  std::string password{};
  bool verifyTls = true;
  std::chrono::milliseconds timeout{30'000};
};

class Settings;

// The account of a settings section ([mail] by default): host, port, security
// (none, starttls or tls), user, password, timeout_ms.
SmtpServer SmtpServerFromSettings(const Settings& settings, const std::string& section = "mail");

// An attachment from a file, or from bytes in memory when no file is given.
struct MailAttachment {
  std::filesystem::path file{};
  std::string fileName{};  // the name the recipient sees; empty: the file's own name
  std::string data{};
  std::string contentType = "application/octet-stream";
};

struct MailMessage {
  std::string from{};
  std::vector<std::string> to{};
  std::vector<std::string> cc{};
  std::vector<std::string> bcc{};  // receive the mail without appearing in it
  std::string subject{};
  std::string body{};  // UTF-8; lines may end in CR, LF or CR LF
  bool html = false;
  std::vector<MailAttachment> attachments{};
};

// "a@x.com; b@y.com;" or "a@x.com, b@y.com" to the addresses, blanks trimmed.
std::vector<std::string> SplitAddresses(std::string_view text);

// The message in Internet format (CR LF lines, base64 parts); boundary separates the parts.
std::string BuildMimeMessage(const MailMessage& message, const std::string& boundary);

void SendMail(const SmtpServer& server, const MailMessage& message);

}  // namespace platform::os
