#include "platform/print/TextPage.h"

#include <algorithm>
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

void TextPage::Put(int line, int column, std::string_view text, StyleSet styles) {
  if (text.empty()) return;
  const double default_cpi = PitchCpi(settings_.pitch);
  const double cpi = StyleCpi(styles, settings_.pitch);
  std::vector<Cell>& cells = lines_[line];
  std::size_t cell = static_cast<std::size_t>(column - 1);
  const double start = static_cast<double>(cell) / default_cpi;
  std::size_t k = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = CodePointLength(text, i);
    // Control characters (a carriage return ending a piece of a split text) take no cell.
    if (len > 1 || static_cast<unsigned char>(text[i]) >= 0x20) {
      if (cells.size() <= cell) cells.resize(cell + 1);
      Cell& c = cells[cell++];
      std::copy_n(text.data() + i, len, c.utf8.data());
      c.length = static_cast<std::uint8_t>(len);
      c.styles = styles;
      c.x = start + static_cast<double>(k++) / cpi;
    }
    i += len;
  }
}

const std::vector<Cell>& TextPage::Line(int line) const {
  static const std::vector<Cell> none;
  auto it = lines_.find(line);
  return it == lines_.end() ? none : it->second;
}

std::string TextPage::GlyphAt(int line, int column) const {
  const auto& cells = Line(line);
  const auto k = static_cast<std::size_t>(column - 1);
  return column >= 1 && k < cells.size() ? std::string(cells[k].Glyph()) : std::string();
}

StyleSet TextPage::StylesAt(int line, int column) const {
  const auto& cells = Line(line);
  const auto k = static_cast<std::size_t>(column - 1);
  return column >= 1 && k < cells.size() ? cells[k].styles : StyleSet();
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
    row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    if (line < last) out += '\n';
  }
  return out;
}

namespace {

std::string StyleNames(StyleSet styles) {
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
      r.push_back(text.substr(start));
      return r;
    }();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].empty()) continue;
      char number[24];
      std::snprintf(number, sizeof number, "%03zu", i + 1);
      out += std::string(number) + "|" + rows[i] + "\n";
      const std::string runs = StyleRuns(page.Line(static_cast<int>(i + 1)));
      if (!runs.empty()) out += "   |" + runs + "\n";
    }
  }
  return out;
}

}
