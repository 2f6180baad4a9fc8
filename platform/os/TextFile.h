#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// Text in memory is UTF-8; files are UTF-8 or Windows-1252 ("ANSI").
enum class TextEncoding { Utf8, Windows1252 };
enum class LineEnd { Lf, CrLf, Cr };

class TextEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Characters Windows-1252 lacks become "?", as the Windows conversion does.
// Malformed UTF-8 raises TextEncodingError.
std::string Utf8ToWindows1252(std::string_view utf8);
std::string Windows1252ToUtf8(std::string_view bytes);

std::string_view LineEndText(LineEnd lineEnd);

// The text with its own line ends; a UTF-8 byte-order mark is dropped on reading.
std::string ReadTextFile(const std::filesystem::path& file, TextEncoding encoding);
void WriteTextFile(const std::filesystem::path& file, std::string_view text, TextEncoding encoding);

// Lines end with CR LF, CR or LF, in any mix.
std::vector<std::string> SplitLines(std::string_view text);
std::vector<std::string> ReadTextLines(const std::filesystem::path& file, TextEncoding encoding);
void WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines, TextEncoding encoding,
                    LineEnd lineEnd, bool endLastLine = true);

// A text file written piece by piece (Rewrite, Write, Writeln, CloseFile).
class TextFileWriter {
 public:
  TextFileWriter(const std::filesystem::path& file, TextEncoding encoding, LineEnd lineEnd, bool append = false);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void Close();  // raises when the bytes could not be written

 private:
  std::filesystem::path file_;
  TextEncoding encoding_;
  LineEnd lineEnd_;
  std::ofstream out_;
};

}  // namespace platform::os
