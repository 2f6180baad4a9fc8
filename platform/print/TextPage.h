#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::print {

// The styles of a printed text; a text takes a set of them.
enum Style : std::uint16_t {
  negrito = 1 << 0,
  italico = 1 << 1,
  sublinhado = 1 << 2,
  expandido = 1 << 3,
  normal = 1 << 4,
  comp12 = 1 << 5,
  comp15 = 1 << 6,
  comp17 = 1 << 7,
  comp20 = 1 << 8,
};

class StyleSet {
 public:
  StyleSet() = default;
  StyleSet(Style style) : bits_(style) {}
  StyleSet(std::initializer_list<Style> styles) {
    for (Style s : styles) bits_ |= s;
  }
  bool Has(Style style) const { return (bits_ & style) != 0; }
  bool Empty() const { return bits_ == 0; }
  std::uint16_t Bits() const { return bits_; }
  bool operator==(const StyleSet&) const = default;

 private:
  std::uint16_t bits_ = 0;
};

// Lines per inch (`TamanhoQteLPP`).
enum LinesPerInch : int { Seis, Oito };

// Default pitch (`FonteTamanhoPadrao`); the ordinals are fixed because layouts assign integers.
// The fixed underlying type makes any integer a value, so a wrong one can be refused.
enum DefaultPitch : int { S05cpp = 0, S10cpp = 1, S12cpp = 2, S17cpp = 3, S20cpp = 4, S15cpp = 5 };

// Characters per inch of a default pitch; fails for a value outside the enumeration.
double PitchCpi(DefaultPitch pitch);

// Characters per inch at which a text of this style set advances.
double StyleCpi(StyleSet styles, DefaultPitch default_pitch);

struct PageSettings {
  int lines = 66;
  int columns = 80;
  LinesPerInch lpp = Seis;
  DefaultPitch pitch = S10cpp;
  bool operator==(const PageSettings&) const = default;
};

// One character cell of the default-pitch grid. `x` is where the glyph lands on
// paper, in inches from the left margin: a styled text advances at its own pitch.
struct Cell {
  std::array<char, 4> utf8{};  // one UTF-8 code point
  std::uint8_t length = 0;     // 0 for a blank cell
  StyleSet styles;
  double x = 0;

  std::string_view Glyph() const { return {utf8.data(), length}; }
  bool Blank() const { return length == 0; }
};

// A page of a dot-matrix job: lines by default-pitch columns, counted from 1.
class TextPage {
 public:
  explicit TextPage(PageSettings settings) : settings_(settings) {}

  const PageSettings& Settings() const { return settings_; }
  // Settings change only while the page is still empty.
  void SetSettings(const PageSettings& settings) { settings_ = settings; }

  // Places a text: its characters take consecutive cells from `column`, over whatever was there.
  void Put(int line, int column, std::string_view text, StyleSet styles);

  bool Empty() const { return lines_.empty(); }
  int LastLine() const { return lines_.empty() ? 0 : lines_.rbegin()->first; }
  // The cells of a line (index 0 is column 1); empty for a line with no text.
  const std::vector<Cell>& Line(int line) const;
  // The glyph and the styles at a position; a blank cell gives "" and no styles.
  std::string GlyphAt(int line, int column) const;
  StyleSet StylesAt(int line, int column) const;

  // The page as text: one row per line up to the page's length (or the last line used,
  // if beyond), trailing blanks removed, rows joined by "\n".
  std::string Text() const;

 private:
  PageSettings settings_;
  std::map<int, std::vector<Cell>> lines_;
};

// The pages of a job as text, the form of the printouts' reference files: per page a
// heading with its size, then each line that holds text as its number, "|" and the text,
// followed, when some of it is styled, by a row of its style runs ("60-61 normal").
std::string DumpPages(const std::vector<TextPage>& pages);

// The code points of a UTF-8 text, each as its own string; an invalid byte stands for itself.
std::vector<std::string> SplitUtf8(std::string_view text);

}
