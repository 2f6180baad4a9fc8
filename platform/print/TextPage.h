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

// The first column whose position on paper lies past the ink of `text` put at `column`.
int ColumnAfter(int column, std::string_view text, StyleSet styles, DefaultPitch pitch);

// The most of `count` characters that, put at `column`, end on paper within a form `columns`
// columns wide.
int CharactersWithin(int column, int count, StyleSet styles, DefaultPitch pitch, int columns);

// `column`, or the column further left from which `text` ends on paper within a form `columns`
// columns wide (at least 1).
int ColumnWithin(int column, std::string_view text, StyleSet styles, DefaultPitch pitch, int columns);

// A character of a line as the text view lays it out. `x` and `width` are where its ink
// lies on paper, in inches from the left margin: a styled text advances at its own pitch.
struct Cell {
  std::array<char, 4> utf8{};  // one UTF-8 code point
  std::uint8_t length = 0;     // 0 for a blank cell
  StyleSet styles;
  double x = 0;
  double width = 0;

  std::string_view Glyph() const { return {utf8.data(), length}; }
  bool Blank() const { return length == 0; }
};

// A character that a later text printed over: what it was, where, and by what.
struct LostGlyph {
  int line = 0;
  std::string glyph;
  std::string text;  // the text it belonged to, and that text's column
  int column = 0;
  std::string by;  // the text printed over it, and its column
  int by_column = 0;
};

// A page of a dot-matrix job: lines by default-pitch columns, counted from 1. Each character
// keeps its place and width on paper, so a later text replaces only the characters it
// physically covers; blanks leave no ink and cover nothing.
class TextPage {
 public:
  explicit TextPage(PageSettings settings) : settings_(settings) {}

  const PageSettings& Settings() const { return settings_; }
  // Settings change only while the page is still empty.
  void SetSettings(const PageSettings& settings) { settings_ = settings; }

  // Places a text from `column`, its characters advancing at the pitch of its styles.
  void Put(int line, int column, std::string_view text, StyleSet styles);

  bool Empty() const { return lines_.empty(); }
  int LastLine() const { return lines_.empty() ? 0 : lines_.rbegin()->first; }
  // The cells of a line as text (index 0 is column 1): each character in the column where its
  // text puts it, or, when an earlier character on paper already took that column (a condensed
  // text that runs on), in the next one, after a blank if there is room between them on paper.
  std::vector<Cell> Line(int line) const;
  // The glyph and the styles at a position; a blank cell gives "" and no styles.
  std::string GlyphAt(int line, int column) const;
  StyleSet StylesAt(int line, int column) const;
  // The text of `count` columns from `column`, a blank column as a blank.
  std::string TextAt(int line, int column, int count) const;

  // The page as text: one row per line up to the page's length (or the last line used,
  // if beyond), trailing blanks removed, rows joined by "\n".
  std::string Text() const;

  // Every character a later text printed over, in the order it happened.
  const std::vector<LostGlyph>& Lost() const { return lost_; }
  // How far the ink reaches, in inches from the left margin, and the width of the form.
  double InkEnd() const { return ink_end_; }
  double Width() const { return settings_.columns / PitchCpi(settings_.pitch); }

 private:
  struct Ink {
    Cell cell;
    int column;          // its column in the text view when nothing is in the way
    std::size_t placed;  // the text it belongs to
  };
  struct Placed {
    int column;
    std::string text;
  };
  void Cover(int line, const Ink& ink);

  PageSettings settings_;
  std::map<int, std::vector<Ink>> lines_;  // each line in order of position on paper
  std::vector<Placed> placed_;
  std::vector<LostGlyph> lost_;
  double ink_end_ = 0;
};

// The pages of a job as text, the form of the printouts' reference files: per page a
// heading with its size, then each line that holds text as its number, "|" and the text,
// followed, when some of it is styled, by a row of its style runs ("60-61 normal"); last, a
// row for each text that lost characters under another and one for ink past the form's width.
std::string DumpPages(const std::vector<TextPage>& pages);

// The code points of a UTF-8 text, each as its own string; an invalid byte stands for itself.
std::vector<std::string> SplitUtf8(std::string_view text);

}
