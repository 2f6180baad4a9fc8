/*
 * Converts between UTF-8 text in memory and UTF-8 or Windows-1252 bytes on disk, and splits and
 * joins lines. Reading takes a file's bytes, decodes them and then splits; writing joins the
 * lines, encodes the text and then stores it. The whole-file functions and TextFileWriter share
 * Encode, which parses the text only for Windows-1252; UTF-8 goes out as given.
 */
#include "platform/os/TextFile.h"

#include <array>

#include "platform/os/Files.h"

namespace platform::os {

namespace {

// Code points of the bytes 0x80-0x9F; the five bytes Windows leaves undefined
// map to the C1 control of the same value, so that every byte round-trips.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough, since the caller passes only table entries and values below 0x100. The
// byte 0x80 arrives as U+20AC and leaves as E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char ToWindows1252(char32_t c) {
  // In these ranges the byte equals the code point. The rest is found by searching the table
  // backwards: U+20AC is entry 0, hence byte 0x80.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

std::string Encode(std::string_view text, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? std::string(text) : Utf8ToWindows1252(text);
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A stray
    // continuation byte gives 0 and is refused, as is a sequence cut off by the end of the text.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > utf8.size())
      throw TextEncodingError("Malformed UTF-8 text at byte " + std::to_string(i));
    // The shifted mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A1 gives 3, then 3 * 64 + 0x21 = 0xE1, "á".
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) throw TextEncodingError("Malformed UTF-8 text at byte " + std::to_string(i + k));
      c = (c << 6) | (next & 0x3F);
    }
    out += ToWindows1252(c);
    i += length;
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and miss
    // the table's range.
    auto b = static_cast<unsigned char>(byte);
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t(b));
  }
  return out;
}

std::string_view LineEndText(LineEnd lineEnd) {
  switch (lineEnd) {
    case LineEnd::Lf: return "\n";
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Cr: return "\r";
  }
  return "\n";
}

std::string ReadTextFile(const std::filesystem::path& file, TextEncoding encoding) {
  std::string bytes = ReadBinaryFile(file);
  // Returns before the byte-order mark check, so the same three bytes in a Windows-1252 file stay
  // as text.
  if (encoding == TextEncoding::Windows1252) return Windows1252ToUtf8(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return bytes;
}

void WriteTextFile(const std::filesystem::path& file, std::string_view text, TextEncoding encoding) {
  WriteBinaryFile(file, Encode(text, encoding));
}

// A final line end adds no empty line: "a" and "a\n" both give one line, and empty text gives
// none. Empty lines in between are kept: "a\n\nb" gives three.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& file, TextEncoding encoding) {
  return SplitLines(ReadTextFile(file, encoding));
}

void WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines, TextEncoding encoding,
                    LineEnd lineEnd, bool endLastLine) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    // Without endLastLine the line ends only separate the lines, so the last one gets none.
    if (endLastLine || i + 1 < lines.size()) text += LineEndText(lineEnd);
  }
  WriteTextFile(file, text, encoding);
}

// Binary mode keeps the stream from translating line ends, so the ones chosen here reach the file
// unchanged.
TextFileWriter::TextFileWriter(const std::filesystem::path& file, TextEncoding encoding, LineEnd lineEnd, bool append)
    : file_(file),
      encoding_(encoding),
      lineEnd_(lineEnd),
      out_(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc)) {
  if (!out_) throw FileError("Não foi possível abrir \"" + file.string() + "\" para gravação");
}

// A failure to flush the last bytes goes unreported here; call Close first to learn of it.
TextFileWriter::~TextFileWriter() {
  if (out_.is_open()) out_.close();
}

void TextFileWriter::Write(std::string_view text) {
  if (!out_.is_open()) throw FileError("O arquivo \"" + file_.string() + "\" está fechado");
  // Encoded in full before anything is written, so malformed text adds no bytes. For Windows-1252
  // each piece must hold whole characters: a sequence split across two calls is refused.
  std::string bytes = Encode(text, encoding_);
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) throw FileError("Não foi possível gravar \"" + file_.string() + "\"");
}

void TextFileWriter::WriteLine(std::string_view text) {
  Write(text);
  Write(LineEndText(lineEnd_));
}

// Buffered bytes may fail only while closing, so the stream is checked afterwards. A second call
// does nothing.
void TextFileWriter::Close() {
  if (!out_.is_open()) return;
  out_.close();
  if (!out_) throw FileError("Não foi possível gravar \"" + file_.string() + "\"");
}

}  // namespace platform::os
