/*
 * Builds Settings from small INI files in a scratch folder and from TALVO_ environment variables,
 * then checks which source supplies a value, what a failed lookup reports and how the process-wide
 * current instance is replaced. Environment variables are changed after a Settings has been built
 * and still take effect, so they are consulted at the lookup and not at construction. They outlive
 * a single test, which is why each one is unset in the test that set it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/Files.h"
#include "platform/os/Settings.h"
#include "tests/platform/os/TestFolder.h"

using namespace platform::os;

TEST(Settings, LaterFilesAndThenTheEnvironmentWin) {
  TestFolder folder("settings");
  WriteBinaryFile(folder / "beside.ini", "[database]\npassword=deploy-secret\nrole=talvo\n[cipher]\nkey=abc\n");
  WriteBinaryFile(folder / "user.ini", "[Database]\nRole=operador\n");
  // The third file is never created: an absent file in the list must be skipped and not make
  // construction fail.
  Settings settings({folder / "beside.ini", folder / "user.ini", folder / "missing.ini"});

  EXPECT_EQ(settings.Require("database", "password"), "deploy-secret");
  EXPECT_EQ(settings.Get("DATABASE", "role", ""), "operador");
  EXPECT_EQ(settings.Get("mail", "server", "none"), "none");

  EXPECT_EQ(Settings::EnvironmentName("cipher", "key"), "TALVO_CIPHER_KEY");
  EXPECT_EQ(Settings::EnvironmentName("edoc.manager", "user-name"), "TALVO_EDOC_MANAGER_USER_NAME");
  setenv("TALVO_CIPHER_KEY", "from-env", 1);
  EXPECT_EQ(settings.Require("cipher", "key"), "from-env");
  unsetenv("TALVO_CIPHER_KEY");
  EXPECT_EQ(settings.Require("cipher", "key"), "abc");
}

TEST(Settings, MissingSettingNamesTheKeyButNoValue) {
  TestFolder folder("settings_missing");
  WriteBinaryFile(folder / "s.ini", "[database]\npassword=hunter2\n");
  Settings settings({folder / "s.ini"});
  try {
    settings.Require("mail", "password");
    FAIL() << "no SettingsError";
  } catch (const SettingsError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find("[mail] password"), std::string::npos) << message;
    EXPECT_NE(message.find("TALVO_MAIL_PASSWORD"), std::string::npos) << message;
    // The file's only value must stay out of the message, so that logging the error does not
    // reveal a password.
    EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
  }
}

TEST(Settings, CurrentCanBeReplaced) {
  TestFolder folder("settings_current");
  WriteBinaryFile(folder / "s.ini", "[shell]\nprint=lp -d fiscal\n");
  Settings::SetCurrent(Settings({folder / "s.ini"}));
  EXPECT_EQ(Settings::Current().Get("shell", "print", "lp"), "lp -d fiscal");
  // An empty Settings takes the place of this one, since later tests in the process share the
  // current instance; the lookup then falls back to its default.
  Settings::SetCurrent(Settings());
  EXPECT_EQ(Settings::Current().Get("shell", "print", "lp"), "lp");
}

TEST(Settings, KeysSetThroughTheEnvironmentAreListedWithTheFilesOnes) {
  TestFolder folder("settings_keys");
  WriteBinaryFile(folder / "s.ini", "[dblink]\nFILIAL=/dados/filial.db\nmaster=/dados/antigo.db\n");
  Settings settings({folder / "s.ini"});
  setenv("TALVO_DBLINK_MASTER", "/dados/master.db", 1);
  setenv("TALVO_DBLINK_ESTOQUE", "/dados/estoque.db", 1);
  // Differs from the section by an S before the underscore, so a prefix match that left out the
  // separator would wrongly list it.
  setenv("TALVO_DBLINKS_OUTRO", "/dados/outro.db", 1);
  const std::vector<std::string> keys = settings.Keys("dblink");
  unsetenv("TALVO_DBLINK_MASTER");
  unsetenv("TALVO_DBLINK_ESTOQUE");
  unsetenv("TALVO_DBLINKS_OUTRO");
  // Names come back in lower case and sorted, and master appears once although both the file and
  // the environment define it.
  EXPECT_EQ(keys, (std::vector<std::string>{"estoque", "filial", "master"}));
  EXPECT_EQ(settings.Keys("dblink"), (std::vector<std::string>{"filial", "master"}));
}
