/*
 * Lays a banded report out in two passes and sends the pages to a PDF file or a printer. Generate
 * walks the records, tracks groups and totals, and appends the bands to stream_ with their texts
 * filled in; sub-reports go through the same walk into the same stream. Paginate cuts the stream
 * into pages, adds the page bands and fills in page numbers last, when the page count is known.
 * Totals are keyed by band address and element index, so bands and their Calc elements must keep
 * their places during a run.
 */
#include "platform/report/Report.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/print/Port.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

namespace platform::report {

using platform::text::Variant;
using platform::text::VarType;

PageSetup PageSetup::A4(Orientation orientation) {
  PageSetup p;
  // Landscape turns the default 210 x 297 into 297 x 210; the margins are not turned with it.
  if (orientation == Orientation::Landscape) std::swap(p.width, p.height);
  return p;
}

PageSetup PageSetup::Custom(double width_mm, double height_mm) {
  if (width_mm <= 0 || height_mm <= 0) throw std::invalid_argument("Tamanho de papel inválido");
  PageSetup p;
  p.width = width_mm;
  p.height = height_mm;
  return p;
}

namespace {

Element Make(ElementKind kind, double left, double top, double width, double height) {
  Element e;
  e.kind = kind;
  e.left = left;
  e.top = top;
  e.width = width;
  e.height = height;
  return e;
}

}

Element Label(double left, double top, double width, double height, std::string text) {
  Element e = Make(ElementKind::Label, left, top, width, height);
  e.text = std::move(text);
  return e;
}

Element DBText(double left, double top, double width, double height, std::string field, std::string format) {
  Element e = Make(ElementKind::DBText, left, top, width, height);
  e.field = std::move(field);
  e.display_format = std::move(format);
  return e;
}

// Wraps from the start, but keeps its box height unless the caller also sets stretch.
Element Memo(double left, double top, double width, double height, std::string text) {
  Element e = Make(ElementKind::Memo, left, top, width, height);
  e.text = std::move(text);
  e.word_wrap = true;
  return e;
}

Element SystemData(double left, double top, double width, double height, SystemKind kind) {
  Element e = Make(ElementKind::SystemData, left, top, width, height);
  e.system = kind;
  return e;
}

Element Line(double left, double top, double width, double height, double line_width) {
  Element e = Make(ElementKind::Line, left, top, width, height);
  e.line_width = line_width;
  return e;
}

Element Rectangle(double left, double top, double width, double height, double line_width) {
  Element e = Make(ElementKind::Rectangle, left, top, width, height);
  e.line_width = line_width;
  return e;
}

// Sets no picture source: the caller fills field, image_data or image_file, which Resolve tries in
// that order.
Element Image(double left, double top, double width, double height) {
  Element e = Make(ElementKind::Image, left, top, width, height);
  e.stretch = true;
  return e;
}

Element Barcode(double left, double top, double width, double height, std::string field) {
  Element e = Make(ElementKind::Barcode, left, top, width, height);
  e.field = std::move(field);
  return e;
}

Element Calc(double left, double top, double width, double height, CalcKind kind, std::string field, std::string format) {
  Element e = Make(ElementKind::Calc, left, top, width, height);
  e.calc = kind;
  e.field = std::move(field);
  e.display_format = std::move(format);
  return e;
}

// The reference points into the vector, so a later Add may invalidate it; finish setting up one
// element before adding the next.
Element& Band::Add(Element element) {
  elements.push_back(std::move(element));
  return elements.back();
}

Element& Band::Find(const std::string& name) {
  // With duplicate names the first element added wins.
  for (Element& e : elements) {
    if (e.name == name) return e;
  }
  throw std::runtime_error("Elemento '" + name + "' não encontrado na banda");
}

namespace {

// The value's type picks the kind of mask: a string with format "0.00" prints unchanged, and a
// null prints as nothing rather than as zero.
std::string FormatValue(const Variant& value, const std::string& format) {
  if (value.IsNull() || value.IsEmpty()) return {};
  if (format.empty()) return platform::text::VarToStr(value);
  if (value.Type() == VarType::DateTime) return platform::text::FormatDateTime(format, value.AsDateTime());
  if (value.IsNumeric()) return platform::text::FormatFloat(format, value.AsFloat());
  return platform::text::VarToStr(value);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Arquivo de imagem não encontrado: " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Field values as a band sees them: live from the data, or, for group footers, as they
// were on the group's last record.
using FieldSource = std::function<Variant(const std::string&)>;

// A page number or page count still to be written. item is an index into the band's items in a
// BandInstance, and into the page's items once Paginate has placed the band.
struct PageNumberFix {
  std::size_t item;
  SystemKind kind;
  std::string format;
};

// A band as printed once: its items relative to the band's top left.
struct BandInstance {
  double height = 0;
  std::vector<Item> items;
  std::vector<PageNumberFix> fixes;
  // Neighbouring instances with the same number are kept on one page if possible; -1 belongs to no
  // block.
  int keep_block = -1;
  bool new_page_before = false;
};

using CalcKey = std::pair<const Band*, std::size_t>;

class Engine {
 public:
  explicit Engine(Report& top) : top_(top) {}

  std::vector<ReportPage> Run() {
    // Generate skips this event for the top report, so it fires once per run here, before any data
    // is read.
    if (top_.BeforePrint) top_.BeforePrint(top_);
    Generate(top_);
    return Paginate();
  }

 private:
  void Generate(Report& r);
  void Emit(Band& band, const FieldSource& fields, bool new_page_before = false);
  BandInstance Resolve(Band& band, const FieldSource& fields);
  void Accumulate(Report& r);
  void ResetCalcs(const Band& band);
  std::vector<ReportPage> Paginate();

  Report& top_;
  std::vector<BandInstance> stream_;
  std::map<CalcKey, double> calcs_;
  // The block now open, -1 for none. Only one is open at a time, so inner groups and sub-reports
  // join the block around them.
  int keep_block_ = -1;
  // Counts on through the whole run, so two kept groups in a row get different numbers and do not
  // merge into one block.
  int next_block_ = 0;
};

// Splits at the first dot: "CLI.NOME" reads NOME from the pipeline registered as CLI. A prefix
// that matches no pipeline leaves the whole name to the report's own data. The result refers to
// the report, which must outlive it.
FieldSource LiveFields(Report& r) {
  return [&r](const std::string& name) -> Variant {
    if (const auto dot = name.find('.'); dot != std::string::npos) {
      const std::string source = name.substr(0, dot);
      if (const auto other = r.pipelines.find(source); other != r.pipelines.end())
        return other->second->Eof() ? Variant() : other->second->FieldValue(name.substr(dot + 1));
      if (r.data && source == r.data_name) return r.data->FieldValue(name.substr(dot + 1));
    }
    if (!r.data) throw std::runtime_error("Relatório sem dados para o campo '" + name + "'");
    return r.data->FieldValue(name);
  };
}

// Turns the band's current state into items placed relative to its top left. The height starts at
// the band's own and grows to the lowest item: a 5 mm band with a memo at top 2 stretched to 12 mm
// becomes 14 mm high.
BandInstance Engine::Resolve(Band& band, const FieldSource& fields) {
  BandInstance out;
  out.height = band.height;
  for (std::size_t index = 0; index < band.elements.size(); ++index) {
    const Element& e = band.elements[index];
    // Hidden elements take no room either. A hidden Calc still adds up, since Accumulate does not
    // look at visible.
    if (!e.visible) continue;
    Item item;
    item.name = e.name;
    item.x = e.left;
    item.y = e.top;
    item.width = e.width;
    item.height = e.height;
    item.font = e.font;
    item.align = e.align;
    item.line_width = e.line_width;
    item.dotted = e.dotted;
    item.filled = e.filled;
    item.fill_rgb = e.fill_rgb;
    switch (e.kind) {
      case ElementKind::Label:
        item.text = e.text;
        break;
      case ElementKind::DBText:
        item.text = FormatValue(fields(e.field), e.display_format);
        break;
      case ElementKind::Memo: {
        const std::string text = e.field.empty() ? e.text : platform::text::VarToStr(fields(e.field));
        if (!e.word_wrap) {
          item.text = text;
          break;
        }
        // Only justified text asks which lines the wrapping broke; the flags match the lines
        // joined below one by one.
        const std::vector<std::string> lines =
            WrapText(e.font, text, e.width, e.align == Align::Justify ? &item.broken_lines : nullptr);
        for (std::size_t i = 0; i < lines.size(); ++i) item.text += (i ? "\n" : "") + lines[i];
        // Stretching grows the box and never shrinks it: four lines of 4.5 mm make a 5 mm box 18
        // mm high, while one line leaves it at 5.
        if (e.stretch) item.height = std::max(e.height, static_cast<double>(lines.size()) * LineHeight(e.font));
        break;
      }
      case ElementKind::SystemData: {
        const platform::text::DateTime now = platform::text::Now();
        switch (e.system) {
          case SystemKind::Date:
            item.text = e.display_format.empty() ? platform::text::DateToStr(now)
                                                 : platform::text::FormatDateTime(e.display_format, now);
            break;
          case SystemKind::Time:
            item.text = e.display_format.empty() ? platform::text::TimeToStr(now)
                                                 : platform::text::FormatDateTime(e.display_format, now);
            break;
          case SystemKind::DateTime:
            item.text = e.display_format.empty() ? platform::text::DateTimeToStr(now)
                                                 : platform::text::FormatDateTime(e.display_format, now);
            break;
          case SystemKind::PageNumber:
          case SystemKind::PageCount:
            // No page exists yet, so the text stays empty and the item's coming index is noted. It
            // is the index in out.items, not in the band, because skipped elements leave no item.
            out.fixes.push_back({out.items.size(), e.system, e.display_format});
            break;
        }
        break;
      }
      case ElementKind::Line:
        item.kind = ItemKind::Line;
        break;
      case ElementKind::Rectangle:
        item.kind = ItemKind::Rectangle;
        break;
      case ElementKind::Image:
        item.kind = ItemKind::Image;
        item.stretch = e.stretch;
        // A field wins over the other sources even when its value is empty; the file is read only
        // when neither field nor bytes are given.
        item.image = !e.field.empty()        ? platform::text::VarToStr(fields(e.field))
                     : !e.image_data.empty() ? e.image_data
                                             : ReadFile(e.image_file);
        // This continue moves on to the next element, so the empty image also adds nothing to the
        // band's height.
        if (item.image.empty()) continue;  // an empty or null blob shows nothing
        break;
      case ElementKind::Barcode:
        item.kind = ItemKind::Barcode;
        item.text = e.field.empty() ? e.text : platform::text::VarToStr(fields(e.field));
        item.bars = e.barcode == BarcodeKind::Code128C ? Code128C(item.text) : Interleaved2of5(item.text);
        item.wide_ratio = e.wide_ratio;
        break;
      case ElementKind::Calc:
        // Uses the same band and element index as Accumulate. Only group footers and the summary
        // are totalled, so a Calc in another band reads zero.
        item.text = FormatValue(Variant(calcs_[{&band, index}]), e.display_format);
        break;
    }
    out.height = std::max(out.height, item.y + item.height);
    out.items.push_back(std::move(item));
  }
  out.height = std::max(out.height, band.height);
  return out;
}

// The event runs first because it may change the elements or hide the band. A hidden band prints
// no sub-reports; a visible but empty one still does, right after its place in the stream.
void Engine::Emit(Band& band, const FieldSource& fields, bool new_page_before) {
  if (band.BeforePrint) band.BeforePrint(band);
  if (!band.visible) return;
  BandInstance instance = Resolve(band, fields);
  instance.keep_block = keep_block_;
  instance.new_page_before = new_page_before;
  // A band with nothing in it (an unused title or summary) takes no place on the page.
  if (instance.height > 0 || !instance.items.empty()) stream_.push_back(std::move(instance));
  for (const auto& sub : band.sub_reports) Generate(*sub);
}

void Engine::ResetCalcs(const Band& band) {
  for (std::size_t i = 0; i < band.elements.size(); ++i) calcs_[{&band, i}] = 0;
}

// Adds the current record to the footers of all group levels and to the summary. The levels differ
// only in when they are reset: values 10 and 20 in one inner group and 5 in the next give inner
// totals of 30 and 5 and an outer total of 35.
void Engine::Accumulate(Report& r) {
  std::vector<Band*> bands;
  for (Group& g : r.groups) bands.push_back(&g.footer);
  bands.push_back(&r.summary);
  for (Band* band : bands) {
    for (std::size_t i = 0; i < band->elements.size(); ++i) {
      const Element& e = band->elements[i];
      if (e.kind != ElementKind::Calc) continue;
      double& total = calcs_[{band, i}];
      // Count takes each record without reading the field, whereas Sum passes over null and empty
      // values.
      if (e.calc == CalcKind::Count) {
        total += 1;
      } else {
        const Variant v = r.data->FieldValue(e.field);
        if (!v.IsNull() && !v.IsEmpty()) total += v.AsFloat();
      }
    }
  }
}

// The fields a band reads, so that a group footer or the summary can show the last record.
void CollectFields(const Band& band, std::vector<std::string>& out) {
  for (const Element& e : band.elements) {
    // A Calc prints its running total, so its field is not needed from the last record.
    if (!e.field.empty() && e.kind != ElementKind::Calc) out.push_back(e.field);
  }
}

void Engine::Generate(Report& r) {
  if (&r != &top_ && r.BeforePrint) r.BeforePrint(r);
  const FieldSource live = LiveFields(r);
  // A sub-report prints again with each print of its parent band, so its summary must start from
  // zero each time.
  ResetCalcs(r.summary);
  Emit(r.title, live);
  // Without data there are no groups to open, and the title, detail and summary print once each.
  if (!r.data) {
    Emit(r.detail, live);
    Emit(r.summary, live);
    return;
  }
  std::vector<std::string> footer_fields;
  for (const Group& g : r.groups) CollectFields(g.footer, footer_fields);
  CollectFields(r.summary, footer_fields);
  std::map<std::string, Variant> last;  // footer and summary fields of the record before the current one
  // A group change is noticed only when the cursor already stands on the next group's first
  // record, so footers read the values kept from the record before. Names not kept, such as those
  // of an empty data set, are read live.
  const FieldSource footer = [&](const std::string& name) {
    auto it = last.find(name);
    return it != last.end() ? it->second : live(name);
  };

  const std::size_t n = r.groups.size();
  std::vector<Variant> keys(n);
  std::vector<int> blocks(n, -1);
  const auto close_groups = [&](std::size_t from) {
    // Closes from the innermost group outwards: with three groups and from = 1, footer 2 prints
    // before footer 1. The test comes before the decrement, so the unsigned index also stops
    // correctly at 0.
    for (std::size_t g = n; g-- > from;) {
      Emit(r.groups[g].footer, footer);
      // The block ends after the footer is emitted, which keeps the footer in it. Only the group
      // that opened the block closes it.
      if (blocks[g] >= 0 && keep_block_ == blocks[g]) keep_block_ = -1;
    }
  };
  bool first = true;
  r.data->First();
  while (!r.data->Eof()) {
    // The outermost group whose key changed, or n when none did. Groups inside it restart too,
    // even if their own values are the same; the first record opens all levels.
    std::size_t changed = first ? 0 : n;
    for (std::size_t g = 0; g < n && changed == n; ++g) {
      if (!(r.data->FieldValue(r.groups[g].field) == keys[g])) changed = g;
    }
    // Must come before the loop below, which resets the totals these footers print.
    if (!first) close_groups(changed);
    for (std::size_t g = changed; g < n; ++g) {
      Group& group = r.groups[g];
      keys[g] = r.data->FieldValue(group.field);
      ResetCalcs(group.footer);
      blocks[g] = -1;
      // A group inside an open block starts none of its own, as the outer block already holds it.
      if (group.keep_together && keep_block_ < 0) keep_block_ = blocks[g] = next_block_++;
      Emit(group.header, live, group.new_page);
    }
    // Has to follow the resets above, or the first record of a group would be missing from its
    // totals.
    Accumulate(r);
    Emit(r.detail, live);
    last.clear();
    for (const std::string& f : footer_fields) last[f] = r.data->FieldValue(f);
    r.data->Next();
    first = false;
  }
  // With no records no group was opened, so there is no footer to print.
  if (!first) close_groups(0);
  Emit(r.summary, footer);
}

// Places the stream top down without splitting a band. The page bands are resolved here, once per
// page, so their events also run once per page.
std::vector<ReportPage> Engine::Paginate() {
  const PageSetup& setup = top_.page;
  std::vector<ReportPage> pages;
  std::vector<std::pair<std::size_t, PageNumberFix>> fixes;  // page index, fix with the page's item index
  double y = 0;
  bool fresh = true;

  const auto place = [&](const BandInstance& b, double top) {
    ReportPage& page = pages.back();
    for (const PageNumberFix& f : b.fixes) {
      // The page's item count before the band is added shifts the index: item 2 of a band placed
      // on a page with 12 items becomes item 14. The fixes must therefore be noted before the
      // items are added.
      fixes.push_back({pages.size() - 1, PageNumberFix{page.items.size() + f.item, f.kind, f.format}});
    }
    for (Item item : b.items) {
      item.x += setup.margin_left;
      item.y += top;
      page.items.push_back(std::move(item));
    }
  };
  const FieldSource live = LiveFields(top_);
  const auto emit_page_band = [&](Band& band) -> std::optional<BandInstance> {
    if (band.BeforePrint) band.BeforePrint(band);
    if (!band.visible) return std::nullopt;
    return Resolve(band, live);
  };
  const double footer_height = top_.page_footer.visible ? top_.page_footer.height : 0;
  // The lowest point records may reach: on portrait A4 with 10 mm margins and a 15 mm footer, 297
  // - 10 - 15 = 272.
  const double limit = setup.height - setup.margin_bottom - footer_height;

  double fresh_top = 0;
  const auto start_page = [&] {
    pages.push_back(ReportPage{setup.width, setup.height, {}});
    y = setup.margin_top;
    for (Band* band : {&top_.page_header, &top_.column_header}) {
      if (auto b = emit_page_band(*band)) {
        place(*b, y);
        y += b->height;
      }
    }
    fresh = true;
    fresh_top = y;
  };
  // Writes to the last page, so it must run before start_page adds another. The footer is measured
  // up from the bottom margin, wherever the records end.
  const auto finish_page = [&] {
    if (auto b = emit_page_band(top_.page_footer)) place(*b, setup.height - setup.margin_bottom - b->height);
  };

  // Opened before the loop, so a report with no bands in its stream still gives one page.
  start_page();
  for (std::size_t i = 0; i < stream_.size(); ++i) {
    const BandInstance& b = stream_[i];
    bool break_before = b.new_page_before;
    const bool block_start = b.keep_block >= 0 && (i == 0 || stream_[i - 1].keep_block != b.keep_block);
    if (block_start) {
      double block = 0;
      for (std::size_t j = i; j < stream_.size() && stream_[j].keep_block == b.keep_block; ++j) block += stream_[j].height;
      // A block moves only if an empty page can hold it. With limit 272, y 200 and headers ending
      // at 30, a block of 100 moves to a new page, while one of 250 exceeds the 242 available and
      // starts where it is.
      if (y + block > limit && block <= limit - fresh_top) break_before = true;
    }
    if (y + b.height > limit) break_before = true;
    // A page without records is not left behind, so new_page on the first group adds no blank
    // page, and a band taller than a page is placed anyway instead of breaking again.
    if (break_before && !fresh) {
      finish_page();
      start_page();
    }
    place(b, y);
    y += b.height;
    fresh = false;
  }
  finish_page();

  for (const auto& [page, fix] : fixes) {
    // Page indexes start at 0, so the first page prints as 1.
    const double value = fix.kind == SystemKind::PageNumber ? static_cast<double>(page + 1) : static_cast<double>(pages.size());
    pages[page].items[fix.item].text = FormatValue(Variant(value), fix.format.empty() ? "0" : fix.format);
  }
  return pages;
}

}

// Each call uses a new Engine, so totals and blocks start afresh, but changes the events make to
// the bands stay in the report.
std::vector<ReportPage> Report::Prepare() { return Engine(*this).Run(); }

// Takes finished pages, so a report already prepared can be printed without running its events
// again. If writing to the port throws, OnPrintingComplete does not fire.
void Report::PrintPages(const std::vector<ReportPage>& pages) {
  const auto& spooler = platform::print::Spooler();
  platform::print::WriteToPort(platform::print::SpoolPort(spooler.document_command, printer), PdfBytes(pages));
  if (OnPrintingComplete) OnPrintingComplete();
}

void Report::Print() { PrintPages(Prepare()); }

void Report::SaveToPdf(const std::string& path) { WritePdf(Prepare(), path); }

}
