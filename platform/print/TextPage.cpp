#include "platform/print/TextPage.h"

#include <algorithm>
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

std::vector<std::string> SplitUtf8(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + len > text.size()) len = 1;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    out.emplace_back(text.substr(i, len));
    i += len;
  }
  return out;
}

void TextPage::Put(int line, int column, std::string_view text, StyleSet styles) {
  // Control characters (a carriage return ending a piece of a split text) take no cell.
  std::vector<std::string> glyphs = SplitUtf8(text);
  std::erase_if(glyphs, [](const std::string& g) { return g.size() == 1 && static_cast<unsigned char>(g[0]) < 0x20; });
  if (glyphs.empty()) return;
  const double default_cpi = PitchCpi(settings_.pitch);
  const double cpi = StyleCpi(styles, settings_.pitch);
  std::vector<Cell>& cells = lines_[line];
  const std::size_t first = static_cast<std::size_t>(column - 1);
  if (cells.size() < first + glyphs.size()) cells.resize(first + glyphs.size());
  const double start = static_cast<double>(first) / default_cpi;
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    cells[first + k] = Cell{glyphs[k], styles, start + static_cast<double>(k) / cpi};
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
  return column >= 1 && k < cells.size() ? cells[k].glyph : std::string();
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
    for (const Cell& cell : Line(line)) row += cell.glyph.empty() ? std::string(" ") : cell.glyph;
    row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    if (line < last) out += '\n';
  }
  return out;
}

}
