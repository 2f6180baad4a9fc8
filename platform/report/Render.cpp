/*
 * Measures and wraps text and draws prepared pages with cairo, to PDF, PNG or a Picture. Layout
 * works in millimetres: the measuring functions share one context per thread, and the outputs
 * scale their context so that DrawPage can use item coordinates unchanged. PDF output goes through
 * RenderPdf and raster output through RenderImage, and both hand each page to DrawPage, which
 * picks the drawing routine by item kind. Cairo keeps an error in the object where it occurred, so
 * the status is checked after the drawing and not at each call.
 */
#include "platform/report/Render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/print/TextPage.h"
#include "platform/report/Jpeg.h"

namespace platform::report {
namespace {

// About 2.83. Font sizes are divided by it to get millimetres, PDF page sizes multiplied by it to
// get points.
constexpr double kPointsPerMm = 72.0 / 25.4;

struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Context = std::unique_ptr<cairo_t, CairoDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

void Check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

void SelectFont(cairo_t* cr, const Font& font) {
  cairo_select_font_face(cr, font.family.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // The context's unit is the millimetre, so a 10 point font is set as about 3.53.
  cairo_set_font_size(cr, font.size / kPointsPerMm);
}

// A context in millimetres for measuring, with unhinted metrics so that measures do not
// depend on the output's resolution.
cairo_t* MeasureContext() {
  // One surface and context per thread, because selecting a font changes the context. The font
  // last selected stays in force, so each measuring function selects its own before it measures.
  thread_local Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  thread_local Context cr = [] {
    Context c(cairo_create(surface.get()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(c.get(), options);
    cairo_font_options_destroy(options);
    return c;
  }();
  return cr.get();
}

double Advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The advance, unlike the width of the inked area, counts spaces at the ends of the text.
  return e.x_advance;
}

std::vector<std::string> SplitLines(std::string_view text) {
  // Starts with one line, so empty text gives one empty line and a trailing "\n" adds another.
  // Carriage returns are dropped, which makes "\r\n" a single break.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}

struct ReadState {
  const std::string* data;
  std::size_t pos;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* state = static_cast<ReadState*>(closure);
  // A read is all or nothing: pos never passes the end of the data, so the subtraction cannot
  // wrap, and a request beyond the end fails.
  if (state->data->size() - state->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, state->data->data() + state->pos, length);
  state->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

Surface JpegSurface(const std::string& bytes) {
  const RgbImage jpeg = DecodeJpeg(bytes);
  Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, jpeg.width, jpeg.height));
  Check(cairo_surface_status(image.get()), "Erro ao criar a imagem");
  // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards,
  // or it may go on using stale contents.
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < jpeg.height; ++y) {
    // Rows are stepped by cairo's stride, which may be larger than four bytes times the width.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const std::uint8_t* src = jpeg.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(jpeg.width) * 3;
    // RGB24 pixels are 32-bit words in native byte order with red in bits 16 to 23, so they are
    // composed as numbers and not byte by byte.
    for (int x = 0; x < jpeg.width; ++x, src += 3) row[x] = (0xFFu << 24) | (src[0] << 16) | (src[1] << 8) | src[2];
  }
  cairo_surface_mark_dirty(image.get());
  return image;
}

Surface DecodeImage(const std::string& bytes) {
  // The format is told from the leading bytes; whatever is not JPEG is tried as PNG.
  if (IsJpeg(bytes)) return JpegSurface(bytes);
  ReadState state{&bytes, 0};
  Surface image(cairo_image_surface_create_from_png_stream(ReadBytes, &state));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("Imagem em formato não suportado (esperado PNG ou JPEG)");
  }
  return image;
}

// A line drawn word by word, the room left spread between its words; false for a single word.
bool DrawJustified(cairo_t* cr, const Item& item, const std::string& line, double baseline) {
  std::vector<std::string> words;
  for (std::size_t pos = 0; pos < line.size();) {
    // The last word has no space after it, so the end falls back to the line's size; pos then
    // passes the size and ends the loop. Runs of spaces give no empty words.
    const std::size_t end = std::min(line.find(' ', pos), line.size());
    if (end > pos) words.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  if (words.size() < 2) return false;
  double used = 0;
  for (const std::string& word : words) used += Advance(cr, word);
  // In a box 100 wide, words of 20, 30 and 26 use 76, and the remaining 24 make two gaps of 12.
  // The caller's refusal of single words keeps the divisor above zero.
  const double gap = (item.width - used) / static_cast<double>(words.size() - 1);
  double x = item.x;
  for (const std::string& word : words) {
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, word.c_str());
    x += Advance(cr, word) + gap;
  }
  return true;
}

void DrawText(cairo_t* cr, const Item& item) {
  SelectFont(cr, item.font);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // An item's y is the top of its text, while cairo places text by the baseline.
  double baseline = item.y + fe.ascent;
  const std::vector<std::string> lines = SplitLines(item.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The flags match the lines by index, and a line without a flag counts as not broken. Such
    // lines, and those of a single word, go on below and are drawn from the left.
    if (item.align == Align::Justify && i < item.broken_lines.size() && item.broken_lines[i] &&
        DrawJustified(cr, item, line, baseline)) {
      baseline += fe.height;
      continue;
    }
    const double advance = Advance(cr, line);
    double x = item.x;
    if (item.align == Align::Center) x += (item.width - advance) / 2;
    else if (item.align == Align::Right) x += item.width - advance;
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, line.c_str());
    if (item.font.underline) {
      // The underline is as thick as a fifteenth of the font size and runs halfway down the
      // descent.
      cairo_set_line_width(cr, item.font.size / kPointsPerMm / 15);
      cairo_move_to(cr, x, baseline + fe.descent / 2);
      cairo_line_to(cr, x + advance, baseline + fe.descent / 2);
      cairo_stroke(cr);
    }
    baseline += fe.height;
  }
}

// A bar's width in modules: narrow, wide, or a module count.
double Modules(char bar, double wide_ratio) {
  if (bar == 'w') return wide_ratio;
  if (bar >= '1' && bar <= '9') return bar - '0';
  // "n" ends up here, as one module.
  return 1;
}

void DrawBarcode(cairo_t* cr, const Item& item) {
  double modules = 0;
  // The total is needed first, so that the code fills the item's width exactly. Interleaved 2 of 5
  // for "12" at ratio 3 has 4 + 18 + 5 = 27 modules, so a width of 54 mm makes a module 2 mm.
  for (char b : item.bars) modules += Modules(b, item.wide_ratio);
  const double module = item.width / modules;
  double x = item.x;
  for (std::size_t i = 0; i < item.bars.size(); ++i) {
    const double w = Modules(item.bars[i], item.wide_ratio) * module;
    // Even positions are bars; odd ones are spaces, which only move x on. The rectangles gather in
    // one path that is filled once at the end.
    if (i % 2 == 0) cairo_rectangle(cr, x, item.y, w, item.height);
    x += w;
  }
  cairo_fill(cr);
}

void DrawImage(cairo_t* cr, const Item& item) {
  Surface image = DecodeImage(item.image);
  const double w = cairo_image_surface_get_width(image.get());
  const double h = cairo_image_surface_get_height(image.get());
  // The restore below undoes the clip, the scale and the image source, so the next item again
  // draws in black and in millimetres.
  cairo_save(cr);
  cairo_rectangle(cr, item.x, item.y, item.width, item.height);
  // An image that is not stretched may be larger than its box; the clip cuts it off there.
  cairo_clip(cr);
  cairo_translate(cr, item.x, item.y);
  // After the translation an image pixel covers one user unit. Scaling by box size over pixel
  // count fills the box, without keeping the proportions; the other branch makes 96 pixels 25.4
  // mm.
  if (item.stretch) cairo_scale(cr, item.width / w, item.height / h);
  else cairo_scale(cr, 25.4 / 96, 25.4 / 96);
  cairo_set_source_surface(cr, image.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Draws a page on a context whose user unit is the millimetre.
void DrawPage(cairo_t* cr, const ReportPage& page) {
  // The drawing routines take black as the current source, so whatever changes it has to put it
  // back.
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const Item& item : page.items) {
    switch (item.kind) {
      case ItemKind::Text:
        DrawText(cr, item);
        break;
      case ItemKind::Line: {
        // A dotted line: dots as long as the line is thick, as far apart.
        const double dots[] = {item.line_width};
        cairo_set_line_width(cr, item.line_width);
        // A dash count of 0 makes the line solid.
        cairo_set_dash(cr, dots, item.dotted ? 1 : 0, 0);
        cairo_move_to(cr, item.x, item.y);
        cairo_line_to(cr, item.x + item.width, item.y + item.height);
        cairo_stroke(cr);
        // Without this reset the borders of later rectangles and text underlines would be dotted
        // too.
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
      }
      case ItemKind::Rectangle:
        cairo_rectangle(cr, item.x, item.y, item.width, item.height);
        if (item.filled) {
          cairo_set_source_rgb(cr, ((item.fill_rgb >> 16) & 0xFF) / 255.0, ((item.fill_rgb >> 8) & 0xFF) / 255.0,
                               (item.fill_rgb & 0xFF) / 255.0);
          cairo_fill(cr);
          cairo_set_source_rgb(cr, 0, 0, 0);
        } else {
          cairo_set_line_width(cr, item.line_width);
          cairo_stroke(cr);
        }
        break;
      case ItemKind::Image:
        DrawImage(cr, item);
        break;
      case ItemKind::Barcode:
        DrawBarcode(cr, item);
        break;
    }
  }
}

void RenderPdf(const std::vector<ReportPage>& pages, cairo_surface_t* surface) {
  Context cr(cairo_create(surface));
  for (const ReportPage& page : pages) {
    // The size applies to the page about to be drawn, so it is set before any drawing on it. Pages
    // of different sizes can share one document.
    cairo_pdf_surface_set_size(surface, page.width * kPointsPerMm, page.height * kPointsPerMm);
    // Saved and restored for each page, or the scales would multiply from page to page.
    cairo_save(cr.get());
    cairo_scale(cr.get(), kPointsPerMm, kPointsPerMm);
    DrawPage(cr.get(), page);
    cairo_restore(cr.get());
    cairo_show_page(cr.get());
  }
  Check(cairo_status(cr.get()), "Erro ao gerar o PDF");
  // The context is let go before the surface is finished. Finishing writes out the rest of the
  // document, so only the status after it shows whether the output was complete.
  cr.reset();
  cairo_surface_finish(surface);
  Check(cairo_surface_status(surface), "Erro ao gerar o PDF");
}

Surface RenderImage(const ReportPage& page, double dpi) {
  const double scale = dpi / 25.4;
  // Rounded to whole pixels: 210 x 297 mm at 96 dpi gives 793.7 x 1122.5, so 794 x 1123.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(page.width * scale + 0.5),
                                             static_cast<int>(page.height * scale + 0.5)));
  Check(cairo_surface_status(surface.get()), "Erro ao criar a imagem");
  Context cr(cairo_create(surface.get()));
  // A new image surface is all zeros, which is black, so the paper is painted white first.
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), scale, scale);
  DrawPage(cr.get(), page);
  Check(cairo_status(cr.get()), "Erro ao desenhar a imagem");
  return surface;
}

}

double TextWidth(const Font& font, std::string_view text) {
  cairo_t* cr = MeasureContext();
  SelectFont(cr, font);
  return Advance(cr, std::string(text));
}

double LineHeight(const Font& font) {
  cairo_t* cr = MeasureContext();
  SelectFont(cr, font);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  return fe.height;
}

// Fills each line with as many words as fit and starts a new one when the next does not. If every
// character were 1 wide, "ab cd efg" at width 5 would give "ab cd", marked broken, and "efg", not
// broken. Spaces between words shrink to one, and those at the start of a paragraph are lost.
std::vector<std::string> WrapText(const Font& font, std::string_view text, double width,
                                  std::vector<bool>* broken) {
  cairo_t* cr = MeasureContext();
  SelectFont(cr, font);
  std::vector<std::string> out;
  if (broken) broken->clear();
  // Adds the line and its flag together, so that both vectors keep the same length and order.
  const auto push = [&out, broken](const std::string& line, bool was_broken) {
    out.push_back(line);
    if (broken) broken->push_back(was_broken);
  };
  for (const std::string& paragraph : SplitLines(text)) {
    std::string line;
    std::size_t pos = 0;
    bool any = false;
    while (pos < paragraph.size()) {
      const std::size_t end = std::min(paragraph.find(' ', pos), paragraph.size());
      std::string word = paragraph.substr(pos, end - pos);
      pos = end + 1;
      if (word.empty()) continue;
      const std::string joined = line.empty() ? word : line + " " + word;
      if (Advance(cr, joined) <= width) {
        line = joined;
        continue;
      }
      if (!line.empty()) {
        push(line, true);
        any = true;
      }
      // A word wider than the line is broken between its characters.
      line.clear();
      // Words that fit on a line of their own pass through here too and come out whole. The rest
      // of a split word stays in line, where the next word may join it.
      for (const std::string& glyph : platform::print::SplitUtf8(word)) {
        // A line takes at least one character even if that is wider than the width, so no empty
        // lines are pushed.
        if (!line.empty() && Advance(cr, line + glyph) > width) {
          push(line, true);
          any = true;
          line.clear();
        }
        line += glyph;
      }
    }
    // An empty paragraph, or one of spaces only, still gives one empty line. The last line is
    // marked as not broken, which keeps justification from stretching it.
    if (!line.empty() || !any) push(line, false);
  }
  return out;
}

void WritePdf(const std::vector<ReportPage>& pages, const std::string& path) {
  // A4 in points as the starting size; RenderPdf sets the real size of each page.
  Surface surface(cairo_pdf_surface_create(path.c_str(), 595.28, 841.89));
  Check(cairo_surface_status(surface.get()), ("Erro ao criar o arquivo " + path).c_str());
  RenderPdf(pages, surface.get());
}

std::string PdfBytes(const std::vector<ReportPage>& pages) {
  std::string bytes;
  Surface surface(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, 595.28, 841.89));
  RenderPdf(pages, surface.get());
  // The surface holds a pointer to bytes, so it is released before the string is returned.
  surface.reset();
  return bytes;
}

void WritePng(const ReportPage& page, const std::string& path, double dpi) {
  Surface surface = RenderImage(page, dpi);
  Check(cairo_surface_write_to_png(surface.get(), path.c_str()), ("Erro ao gravar o arquivo " + path).c_str());
}

Picture RenderPicture(const ReportPage& page, double dpi) {
  Surface surface = RenderImage(page, dpi);
  // Finishes pending drawing, so that the pixels can be read directly.
  cairo_surface_flush(surface.get());
  const int width = cairo_image_surface_get_width(surface.get());
  const int height = cairo_image_surface_get_height(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // The top byte of an RGB24 word is unused and may hold anything; SetPixel masks it off.
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, row[x]);
  }
  return picture;
}

std::string PngBytes(const ReportPage& page, double dpi) {
  Surface surface = RenderImage(page, dpi);
  std::string bytes;
  // Cairo hands over the encoded PNG piece by piece, and AppendBytes joins the pieces in the
  // string.
  Check(cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes), "Erro ao gravar a imagem");
  return bytes;
}

}
