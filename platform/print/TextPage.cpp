/*
 * Places characters by where their ink falls on paper, in inches, and reads the result back as
 * columns of text. Starting columns are counted at the default pitch while a styled text advances
 * at its own, so the two are converted throughout. Putting a text gives each character a position
 * and width, removes the earlier ink it overlaps and records that as lost. The column view is
 * worked out from the ink at each reading, and the text, glyph and style queries and the dump all
 * build on it. Each line's ink must stay sorted by position, because the overlap search depends on
 * it.
 */
#include "platform/print/TextPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <stdexcept>
#include <string>

namespace platform::print {

double PitchCpi(DefaultPitch pitch) {
  switch (pitch) {
    case S05cpp: return 5;
    case S10cpp: return 10;
    case S12cpp: return 12;
    case S17cpp: return 17;
    case S20cpp: return 20;
    case S15cpp: return 15;
  }
  throw std::invalid_argument("FonteTamanhoPadrao inválido: " + std::to_string(static_cast<int>(pitch)));
}

double StyleCpi(StyleSet styles, DefaultPitch default_pitch) {
  // The narrowest pitch named wins, and `normal` forces 10 even over a condensed default.
  // `expandido` then halves the result: with `comp12` it gives 6.
  double cpi = PitchCpi(default_pitch);
  if (styles.Has(comp20)) cpi = 20;
  else if (styles.Has(comp17)) cpi = 17;
  else if (styles.Has(comp15)) cpi = 15;
  else if (styles.Has(comp12)) cpi = 12;
  else if (styles.Has(normal)) cpi = 10;
  return styles.Has(expandido) ? cpi / 2 : cpi;
}

namespace {

// The length of the UTF-8 sequence at `i`; an invalid byte counts as one character.
std::size_t CodePointLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte's top bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
  // sequence cut short or lacking its continuation bytes falls back to 1, so callers advance by at
  // least one byte and never read past the end.
  std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (i + len > text.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return len;
}

}

std::vector<std::string> SplitUtf8(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = CodePointLength(text, i);
    out.emplace_back(text.substr(i, len));
    i += len;
  }
  return out;
}

namespace {

constexpr double kTolerance = 1e-9;
// No character is wider than this on paper (a 5 cpi pitch expanded is 0.4").
constexpr double kWidest = 0.5;

// Two spans overlap when each begins before the other ends. The tolerance keeps neighbours that
// merely touch apart: at 10 cpi, a cell from 0 to 0.1 does not cover the one starting at 0.1.
bool Covers(const Cell& later, const Cell& earlier) {
  return earlier.x < later.x + later.width - kTolerance && later.x < earlier.x + earlier.width - kTolerance;
}

}

int ColumnAfter(int column, std::string_view text, StyleSet styles, DefaultPitch pitch) {
  const double cpi = PitchCpi(pitch);
  // Ten characters in `comp20` at column 1 of a 10 cpi page end at 0.5 inch, which is 5 columns,
  // so the answer is 6; eleven end at 5.5 columns and give 7. The tolerance stops a rounding error
  // from adding a column.
  const double end = (column - 1) / cpi + static_cast<double>(SplitUtf8(text).size()) / StyleCpi(styles, pitch);
  return static_cast<int>(std::ceil(end * cpi - kTolerance)) + 1;
}

int CharactersWithin(int column, int count, StyleSet styles, DefaultPitch pitch, int columns) {
  // From column 71 of 80 at 10 cpi there is one inch left, room for 20 characters in `comp20`.
  // Past the edge the room is zero or negative and the clamp gives 0; `count` must not be
  // negative.
  const double room = (columns - column + 1) / PitchCpi(pitch) * StyleCpi(styles, pitch);
  return std::clamp(static_cast<int>(std::floor(room + kTolerance)), 0, count);
}

int ColumnWithin(int column, std::string_view text, StyleSet styles, DefaultPitch pitch, int columns) {
  // The ink is measured in default columns: ten `expandido` characters on a 10 cpi page take 20,
  // so on 80 columns the text starts at 61 at the latest. A text wider than the form starts at 1.
  const double ink = static_cast<double>(SplitUtf8(text).size()) / StyleCpi(styles, pitch) * PitchCpi(pitch);
  return std::max(1, std::min(column, static_cast<int>(std::floor(columns + 1 - ink + kTolerance))));
}

void TextPage::Put(int line, int column, std::string_view text, StyleSet styles) {
  if (text.empty()) return;
  const double cpi = StyleCpi(styles, settings_.pitch);
  // The start follows the default pitch and each step the style's: from column 11 at 10 cpi, the
  // third character in `comp20` lies at 1.0 + 2/20 = 1.1 inches.
  const double start = static_cast<double>(column - 1) / PitchCpi(settings_.pitch);
  // Each character refers to its text by index, which stays good when the vector grows and its
  // elements move.
  const std::size_t placed = placed_.size();
  placed_.push_back(Placed{column, std::string(text)});
  int k = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = CodePointLength(text, i);
    const auto lead = static_cast<unsigned char>(text[i]);
    // Control characters (a carriage return ending a piece of a split text) take no place;
    // a blank takes its place but leaves no ink, unless it is underlined.
    if (len == 1 && lead < 0x20) {
      i += len;
      continue;
    }
    // Plain blanks never reach `Cover`, so a page given nothing else has no lines and still counts
    // as empty.
    if (len > 1 || lead != ' ' || styles.Has(sublinhado)) {
      // The text view counts one column per character whatever the pitch; `Line` settles the
      // clashes this causes.
      Ink ink{{}, column + k, placed};
      std::copy_n(text.data() + i, len, ink.cell.utf8.data());
      ink.cell.length = static_cast<std::uint8_t>(len);
      ink.cell.styles = styles;
      ink.cell.x = start + k / cpi;
      ink.cell.width = 1 / cpi;
      Cover(line, ink);
    }
    ++k;
    i += len;
  }
}

void TextPage::Cover(int line, const Ink& ink) {
  std::vector<Ink>& glyphs = lines_[line];
  // A character starting more than `kWidest` to the left cannot reach this one, so the search may
  // begin there instead of at the start of the line.
  auto first = std::lower_bound(glyphs.begin(), glyphs.end(), ink.cell.x - kWidest,
                                [](const Ink& g, double x) { return g.cell.x < x; });
  auto last = first;
  for (; last != glyphs.end() && last->cell.x < ink.cell.x + ink.cell.width; ++last) {
    if (!Covers(ink.cell, last->cell)) continue;
    // The same character printed again in its own place is not lost.
    if (std::abs(last->cell.x - ink.cell.x) < kTolerance && last->cell.Glyph() == ink.cell.Glyph()) continue;
    const Placed& lost = placed_[last->placed];
    const Placed& by = placed_[ink.placed];
    lost_.push_back(LostGlyph{line, std::string(last->cell.Glyph()), lost.text, lost.column, by.text, by.column});
  }
  // Done after the losses are recorded, since remove_if overwrites what it drops. A character
  // printed again in its own place is removed too, so the later one's styles stand.
  first = glyphs.erase(std::remove_if(first, last, [&](const Ink& g) { return Covers(ink.cell, g.cell); }), last);
  // Searched again because the erase may have shifted the elements; inserting here keeps the line
  // sorted.
  auto at = std::upper_bound(glyphs.begin(), glyphs.end(), ink.cell.x,
                             [](double x, const Ink& g) { return x < g.cell.x; });
  glyphs.insert(at, ink);
  // This only grows: ink later covered still counts towards the reach.
  ink_end_ = std::max(ink_end_, ink.cell.x + ink.cell.width);
}

std::vector<Cell> TextPage::Line(int line) const {
  std::vector<Cell> cells;
  auto it = lines_.find(line);
  if (it == lines_.end()) return cells;
  int taken = 0;
  double ink_end = 0;
  for (const Ink& ink : it->second) {
    int column = ink.column;
    // Ten `comp20` characters from column 1 take columns 1 to 10 but end at 0.5 inch. A 10 cpi
    // text put at column 6 starts right there and moves to column 11; put at column 7, it starts
    // at 0.6 inch, so it moves to 12 and leaves a blank.
    if (column <= taken) column = taken + (ink.cell.x > ink_end + kTolerance ? 2 : 1);
    // The column is always past those taken, so this only lengthens the row, filling the gap with
    // blank cells.
    cells.resize(static_cast<std::size_t>(column));
    cells.back() = ink.cell;
    taken = column;
    ink_end = ink.cell.x + ink.cell.width;
  }
  return cells;
}

std::string TextPage::GlyphAt(int line, int column) const {
  const auto cells = Line(line);
  const auto k = static_cast<std::size_t>(column - 1);
  return column >= 1 && k < cells.size() ? std::string(cells[k].Glyph()) : std::string();
}

StyleSet TextPage::StylesAt(int line, int column) const {
  const auto cells = Line(line);
  const auto k = static_cast<std::size_t>(column - 1);
  return column >= 1 && k < cells.size() ? cells[k].styles : StyleSet();
}

std::string TextPage::TextAt(int line, int column, int count) const {
  const auto cells = Line(line);
  std::string out;
  // Columns before the first or past the last cell read as blanks, so the result covers `count`
  // columns, though it may hold more bytes.
  for (int c = column; c < column + count; ++c) {
    const auto k = static_cast<std::size_t>(c - 1);
    out += c >= 1 && k < cells.size() && !cells[k].Blank() ? cells[k].Glyph() : std::string_view(" ");
  }
  return out;
}

std::string TextPage::Text() const {
  const int last = std::max(settings_.lines, LastLine());
  std::string out;
  for (int line = 1; line <= last; ++line) {
    std::string row;
    for (const Cell& cell : Line(line)) {
      if (cell.Blank()) row += ' ';
      else row += cell.Glyph();
    }
    // On a row of blanks the search gives npos, and adding 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    if (line < last) out += '\n';
  }
  return out;
}

namespace {

std::string StyleNames(StyleSet styles) {
  // The order here is the order of the names in the dump, whatever order the styles were given in.
  static const std::pair<Style, const char*> names[] = {
      {negrito, "negrito"}, {italico, "italico"}, {sublinhado, "sublinhado"}, {expandido, "expandido"},
      {normal, "normal"},   {comp12, "comp12"},   {comp15, "comp15"},         {comp17, "comp17"},
      {comp20, "comp20"}};
  std::string out;
  for (const auto& [style, name] : names) {
    if (!styles.Has(style)) continue;
    if (!out.empty()) out += '+';
    out += name;
  }
  return out;
}

// The runs of equally styled cells of a line, blanks inside a run included; plain text is left out.
std::string StyleRuns(const std::vector<Cell>& cells) {
  std::string out;
  std::size_t k = 0;
  while (k < cells.size()) {
    if (cells[k].Blank() || cells[k].styles.Empty()) {
      ++k;
      continue;
    }
    const StyleSet styles = cells[k].styles;
    // `last` moves only on ink, so blanks after the run do not lengthen it. Bold cells at 3 to 5
    // and 7, with 6 and 8 blank, give "3-7 negrito". A plain character or another style ends the
    // run.
    std::size_t last = k;
    for (std::size_t j = k + 1; j < cells.size() && (cells[j].Blank() || cells[j].styles == styles); ++j) {
      if (!cells[j].Blank()) last = j;
    }
    if (!out.empty()) out += "; ";
    out += std::to_string(k + 1) + "-" + std::to_string(last + 1) + " " + StyleNames(styles);
    k = last + 1;
  }
  return out;
}

// What the page lost, one row per text that lost characters to another, then the ink past
// the form's width.
std::string Losses(const TextPage& page) {
  std::string out;
  const auto& lost = page.Lost();
  for (std::size_t k = 0; k < lost.size();) {
    const LostGlyph& g = lost[k];
    std::string glyphs;
    // Joins only neighbouring losses between the same two texts on a line. The first one matches
    // itself, so the inner loop always moves `k` on.
    for (; k < lost.size() && lost[k].line == g.line && lost[k].text == g.text && lost[k].column == g.column &&
           lost[k].by == g.by && lost[k].by_column == g.by_column;
         ++k)
      glyphs += lost[k].glyph;
    char line[16];
    std::snprintf(line, sizeof line, "%03d", g.line);
    out += "!!!|" + std::string(line) + ": \"" + g.text + "\" (" + std::to_string(g.column) + ") perde \"" + glyphs +
           "\" sob \"" + g.by + "\" (" + std::to_string(g.by_column) + ")\n";
  }
  // The margin absorbs rounding, so ink ending right at the edge, such as 8 inches for 80 columns
  // at 10 cpi, is not reported.
  if (page.InkEnd() > page.Width() + 1e-9) {
    char row[96];
    std::snprintf(row, sizeof row, "!!!|tinta até %.2f\" numa folha de %.2f\"\n", page.InkEnd(), page.Width());
    out += row;
  }
  return out;
}

}

std::string DumpPages(const std::vector<TextPage>& pages) {
  std::string out;
  for (std::size_t n = 0; n < pages.size(); ++n) {
    const TextPage& page = pages[n];
    const PageSettings& s = page.Settings();
    out += "=== page " + std::to_string(n + 1) + " (" + std::to_string(s.lines) + "x" + std::to_string(s.columns) +
           ") ===\n";
    const std::vector<std::string> rows = [&] {
      std::vector<std::string> r;
      const std::string text = page.Text();
      std::size_t start = 0;
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        r.push_back(text.substr(start, end - start));
      // The last row has no newline after it, so the loop leaves it to be added here.
      r.push_back(text.substr(start));
      return r;
    }();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Empty rows are skipped but still counted, so the number printed is the line's place on the
      // page.
      if (rows[i].empty()) continue;
      char number[24];
      std::snprintf(number, sizeof number, "%03zu", i + 1);
      out += std::string(number) + "|" + rows[i] + "\n";
      const std::string runs = StyleRuns(page.Line(static_cast<int>(i + 1)));
      if (!runs.empty()) out += "   |" + runs + "\n";
    }
    out += Losses(page);
  }
  return out;
}

}
