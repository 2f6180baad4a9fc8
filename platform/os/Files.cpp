/*
 * Finds the program's folders from environment variables with fallbacks, and handles files through
 * std::filesystem and the standard streams. Failures that come back in a std::error_code go to
 * Fail, which raises a FileError naming the operation and the path. ConfigFolder relies on
 * ForcePrivateFolder, which leaves the parents to ForceFolders, and ListFiles filters names
 * through MatchesPattern. No state is kept between calls, so a changed variable is seen the next
 * time.
 */
#include "platform/os/Files.h"

#include "platform/os/SystemError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform::os {

namespace {

// A variable that is set but empty counts as unset.
fs::path EnvironmentFolder(const char* name, const fs::path& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? fs::path(value) : fallback;
}

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw FileError("A pasta pessoal é desconhecida: HOME não está definida");
  return home;
}

[[noreturn]] void Fail(const std::string& operation, const fs::path& path, const std::error_code& error) {
  throw FileError("Não foi possível " + operation + " \"" + path.string() + "\" (" + SystemErrorText(error) + ")");
}

// tolower is undefined for negative values other than EOF, and char may be signed, hence the
// casts.
bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

fs::path TempFolder() { return EnvironmentFolder("TMPDIR", "/tmp"); }

fs::path ExecutableFolder() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) Fail("achar a pasta do programa a partir de", "/proc/self/exe", error);
  return program.parent_path();
}

fs::path ConfigFolder() {
  fs::path folder = EnvironmentFolder("XDG_CONFIG_HOME", HomeFolder() / ".config") / "talvo";
  ForcePrivateFolder(folder);
  return folder;
}

fs::path SpecialFolderPath(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::Home: return HomeFolder();
    case SpecialFolder::Desktop: return EnvironmentFolder("XDG_DESKTOP_DIR", HomeFolder() / "Desktop");
    case SpecialFolder::Documents: return EnvironmentFolder("XDG_DOCUMENTS_DIR", HomeFolder() / "Documents");
    case SpecialFolder::AppData: return EnvironmentFolder("XDG_CONFIG_HOME", HomeFolder() / ".config");
    case SpecialFolder::LocalAppData: return EnvironmentFolder("XDG_DATA_HOME", HomeFolder() / ".local" / "share");
    case SpecialFolder::Temp: return TempFolder();
  }
  throw FileError("Pasta especial desconhecida");
}

std::string CleanFileName(std::string_view name) {
  std::string clean(name);
  for (char& c : clean) {
    // The cast keeps the UTF-8 bytes of accented letters, negative in a signed char, from passing
    // for control characters. "a/b:c" becomes "a_b_c".
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  return clean;
}

void ForceFolders(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) Fail("criar a pasta", folder, error);
}

void ForcePrivateFolder(const fs::path& folder) {
  if (folder.has_parent_path()) ForceFolders(folder.parent_path());
  // The mode goes to mkdir itself, so there is no moment when a new folder is open to others. An
  // entry that already exists keeps its permissions, and the next check refuses it when it is not
  // a folder.
  if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    Fail("criar a pasta", folder, std::error_code(errno, std::generic_category()));
  if (!fs::is_directory(folder)) Fail("criar a pasta", folder, std::make_error_code(std::errc::not_a_directory));
}

void CopyFile(const fs::path& from, const fs::path& to, bool overwrite) {
  std::error_code error;
  auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  fs::copy_file(from, to, options, error);
  if (error) Fail("copiar \"" + from.string() + "\" para", to, error);
}

void MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  // rename cannot cross file systems, so there the file is copied and the source removed. A failed
  // copy throws before the source is touched, and remove overwrites error, so the check below
  // reports the removal and not the old cross-device code.
  if (error == std::errc::cross_device_link) {
    CopyFile(from, to, true);
    fs::remove(from, error);
  }
  if (error) Fail("mover \"" + from.string() + "\" para", to, error);
}

bool DeleteFile(const fs::path& file) {
  std::error_code error;
  bool removed = fs::remove(file, error);
  if (error) Fail("excluir", file, error);
  return removed;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with backtracking to the last "*".
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // The last "*" takes one more character and the rest of the pattern is tried again. With
      // "abcb" and "*b", the first "b" matches but leaves "cb" over; the star then grows from "a"
      // to "ab" and to "abc", and the final "b" completes the match.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<fs::path> ListFiles(const fs::path& folder, std::string_view pattern) {
  std::error_code error;
  std::vector<fs::path> files;
  // A folder that cannot be opened, or an increment that fails midway, sets error and ends the
  // loop; the check after it raises instead of returning a partial list.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file() && MatchesPattern(it->path().filename().string(), pattern)) files.push_back(it->path());
  }
  if (error) Fail("listar a pasta", folder, error);
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadBinaryFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileError("Não foi possível abrir \"" + file.string() + "\" para leitura");
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) throw FileError("Não foi possível ler \"" + file.string() + "\"");
  return bytes;
}

void WriteBinaryFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw FileError("Não foi possível abrir \"" + file.string() + "\" para gravação");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the check below.
  out.close();
  if (!out) throw FileError("Não foi possível gravar \"" + file.string() + "\"");
}

}  // namespace platform::os
