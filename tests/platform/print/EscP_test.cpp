/*
 * Checks the exact ESC/P bytes EncodeEscP produces from TextPage objects, and the reduction of
 * accented letters to plain ones. Text is put at a line and column with a set of styles; the
 * encoder sends a position where a run starts and a style code only where the style differs from
 * the one in force.
 */
#include "platform/print/EscP.h"

#include <gtest/gtest.h>

namespace platform::print {
namespace {

TEST(EscP, AccentedLettersAreTransliterated) {
  struct Case { const char* glyph; char out; };
  const Case cases[] = {{"a", 'a'}, {"Ç", 'C'}, {"ã", 'a'}, {"É", 'E'}, {"ü", 'u'}, {"º", 'o'}, {"€", '?'}, {"\x01", '?'}};
  for (const auto& c : cases) EXPECT_EQ(Transliterate(c.glyph), c.out) << c.glyph;
}

TEST(EscP, StylesSwitchOnlyWhenTheyChange) {
  TextPage page(PageSettings{3, 80, Oito, S20cpp});
  page.Put(1, 1, "AB", {});                        // default pitch: elite condensed
  page.Put(1, 3, "CD", {});
  page.Put(2, 1, "W", {expandido, sublinhado, italico});
  const std::string codes = EncodeEscP({page});
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes, which would end a plain C string. CD directly follows AB in
  // the same style, so it needs no position or style code of its own.
  const std::string expected = "\x1B@"s + "\x1B" "0" "\x1B" "C\x03"s
                               + "\x1B$\x00\x00"s + "\x1BM\x0F" "ABCD\r\n"
                               // expanded over the default pitch: condensed elite stays, double width on
                               + "\x1B$\x00\x00"s + "\x1BW\x01"s + "\x1B" "4" "\x1B-\x01"s + "W\r\n"
                               + "\x0C";
  EXPECT_EQ(codes, expected);
}

TEST(EscP, TextOverAWiderTextSplitsItAndEachPartKeepsItsPlace) {
  TextPage page(PageSettings{2, 80, Seis, S20cpp});
  page.Put(1, 1, "000", {expandido});  // 10 cpi on a 20 cpi grid: 0.1" each
  page.Put(1, 3, "X", {});              // 0.1"-0.15": over the second "0" only
  const std::vector<Cell> cells = page.Line(1);
  // Each expanded zero covers two grid columns, so they start at columns 1, 3 and 5, and X
  // replaces the middle one.
  ASSERT_EQ(page.Text().substr(0, 5), "0 X 0");
  // Index 2 is column 3, at 2/20 = 0.1 inch. ESC $ counts in 1/60 inch, which makes 6 here and 12
  // for the zero at 0.2 inch.
  EXPECT_DOUBLE_EQ(cells[2].x, 0.1);
  EXPECT_DOUBLE_EQ(cells[4].x, 0.2);
  using namespace std::string_literals;
  EXPECT_EQ(EncodeEscP({page}), "\x1B@\x1B" "2" "\x1B" "C\x02"s + "\x1B$\x00\x00"s + "\x1BM\x0F\x1BW\x01" "0"s +
                                    "\x1B$\x06\x00"s + "\x1BW\x00" "X"s + "\x1B$\x0C\x00"s + "\x1BW\x01" "0\r\n\x0C"s);
}

}
}
