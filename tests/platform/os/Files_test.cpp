/*
 * Exercises the file helpers on real folders: cleaning names, wildcard matching, copying, moving,
 * deleting, listing, folder permissions and the configuration path. The tests that touch the disk
 * work inside their own TestFolder. Failures are expected as FileError, except for deleting an
 * absent file, which is an ordinary false.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/Files.h"
#include "tests/platform/os/TestFolder.h"

using namespace platform::os;

TEST(Files, FileNamesAreCleanedOfCharactersAFileNameMayNotHold) {
  struct Case { const char* name; const char* clean; };
  // Each forbidden character, line breaks and tabs included, becomes one underscore, so the length
  // is kept. Accented UTF-8 letters must pass through unchanged.
  const Case cases[] = {{"NF 123/1.pdf", "NF 123_1.pdf"}, {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
                        {"linha\nnova\t.txt", "linha_nova_.txt"}, {"Ação.xml", "Ação.xml"}};
  for (const auto& c : cases) EXPECT_EQ(CleanFileName(c.name), c.clean) << c.name;
}

TEST(Files, PatternsMatchLikeWindowsWildcards) {
  struct Case { const char* name; const char* pattern; bool matches; };
  // Case is ignored, a question mark stands for exactly one character, and an asterisk may match
  // nothing. In the last case the asterisk takes 237 and the two question marks take 01.
  const Case cases[] = {{"nota.XML", "*.xml", true}, {"nota.xml.bak", "*.xml", false}, {"NF1.txt", "NF?.txt", true},
                        {"NF12.txt", "NF?.txt", false}, {"abc", "*", true}, {"", "*", true}, {"ab", "a*b*", true},
                        {"retorno_237_01.ret", "retorno_*_??.ret", true}};
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(Files, CopyMoveDeleteAndListWork) {
  TestFolder folder("files");
  ForceFolders(folder / "a" / "b");
  WriteBinaryFile(folder / "a" / "1.xml", "um");
  WriteBinaryFile(folder / "a" / "2.XML", "dois");
  WriteBinaryFile(folder / "a" / "3.txt", "tres");

  // The pattern also finds the upper-case extension, and the checks by index need the list to come
  // back in name order.
  auto listed = ListFiles(folder / "a", "*.xml");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].filename(), "1.xml");
  EXPECT_EQ(listed[1].filename(), "2.XML");

  CopyFile(folder / "a" / "1.xml", folder / "a" / "b" / "1.xml");
  EXPECT_EQ(ReadBinaryFile(folder / "a" / "b" / "1.xml"), "um");
  // The final false forbids overwriting, and the target exists from the copy above.
  EXPECT_THROW(CopyFile(folder / "a" / "2.XML", folder / "a" / "b" / "1.xml", false), FileError);
  MoveFile(folder / "a" / "3.txt", folder / "a" / "b" / "3.txt");
  EXPECT_FALSE(std::filesystem::exists(folder / "a" / "3.txt"));
  EXPECT_TRUE(DeleteFile(folder / "a" / "b" / "3.txt"));
  EXPECT_FALSE(DeleteFile(folder / "a" / "b" / "3.txt"));
  EXPECT_THROW(ListFiles(folder / "none"), FileError);
  EXPECT_THROW(ReadBinaryFile(folder / "none.txt"), FileError);
}

TEST(Files, PrivateFoldersAreOwnerOnlyAndExistingOnesAreLeftAsTheyAre) {
  TestFolder folder("private");
  ForcePrivateFolder(folder / "a/b/c");
  EXPECT_EQ(std::filesystem::status(folder / "a/b/c").permissions(), std::filesystem::perms::owner_all);
  // Widens the permissions so the second call can show that it does not reset a folder it did not
  // create.
  std::filesystem::permissions(folder / "a/b/c", std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
  ForcePrivateFolder(folder / "a/b/c");
  EXPECT_EQ(std::filesystem::status(folder / "a/b/c").permissions(),
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
  WriteBinaryFile(folder / "file", "x");
  EXPECT_THROW(ForcePrivateFolder(folder / "file"), FileError);
}

TEST(Files, ConfigurationFolderFollowsXdgAndIsCreated) {
  TestFolder folder("xdg");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable.
  std::string previous = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  EXPECT_EQ(ConfigFolder(), folder.path() / "talvo");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "talvo"));
  EXPECT_EQ(std::filesystem::status(folder.path() / "talvo").permissions(), std::filesystem::perms::owner_all)
      << "other users may not read or plant files in it";
  EXPECT_EQ(SpecialFolderPath(SpecialFolder::AppData), folder.path());
  // Unset and empty are different states, so each is restored in its own way. The checks above use
  // EXPECT, which lets a failed one still reach this line.
  if (saved) setenv("XDG_CONFIG_HOME", previous.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  // Ties the test to the name of its executable: renaming the build target breaks this check.
  EXPECT_TRUE(std::filesystem::exists(ExecutableFolder() / "platform_os_tests"));
}
