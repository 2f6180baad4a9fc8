/*
 * Builds a MIME message and sends it over SMTP with libcurl, using an account that can be read
 * from the settings. SendMail has the whole message built in memory first, so a bad address, a bad
 * header value or an unreadable attachment raises an error before any connection is made. libcurl
 * then fetches the text piece by piece through ReadUpload, while the recipients travel separately
 * as the envelope. A failed transfer becomes a MailError with a Portuguese cause.
 */
#include "platform/os/Mail.h"

#include <curl/curl.h>

#include <ctime>
#include <random>

#include "platform/net/Base64.h"
#include "platform/os/Files.h"
#include "platform/os/Settings.h"
#include "platform/os/TextFile.h"

namespace platform::os {

namespace {

using platform::net::Base64Encode;

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// RFC 2047 encoded word for header texts that are not plain ASCII.
std::string HeaderText(std::string_view text) {
  return IsAscii(text) ? std::string(text) : "=?UTF-8?B?" + Base64Encode(text) + "?=";
}

// A CR or LF inside a value would end its header line and let the rest pass for further headers,
// so control characters are refused rather than removed.
void CheckHeaderValue(std::string_view what, std::string_view value) {
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7F) throw MailError("Caractere inválido no campo " + std::string(what) + " do e-mail: " + std::string(value));
}

void CheckAddress(std::string_view address) {
  CheckHeaderValue("endereço", address);
  // The address is later put between "<" and ">" and joined to others with ", ", so those
  // characters and blanks would change where it ends. This is a check of form only; whether the
  // address exists is for the server to say.
  if (address.empty() || address.find('@') == std::string_view::npos ||
      address.find_first_of("<>,; ") != std::string_view::npos)
    throw MailError("Endereço de e-mail inválido: \"" + std::string(address) + "\"");
}

std::string Join(const std::vector<std::string>& addresses) {
  std::string text;
  for (const auto& address : addresses) text += (text.empty() ? "" : ", ") + address;
  return text;
}

// Base64 in lines of 76 characters, as MIME asks.
std::string Base64Lines(std::string_view bytes) {
  std::string encoded = Base64Encode(bytes), lines;
  // substr stops at the end of the text, so the last line may be shorter: 75 bytes encode to 100
  // characters, giving lines of 76 and 24. Empty input gives no line.
  for (size_t i = 0; i < encoded.size(); i += 76) lines += encoded.substr(i, 76) + "\r\n";
  return lines;
}

std::string CrLfLines(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      // Skips the LF of a CR LF pair, which would otherwise count as a second line break. "a\r\nb"
      // keeps one break, while "a\n\nb" keeps its two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string RfcDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &local);
  return text;
}

// Parts are encoded in base64, whose standard alphabet has no "_", so the boundary cannot turn up
// inside one.
std::string RandomBoundary() {
  std::random_device device;
  std::uniform_int_distribution<unsigned long long> digits;
  return "=_talvo_" + std::to_string(digits(device));
}

// The message and how much of it libcurl has already taken; offset never passes the size of text.
struct Upload {
  std::string text;
  size_t offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  // libcurl calls this until it returns 0, which ends the message. With 100000 bytes of text and a
  // buffer of 65536, the calls return 65536, 34464 and 0.
  size_t bytes = std::min(size * count, upload->text.size() - upload->offset);
  upload->text.copy(buffer, bytes, upload->offset);
  upload->offset += bytes;
  return bytes;
}

// The library's own texts are English: the clerk reads the cause in Portuguese.
std::string MailFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return "conexão recusada";
    case CURLE_COULDNT_RESOLVE_HOST: return "servidor não encontrado";
    case CURLE_OPERATION_TIMEDOUT: return "tempo de espera esgotado";
    case CURLE_LOGIN_DENIED: return "usuário ou senha recusados";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED: return "falha na conexão segura (TLS)";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "conexão interrompida";
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_UPLOAD_FAILED: return "o servidor recusou a mensagem";
    default: break;
  }
  // A code without a text of its own is still reported by its number, so the cause can be looked
  // up.
  return "código " + std::to_string(static_cast<int>(code));
}

// Owns the libcurl handle and the recipient list, so both are freed when SendMail throws midway.
// Both cleanup functions accept null.
struct Easy {
  CURL* curl = curl_easy_init();
  curl_slist* recipients = nullptr;
  ~Easy() {
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
  }
};

}  // namespace

SmtpServer SmtpServerFromSettings(const Settings& settings, const std::string& section) {
  SmtpServer server;
  server.host = settings.Require(section, "host");
  // The comparison is exact, so "TLS" in capitals is refused with an error instead of falling back
  // to an unencrypted connection.
  std::string security = settings.Get(section, "security", "none");
  if (security == "none") {
    server.security = SmtpSecurity::None;
  } else if (security == "starttls") {
    server.security = SmtpSecurity::StartTls;
  } else if (security == "tls") {
    server.security = SmtpSecurity::Tls;
  } else {
    throw MailError("A configuração [" + section + "] security deve ser none, starttls ou tls, não \"" + security + "\"");
  }
  try {
    // Without a configured port, "tls" uses 465, and both "none" and "starttls" use 25, since
    // STARTTLS begins on a plain connection.
    server.port = std::stoi(settings.Get(section, "port", security == "tls" ? "465" : "25"));
    server.timeout = std::chrono::milliseconds(std::stol(settings.Get(section, "timeout_ms", "30000")));
  } catch (const std::logic_error&) {
    throw MailError("As configurações [" + section + "] port e timeout_ms devem ser números");
  }
  // verifyTls is not read from the section, so it keeps its default of true.
  server.user = settings.Get(section, "user", "");
  server.password = settings.Get(section, "password", "");
  return server;
}

std::vector<std::string> SplitAddresses(std::string_view text) {
  std::vector<std::string> addresses;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(";,", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    auto first = item.find_first_not_of(" \t");
    if (first != std::string_view::npos) addresses.emplace_back(item.substr(first, item.find_last_not_of(" \t") - first + 1));
    start = end + 1;
  }
  return addresses;
}

std::string BuildMimeMessage(const MailMessage& message, const std::string& boundary) {
  CheckAddress(message.from);
  // The bcc addresses are checked here but get no header line below, which is what hides them from
  // the other recipients.
  for (const auto* list : {&message.to, &message.cc, &message.bcc})
    for (const auto& address : *list) CheckAddress(address);
  CheckHeaderValue("assunto", message.subject);

  std::string mime = "From: " + message.from + "\r\n";
  if (!message.to.empty()) mime += "To: " + Join(message.to) + "\r\n";
  if (!message.cc.empty()) mime += "Cc: " + Join(message.cc) + "\r\n";
  mime += "Subject: " + HeaderText(message.subject) + "\r\n";
  mime += "Date: " + RfcDate() + "\r\n";
  mime += "MIME-Version: 1.0\r\n";
  // The boundary is quoted because it may hold "=", which MIME does not allow in a bare parameter.
  // The empty line ends the headers. The message is multipart even when it has no attachment.
  mime += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";

  mime += "--" + boundary + "\r\n";
  mime += std::string("Content-Type: ") + (message.html ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
  mime += "Content-Transfer-Encoding: base64\r\n\r\n";
  // Line ends are made CR LF before encoding, as base64 hides them from anything that could
  // convert them later.
  mime += Base64Lines(CrLfLines(message.body));

  for (const auto& attachment : message.attachments) {
    std::string name = attachment.fileName.empty() ? attachment.file.filename().string() : attachment.fileName;
    CheckHeaderValue("nome do anexo", name);
    CheckHeaderValue("tipo do anexo", attachment.contentType);
    std::string escaped;
    // The name stands in a quoted string, where a bare quote would end it early: a"b.pdf becomes
    // a\"b.pdf.
    for (char c : HeaderText(name)) escaped += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    // A file path takes precedence over data. The file is read whole into memory, and a failure
    // leaves as FileError, not MailError.
    std::string bytes = attachment.file.empty() ? attachment.data : ReadBinaryFile(attachment.file);
    mime += "--" + boundary + "\r\n";
    mime += "Content-Type: " + attachment.contentType + "; name=\"" + escaped + "\"\r\n";
    mime += "Content-Transfer-Encoding: base64\r\n";
    mime += "Content-Disposition: attachment; filename=\"" + escaped + "\"\r\n\r\n";
    mime += Base64Lines(bytes);
  }
  // The two extra hyphens mark the end of the last part.
  mime += "--" + boundary + "--\r\n";
  return mime;
}

void SendMail(const SmtpServer& server, const MailMessage& message) {
  // Any one of the three lists is enough, so a mail with bcc recipients alone is sent.
  if (message.to.empty() && message.cc.empty() && message.bcc.empty()) throw MailError("O e-mail não tem destinatário");
  CheckHeaderValue("servidor", server.host);
  Upload upload{BuildMimeMessage(message, RandomBoundary())};
  // With "smtps" TLS starts with the connection. STARTTLS uses "smtp" and is switched on by an
  // option below.
  std::string scheme = server.security == SmtpSecurity::Tls ? "smtps://" : "smtp://";
  std::string url = scheme + server.host + ":" + std::to_string(server.port);
  std::string from = "<" + message.from + ">";

  Easy easy;
  if (!easy.curl) throw MailError("Não foi possível criar a transferência do e-mail");
  for (const auto* list : {&message.to, &message.cc, &message.bcc})
    for (const auto& address : *list) {
      // On failure curl_slist_append returns null and leaves the old list as it was. Keeping the
      // result in next first means easy.recipients still points to that list and it gets freed.
      curl_slist* next = curl_slist_append(easy.recipients, ("<" + address + ">").c_str());
      if (!next) throw std::bad_alloc();
      easy.recipients = next;
    }
  curl_easy_setopt(easy.curl, CURLOPT_URL, url.c_str());
  // Keeps the transfer to mail protocols, whatever the URL built from the configured host turns
  // out to be.
  curl_easy_setopt(easy.curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Keeps libcurl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(easy.curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.timeout.count()));
  // This limit covers the whole transfer, connecting included, so a large attachment on a slow
  // line must also fit in it.
  curl_easy_setopt(easy.curl, CURLOPT_TIMEOUT_MS, static_cast<long>(server.timeout.count()));
  // CURLUSESSL_ALL makes the transfer fail when the server does not offer STARTTLS, instead of
  // going on unencrypted.
  if (server.security == SmtpSecurity::StartTls) curl_easy_setopt(easy.curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(easy.curl, CURLOPT_SSL_VERIFYPEER, server.verifyTls ? 1L : 0L);
  // The value 2 requires the certificate to match the host name; the option above checks only who
  // issued it.
  curl_easy_setopt(easy.curl, CURLOPT_SSL_VERIFYHOST, server.verifyTls ? 2L : 0L);
  if (!server.user.empty()) {
    curl_easy_setopt(easy.curl, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(easy.curl, CURLOPT_PASSWORD, server.password.c_str());
  }
  curl_easy_setopt(easy.curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(easy.curl, CURLOPT_MAIL_RCPT, easy.recipients);
  curl_easy_setopt(easy.curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy.curl, CURLOPT_READFUNCTION, ReadUpload);
  // libcurl keeps the pointers to upload and to the recipient list without copying them, so both
  // must live until curl_easy_perform returns.
  curl_easy_setopt(easy.curl, CURLOPT_READDATA, &upload);

  CURLcode code = curl_easy_perform(easy.curl);
  if (code != CURLE_OK)
    throw MailError("O envio do e-mail pelo servidor " + url + " falhou: " + MailFailure(code));
}

}  // namespace platform::os
