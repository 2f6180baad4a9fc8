/*
 * Turns laid-out text pages into one string of ESC/P codes. EncodeEscP resets the printer and
 * walks the pages and lines; EncodeLine groups a line's cells into runs, and for each run moves
 * the head, switches styles and adds the transliterated text. A single PrinterState follows the
 * whole job and holds what the printer was last told, so style codes go out only on a change.
 */
#include "platform/print/EscP.h"

#include <cmath>
#include <cstring>
#include <string>

namespace platform::print {
namespace {

constexpr char ESC = 0x1B;

// The defaults stand for the printer after its reset. Switch sends only differences from them, so
// a wrong default would leave out a needed code.
struct PrinterState {
  char pitch = 'P';  // ESC P 10 cpi, ESC M 12 cpi, ESC g 15 cpi
  bool condensed = false;
  bool wide = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

PrinterState StateFor(StyleSet styles, DefaultPitch default_pitch) {
  double base = PitchCpi(default_pitch);
  // The first match wins, so the narrowest pitch style prevails when several are set; the default
  // pitch counts only when none is.
  if (styles.Has(comp20)) base = 20;
  else if (styles.Has(comp17)) base = 17;
  else if (styles.Has(comp15)) base = 15;
  else if (styles.Has(comp12)) base = 12;
  else if (styles.Has(normal)) base = 10;
  PrinterState s;
  // 17 and 20 cpi are condensed print over 10 and 12 cpi: 17 becomes 'P' and 20 becomes 'M', both
  // with condensed on. 5 cpi is 'P' with wide on.
  s.pitch = base == 12 || base == 20 ? 'M' : base == 15 ? 'g' : 'P';
  s.condensed = base == 17 || base == 20;
  s.wide = styles.Has(expandido) || base == 5;
  s.bold = styles.Has(negrito);
  s.italic = styles.Has(italico);
  s.underline = styles.Has(sublinhado);
  return s;
}

void Switch(std::string& out, PrinterState& current, const PrinterState& want) {
  if (want.pitch != current.pitch) out += {ESC, want.pitch};
  if (want.condensed != current.condensed) out += want.condensed ? '\x0F' : '\x12';
  // The braced list appends its zero byte as well; a C string literal would end at it.
  if (want.wide != current.wide) out += {ESC, 'W', static_cast<char>(want.wide ? 1 : 0)};
  if (want.bold != current.bold) out += {ESC, want.bold ? 'E' : 'F'};
  if (want.italic != current.italic) out += {ESC, want.italic ? '4' : '5'};
  if (want.underline != current.underline) out += {ESC, '-', static_cast<char>(want.underline ? 1 : 0)};
  current = want;
}

// The position counts sixtieths of an inch from the left margin, low byte first: 5.5 inches is
// 330, sent as 74 and 1.
void MoveTo(std::string& out, double x_inches) {
  const auto n = static_cast<int>(std::lround(x_inches * 60));
  out += {ESC, '$', static_cast<char>(n % 256), static_cast<char>(n / 256)};
}

void EncodeLine(std::string& out, PrinterState& state, const std::vector<Cell>& cells, DefaultPitch pitch) {
  std::size_t k = 0;
  while (k < cells.size()) {
    if (cells[k].Blank()) {
      ++k;
      continue;
    }
    const StyleSet styles = cells[k].styles;
    const double advance = 1.0 / StyleCpi(styles, pitch);
    MoveTo(out, cells[k].x);
    Switch(out, state, StateFor(styles, pitch));
    out += Transliterate(cells[k].Glyph());
    // The run goes on over blanks while the next character lies where the blanks bring it.
    std::size_t last = k;
    for (std::size_t j = k + 1; j < cells.size(); ++j) {
      if (cells[j].Blank()) continue;
      const double gap = static_cast<double>(j - last) * advance;
      // A run ends where the style changes or a character is off the pitch; the tolerance absorbs
      // rounding. At 10 cpi, characters at 1.0 and 1.2 inches with one blank cell between them
      // have a gap of 0.2, so one space joins them.
      if (cells[j].styles != styles || std::abs(cells[j].x - cells[last].x - gap) > 1e-9) break;
      out.append(j - last - 1, ' ');
      out += Transliterate(cells[j].Glyph());
      last = j;
    }
    // Resumes after the last character sent; trailing blanks are then skipped and produce no
    // output.
    k = last + 1;
  }
}

}

char Transliterate(std::string_view glyph) {
  if (glyph.size() == 1) {
    const auto c = static_cast<unsigned char>(glyph[0]);
    // Control bytes become "?" too, so one in the text cannot act as a printer code.
    return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  static const struct {
    const char* from;
    char to;
  } table[] = {
      {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'}, {"é", 'e'}, {"è", 'e'}, {"ê", 'e'},
      {"ë", 'e'}, {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"ó", 'o'}, {"ò", 'o'}, {"ô", 'o'},
      {"õ", 'o'}, {"ö", 'o'}, {"ú", 'u'}, {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"ç", 'c'}, {"ñ", 'n'},
      {"Á", 'A'}, {"À", 'A'}, {"Â", 'A'}, {"Ã", 'A'}, {"Ä", 'A'}, {"É", 'E'}, {"È", 'E'}, {"Ê", 'E'},
      {"Ë", 'E'}, {"Í", 'I'}, {"Ì", 'I'}, {"Î", 'I'}, {"Ï", 'I'}, {"Ó", 'O'}, {"Ò", 'O'}, {"Ô", 'O'},
      {"Õ", 'O'}, {"Ö", 'O'}, {"Ú", 'U'}, {"Ù", 'U'}, {"Û", 'U'}, {"Ü", 'U'}, {"Ç", 'C'}, {"Ñ", 'N'},
      {"º", 'o'}, {"ª", 'a'}, {"°", 'o'},
  };
  for (const auto& row : table) {
    if (glyph == row.from) return row.to;
  }
  return '?';
}

std::string EncodeEscP(const std::vector<TextPage>& pages) {
  std::string out = {ESC, '@'};
  // Outlives the page loop because a form feed does not reset styles: bold left on by one page
  // must be known to the next.
  PrinterState state;
  for (const TextPage& page : pages) {
    const PageSettings& s = page.Settings();
    out += {ESC, s.lpp == Oito ? '0' : '2'};
    // The length travels in one byte; outside this range no code is sent and the printer keeps the
    // length it has.
    if (s.lines >= 1 && s.lines <= 127) out += {ESC, 'C', static_cast<char>(s.lines)};
    for (int line = 1; line <= page.LastLine(); ++line) {
      EncodeLine(out, state, page.Line(line), s.pitch);
      out += "\r\n";
    }
    // Ejects the rest of the page, so lines after LastLine need no padding.
    out += '\x0C';
  }
  return out;
}

}
