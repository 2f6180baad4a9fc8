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
  const std::string expected = "\x1B@"s + "\x1B" "0" "\x1B" "C\x03"s
                               + "\x1B$\x00\x00"s + "\x1BM\x0F" "ABCD\r\n"
                               // expanded over the default pitch: condensed elite stays, double width on
                               + "\x1B$\x00\x00"s + "\x1BW\x01"s + "\x1B" "4" "\x1B-\x01"s + "W\r\n"
                               + "\x0C";
  EXPECT_EQ(codes, expected);
}

TEST(EscP, TextAfterAWiderTextStartsAtItsOwnColumn) {
  TextPage page(PageSettings{2, 80, Seis, S20cpp});
  page.Put(1, 1, "00", {expandido});  // 10 cpi on a 20 cpi grid: two characters span 4 columns
  page.Put(1, 3, "X", {});
  // Later text takes its cells; the wide run is split there and each part keeps its place.
  EXPECT_EQ(page.Text().substr(0, 3), "00X");
  EXPECT_DOUBLE_EQ(page.Line(1)[1].x, 0.1);
  EXPECT_DOUBLE_EQ(page.Line(1)[2].x, 0.1);
}

}
}
