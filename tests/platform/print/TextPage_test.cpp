#include "platform/print/EscP.h"
#include "platform/print/TextPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::print {
namespace {

std::string Row(const TextPage& page, int line) {
  std::string row;
  for (const Cell& cell : page.Line(line)) row += cell.Blank() ? std::string(" ") : std::string(cell.Glyph());
  return row;
}

std::vector<std::string> LostGlyphs(const TextPage& page) {
  std::vector<std::string> out;
  for (const LostGlyph& g : page.Lost()) out.push_back(g.glyph);
  return out;
}

TEST(TextPage, ACondensedTextLosesNothingToATextPutBeyondItsEndOnPaper) {
  // 40 characters at 17 cpi from column 2 end at 2.45", before column 28 (2.7").
  TextPage page(PageSettings{20, 83, Seis, S10cpp});
  page.Put(11, 2, "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIR", {comp17});
  page.Put(11, 28, "5.102", {comp20});
  EXPECT_TRUE(page.Lost().empty());
  // The text view keeps both whole, a blank between them where paper has room.
  EXPECT_EQ(Row(page, 11), " VENDA DE MERCADORIA ADQUIRIDA DE TERCEIR 5.102");
  const std::string codes = EncodeEscP({page});
  EXPECT_NE(codes.find("VENDA DE MERCADORIA ADQUIRIDA DE TERCEIR"), std::string::npos);
  EXPECT_NE(codes.find("5.102"), std::string::npos);
}

TEST(TextPage, ALaterTextLosesOnlyWhatItCoversOnPaperAndThePageSaysWhatWasLost) {
  TextPage page(PageSettings{20, 80, Seis, S10cpp});
  // 12 characters at 17 cpi: "7" spans 0.353"-0.412" and "8" 0.412"-0.471", under "X" at 0.4"-0.5".
  page.Put(3, 1, "123456789012", {comp17});
  page.Put(3, 5, "X", {});
  EXPECT_EQ(LostGlyphs(page), (std::vector<std::string>{"7", "8", "9"}));
  const LostGlyph& first = page.Lost().front();
  EXPECT_EQ(first.line, 3);
  EXPECT_EQ(first.text, "123456789012");
  EXPECT_EQ(first.column, 1);
  EXPECT_EQ(first.by, "X");
  EXPECT_EQ(first.by_column, 5);
  EXPECT_EQ(Row(page, 3), "123456 X 012");
}

TEST(TextPage, BlanksLeaveNoInkAndCoverNothingUnlessUnderlined) {
  struct Case { const char* name; StyleSet styles; const char* row; std::size_t lost; };
  const Case cases[] = {
      {"right-aligned value", {}, "UN   5,0", 0},
      {"underlined blanks", {sublinhado}, "     5,0", 2},
  };
  for (const auto& c : cases) {
    TextPage page(PageSettings{5, 40, Seis, S10cpp});
    page.Put(1, 1, "UN", {});
    page.Put(1, 1, "     5,0", c.styles);
    EXPECT_EQ(page.Text().substr(0, 8), c.row) << c.name;
    EXPECT_EQ(page.Lost().size(), c.lost) << c.name;
  }
}

TEST(TextPage, TheSameCharacterPrintedAgainInItsPlaceIsNotLost) {
  TextPage page(PageSettings{5, 40, Seis, S10cpp});
  page.Put(1, 1, "TOTAL", {});
  page.Put(1, 1, "TOTAL", {negrito});
  page.Put(1, 2, "0", {});
  EXPECT_EQ(LostGlyphs(page), std::vector<std::string>{"O"});
  EXPECT_EQ(page.Text().substr(0, 5), "T0TAL");
  EXPECT_EQ(page.StylesAt(1, 1), StyleSet{negrito});
}

TEST(TextPage, InkReachesAsFarAsTheLastCharacterOnPaper) {
  TextPage page(PageSettings{5, 10, Seis, S10cpp});
  EXPECT_DOUBLE_EQ(page.Width(), 1.0);
  page.Put(1, 1, "12345678901234567", {comp17});  // 17 characters at 17 cpi: one inch
  EXPECT_NEAR(page.InkEnd(), 1.0, 1e-9);
  page.Put(2, 10, "AB   ", {});  // trailing blanks leave no ink
  EXPECT_NEAR(page.InkEnd(), 1.1, 1e-9);
}

TEST(TextPage, TheDumpNamesEveryTextThatLostCharactersAndInkPastTheForm) {
  TextPage page(PageSettings{5, 20, Seis, S10cpp});
  page.Put(2, 1, "A TRANSPORTAR", {});
  page.Put(2, 3, "EMISSAO", {comp17});
  page.Put(3, 18, "1.740,00", {});
  EXPECT_EQ(DumpPages({page}),
            "=== page 1 (5x20) ===\n"
            "002|A EMISSAO PORTAR\n"
            "   |3-9 comp17\n"
            "003|                 1.740,00\n"
            "!!!|002: \"A TRANSPORTAR\" (1) perde \"TRANS\" sob \"EMISSAO\" (3)\n"
            "!!!|tinta até 2.50\" numa folha de 2.00\"\n");
}

TEST(TextPage, TheColumnAfterATextIsTheFirstClearOfItsInkOnPaper) {
  struct Case { int column; const char* text; StyleSet styles; DefaultPitch pitch; int after; };
  const Case cases[] = {
      {2, "0123456789", {}, S12cpp, 12},        // the default pitch: right after its last column
      {2, "0123456789", {normal}, S12cpp, 14},  // 10 cpi on 12: 1.083" reaches into column 14
      {5, "01234567890123456", {comp17}, S10cpp, 15},  // one inch from 0.4": column 15 starts at 1.4"
  };
  for (const auto& c : cases) {
    const int after = ColumnAfter(c.column, c.text, c.styles, c.pitch);
    EXPECT_EQ(after, c.after) << c.text;
    TextPage page(PageSettings{2, 200, Seis, c.pitch});
    page.Put(1, c.column, c.text, c.styles);
    page.Put(1, after, "X", {});
    page.Put(2, c.column, c.text, c.styles);
    page.Put(2, after - 1, "X", {});
    // Put there, a text loses nothing; a column earlier it covers the last character.
    ASSERT_FALSE(page.Lost().empty()) << c.text;
    for (const LostGlyph& g : page.Lost()) EXPECT_EQ(g.line, 2) << c.text;
    EXPECT_EQ(page.Lost().back().glyph, std::string(1, std::string_view(c.text).back())) << c.text;
  }
}

// Ink that ends on the form's last column is within it; one more character, or one column
// further right, is past it.
TEST(TextPage, TextsFitTheFormWidthByTheirInkOnPaper) {
  struct Case { int column; int count; StyleSet styles; DefaultPitch pitch; int columns; int within; int from; };
  const Case cases[] = {
      {4, 133, {comp17}, S17cpp, 133, 130, 1},   // the form's own pitch: column for column
      {8, 120, {comp17}, S20cpp, 144, 116, 3},   // condensed 17 on a 20 form: wider than its columns
      {134, 2, {normal}, S17cpp, 136, 1, 133},   // normal 10 on a 17 form: 1.7 columns a character
      {10, 5, {}, S10cpp, 80, 5, 10},            // room to spare: as asked
  };
  for (const auto& c : cases) {
    const std::string asked(static_cast<std::size_t>(c.count), '*');
    const int n = CharactersWithin(c.column, c.count, c.styles, c.pitch, c.columns);
    EXPECT_EQ(n, c.within) << c.column << " " << c.count;
    const int from = ColumnWithin(c.column, asked, c.styles, c.pitch, c.columns);
    EXPECT_EQ(from, c.from) << c.column << " " << c.count;
    const auto inkEnd = [&](int column, std::size_t chars) {
      TextPage page(PageSettings{1, c.columns, Seis, c.pitch});
      page.Put(1, column, std::string(chars, '*'), c.styles);
      return page.InkEnd() - page.Width();
    };
    EXPECT_LE(inkEnd(c.column, static_cast<std::size_t>(n)), 1e-9);
    EXPECT_LE(inkEnd(from, asked.size()), 1e-9);
    if (n < c.count) {
      EXPECT_GT(inkEnd(c.column, static_cast<std::size_t>(n) + 1), 1e-9);
    }
    if (from < c.column) {
      EXPECT_GT(inkEnd(from + 1, asked.size()), 1e-9);
    }
  }
}

}
}
