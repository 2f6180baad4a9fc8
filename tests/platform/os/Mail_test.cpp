/*
 * Sends messages to an SMTP server on the loopback interface and examines what arrives, both the
 * envelope (login, sender, recipients) and the raw message data. SendMail gets the account as an
 * SmtpServer value, either built here or read from a settings section. Messages that fail
 * validation must raise MailError before anything is delivered, which the tests confirm by looking
 * at the server's list of messages.
 */
#include <gtest/gtest.h>

#include "platform/net/Base64.h"
#include "platform/net/testing/LoopbackSmtpServer.h"
#include "platform/os/Files.h"
#include "platform/os/Mail.h"
#include "platform/os/Settings.h"
#include "tests/platform/os/TestFolder.h"

using namespace platform::os;
using platform::net::Base64Decode;
using platform::net::testing::LoopbackSmtpServer;

namespace {

// The port is taken from the running server, so the server must be created first. The timeout of
// two seconds keeps a stuck dialogue from hanging the test.
SmtpServer Loopback(const LoopbackSmtpServer& fake) {
  return {.host = "127.0.0.1", .port = fake.port(), .user = "faturamento@talvo.test", .password = "s3nha-smtp",
          .timeout = std::chrono::milliseconds(2000)};
}

// The decoded content of the part whose headers contain the marker.
std::string PartContent(const std::string& data, const std::string& marker) {
  auto at = data.find(marker);
  if (at == std::string::npos) return "<no part " + marker + ">";
  auto start = data.find("\r\n\r\n", at) + 4;
  auto end = data.find("\r\n--", start);
  return Base64Decode(data.substr(start, end - start));
}

}  // namespace

TEST(Mail, MessageWithAnAttachmentArrivesWhole) {
  LoopbackSmtpServer fake;
  fake.RequireLogin("faturamento@talvo.test", "s3nha-smtp");
  TestFolder folder("mail");
  std::string pdf = "%PDF-1.4\n";
  // Since 7 and 256 share no factor, the sequence runs through all 256 byte values, zero and line
  // ends included, before it repeats.
  for (int i = 0; i < 20000; ++i) pdf += static_cast<char>(i * 7 % 256);
  // A line holding only a dot ends the data in SMTP, so the client must get it across in some
  // protected form.
  pdf += "\r\n.\r\n..\r\nend";  // lines an SMTP transfer must not cut or alter
  WriteBinaryFile(folder / "boleto.pdf", pdf);

  MailMessage message{.from = "faturamento@talvo.test",
                      .to = SplitAddresses("chefe@cliente.test; gerente@cliente.test;"),
                      .cc = {"copia@cliente.test"},
                      .bcc = {"oculto@talvo.test"},
                      .subject = "Liberação Romaneio 123 com divergência de peso",
                      .body = "Em 01/02/2024 o usuário X\r\rJustificativa da liberação: teste",
                      .attachments = {{.file = folder / "boleto.pdf", .contentType = "application/pdf"},
                                      {.fileName = "nota.xml", .data = "<nfe/>", .contentType = "text/xml"}}};
  SendMail(Loopback(fake), message);

  auto received = fake.Messages();
  ASSERT_EQ(received.size(), 1u);
  const auto& mail = received[0];
  EXPECT_EQ(mail.user, "faturamento@talvo.test");
  EXPECT_EQ(mail.password, "s3nha-smtp");
  EXPECT_EQ(mail.from, "faturamento@talvo.test");
  // The envelope lists recipients in the order to, cc, bcc. The hidden copy exists only there: the
  // next checks find To and Cc in the headers, and no trace of the bcc address anywhere in the
  // data.
  EXPECT_EQ(mail.recipients, (std::vector<std::string>{"chefe@cliente.test", "gerente@cliente.test",
                                                      "copia@cliente.test", "oculto@talvo.test"}));
  EXPECT_NE(mail.data.find("To: chefe@cliente.test, gerente@cliente.test\r\n"), std::string::npos);
  EXPECT_NE(mail.data.find("Cc: copia@cliente.test\r\n"), std::string::npos);
  EXPECT_EQ(mail.data.find("oculto"), std::string::npos);
  // Accented letters are not allowed raw in a classic mail header, so the subject travels as a
  // base64 encoded word.
  EXPECT_NE(mail.data.find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_EQ(PartContent(mail.data, "text/plain"), "Em 01/02/2024 o usuário X\r\n\r\nJustificativa da liberação: teste");
  EXPECT_EQ(PartContent(mail.data, "filename=\"boleto.pdf\""), pdf);
  EXPECT_EQ(PartContent(mail.data, "filename=\"nota.xml\""), "<nfe/>");
}

TEST(Mail, RefusedLoginFailsWithoutShowingThePassword) {
  LoopbackSmtpServer fake;
  // The server expects a password other than the one Loopback supplies, so the login is refused.
  fake.RequireLogin("faturamento@talvo.test", "outra");
  MailMessage message{.from = "faturamento@talvo.test", .to = {"a@cliente.test"}, .subject = "x", .body = "y"};
  try {
    SendMail(Loopback(fake), message);
    FAIL() << "no MailError";
  } catch (const MailError& error) {
    std::string text = error.what();
    // The error must name the server, to be of use in a log, but must not contain the password.
    EXPECT_NE(text.find("smtp://127.0.0.1:" + std::to_string(fake.port())), std::string::npos) << text;
    EXPECT_EQ(text.find("s3nha-smtp"), std::string::npos) << text;
  }
  EXPECT_TRUE(fake.Messages().empty());
}

TEST(Mail, UnsafeOrMissingAddressesAreRefusedBeforeSending) {
  LoopbackSmtpServer fake;
  struct Case { MailMessage message; };
  // In turn: no recipient at all, a recipient whose line break would add an SMTP command, a
  // subject whose line break would add a header, and a sender that is not an address. The subject
  // labels the case when a check fails.
  const Case cases[] = {
      {{.from = "a@talvo.test", .subject = "no recipient"}},
      {{.from = "a@talvo.test", .to = {"b@x.test>\r\nRCPT TO:<c@x.test"}, .subject = "injected"}},
      {{.from = "a@talvo.test", .to = {"b@x.test"}, .subject = "line\r\nBcc: c@x.test"}},
      {{.from = "not-an-address", .to = {"b@x.test"}, .subject = "bad from"}},
  };
  for (const auto& c : cases) EXPECT_THROW(SendMail(Loopback(fake), c.message), MailError) << c.message.subject;
  EXPECT_TRUE(fake.Messages().empty());
  // Semicolons and commas both separate; blanks around an address are trimmed and empty entries
  // dropped.
  EXPECT_EQ(SplitAddresses(" a@x.test ;; b@y.test, c@z.test;"),
            (std::vector<std::string>{"a@x.test", "b@y.test", "c@z.test"}));
}

TEST(Mail, AccountComesFromSettings) {
  TestFolder folder("mail_settings");
  // No port is given, so it has to follow from the security setting: tls leads to 465, the port
  // for implicit TLS.
  WriteBinaryFile(folder / "s.ini", "[mail]\nhost=127.0.0.1\nsecurity=tls\nuser=u@talvo.test\npassword=p\n"
                                    "[bad]\nhost=h\nsecurity=ssl3\n");
  Settings settings({folder / "s.ini"});
  SmtpServer server = SmtpServerFromSettings(settings);
  EXPECT_EQ(server.host, "127.0.0.1");
  EXPECT_EQ(server.port, 465);
  EXPECT_EQ(server.security, SmtpSecurity::Tls);
  EXPECT_EQ(server.user, "u@talvo.test");
  EXPECT_EQ(server.password, "p");
  EXPECT_THROW(SmtpServerFromSettings(settings, "bad"), MailError);
  // An unknown security value is a mail error, whereas a section that is not there is reported by
  // the settings themselves.
  EXPECT_THROW(SmtpServerFromSettings(settings, "missing"), SettingsError);
}
