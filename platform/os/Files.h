#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

namespace fs = std::filesystem;

// A file operation that failed; the message names the operation and the path.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

fs::path TempFolder();        // $TMPDIR, else /tmp
fs::path ExecutableFolder();  // the folder of the running program
fs::path ConfigFolder();      // $XDG_CONFIG_HOME/talvo, else ~/.config/talvo; created owner-only when missing

// The Windows special folders the system names, on their Linux equivalents.
enum class SpecialFolder { Home, Desktop, Documents, AppData, LocalAppData, Temp };
fs::path SpecialFolderPath(SpecialFolder folder);

// The name with the characters a file name may not hold (\ / : * ? " < > | and
// control characters) replaced by "_".
std::string CleanFileName(std::string_view name);

void ForceFolders(const fs::path& folder);
// Creates the folder's parents as ForceFolders does and the folder itself, when
// missing, readable and writable by its owner only.
void ForcePrivateFolder(const fs::path& folder);
void CopyFile(const fs::path& from, const fs::path& to, bool overwrite = true);
void MoveFile(const fs::path& from, const fs::path& to);
bool DeleteFile(const fs::path& file);  // false when there was no such file

// The regular files of a folder whose names match a pattern of * and ?
// (letters compared without case), sorted by name.
std::vector<fs::path> ListFiles(const fs::path& folder, std::string_view pattern = "*");
bool MatchesPattern(std::string_view name, std::string_view pattern);

std::string ReadBinaryFile(const fs::path& file);
void WriteBinaryFile(const fs::path& file, std::string_view bytes);

}  // namespace platform::os
