/*
 * Checks that UTF-8 text in memory turns into the expected bytes on disk and comes back unchanged,
 * for Windows-1252 and UTF-8 files and several line ends. WriteTextLines, WriteTextFile and
 * TextFileWriter make the files, ReadBinaryFile shows their raw bytes, and ReadTextFile and
 * ReadTextLines decode them again.
 */
#include <gtest/gtest.h>

#include "platform/os/Files.h"
#include "platform/os/TextFile.h"
#include "tests/platform/os/TestFolder.h"

using namespace platform::os;

TEST(TextFile, Windows1252WithCrOnlyLineEndsIsWrittenAndReadBackByteForByte) {
  TestFolder folder("textfile");
  auto file = folder / "nota.txt";
  // The empty last element becomes a lone line end in the file and must still be there after
  // reading.
  const std::vector<std::string> lines = {"NOTA FISCAL|1|", "Razão Social: Frigorífico Açaí Ltda.", "Preço € 10,00 – “ok”", ""};
  WriteTextLines(file, lines, TextEncoding::Windows1252, LineEnd::Cr);

  // Some literals are split after an escape because a following "f" or "a" is a hex digit and
  // would be read as part of it.
  const std::string expected =
      "NOTA FISCAL|1|\r"
      "Raz\xE3o Social: Frigor\xED" "fico A\xE7" "a\xED Ltda.\r"
      "Pre\xE7o \x80 10,00 \x96 \x93ok\x94\r"
      "\r";
  EXPECT_EQ(ReadBinaryFile(file), expected);
  EXPECT_EQ(ReadTextLines(file, TextEncoding::Windows1252), lines);

  // Reading and writing again gives the very same bytes.
  std::string before = ReadBinaryFile(file);
  WriteTextFile(file, ReadTextFile(file, TextEncoding::Windows1252), TextEncoding::Windows1252);
  EXPECT_EQ(ReadBinaryFile(file), before);
}

TEST(TextFile, EveryWindows1252ByteRoundTripsAndForeignCharactersBecomeQuestionMarks) {
  std::string all;
  // Includes the five byte values Windows-1252 leaves undefined, such as 0x81, which must survive
  // the round trip too.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
  EXPECT_EQ(Windows1252ToUtf8("\x80\x9F\xE7"), "€Ÿç");
  // One question mark per character, not per byte: each of the two is three bytes long in UTF-8.
  EXPECT_EQ(Utf8ToWindows1252("日本 ok"), "?? ok");
  // Malformed UTF-8 is an error and is not replaced: first a lead byte cut off by the end, then
  // one followed by a plain letter.
  EXPECT_THROW(Utf8ToWindows1252("abc\xC3"), TextEncodingError);
  EXPECT_THROW(Utf8ToWindows1252("\xE3o"), TextEncodingError);
}

TEST(TextFile, LineEndsAreTheOnesAskedFor) {
  TestFolder folder("lineends");
  struct Case { LineEnd lineEnd; bool endLast; const char* bytes; };
  const Case cases[] = {{LineEnd::CrLf, true, "a\r\nb\r\n"}, {LineEnd::Cr, false, "a\rb"}, {LineEnd::Lf, true, "a\nb\n"}};
  for (const auto& c : cases) {
    WriteTextLines(folder / "f.txt", {"a", "b"}, TextEncoding::Utf8, c.lineEnd, c.endLast);
    EXPECT_EQ(ReadBinaryFile(folder / "f.txt"), c.bytes);
  }
  // CR LF counts as one line end, the styles may be mixed, and a final line end adds no empty
  // line.
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(TextFile, WriterWritesPiecesAndAppends) {
  TestFolder folder("writer");
  auto file = folder / "dup.prn";
  {
    TextFileWriter writer(file, TextEncoding::Windows1252, LineEnd::CrLf);
    writer.Write("\x1B" "E");
    writer.WriteLine("DUPLICATA Nº 1");
    writer.Close();
  }
  {
    // The last argument asks for appending; without it the first writer's line would be lost.
    // WriteLine with no text then adds just a line end.
    TextFileWriter writer(file, TextEncoding::Windows1252, LineEnd::CrLf, true);
    writer.WriteLine();
  }
  EXPECT_EQ(ReadBinaryFile(file), "\x1B" "EDUPLICATA N\xBA 1\r\n\r\n");
  EXPECT_EQ(ReadTextFile(file, TextEncoding::Windows1252), "\x1B" "EDUPLICATA Nº 1\r\n\r\n");
  EXPECT_THROW(TextFileWriter(folder / "missing" / "x.txt", TextEncoding::Utf8, LineEnd::Lf), FileError);
}

TEST(TextFile, Utf8ByteOrderMarkIsDroppedOnReading) {
  TestFolder folder("bom");
  WriteBinaryFile(folder / "b.txt", "\xEF\xBB\xBFolá");
  EXPECT_EQ(ReadTextFile(folder / "b.txt", TextEncoding::Utf8), "olá");
}
