/*
 * Stores a report's layout as JSON text and builds a report from such text. Saving and loading
 * walk the same tree of report, bands, elements and nested sub-reports, so a key must be spelled
 * alike on both sides. Data pipelines are stored by name and turned back into pointers by the
 * caller's resolver, and event callbacks are not stored. Loading fills a separate Report and
 * replaces the caller's only when everything succeeded.
 */
#include "platform/report/Template.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace platform::report {

namespace {

using nlohmann::json;

// A value absent from the table is written under the first entry's name, so a new enum value needs
// its table entry before it can be stored.
template <typename E, std::size_t N>
std::string Name(E value, const std::array<std::pair<E, const char*>, N>& names) {
  for (const auto& [v, n] : names) {
    if (v == value) return n;
  }
  return names[0].second;
}

// A missing key gives the first entry, so each table must begin with the default that Element
// itself has: Label, Left, Date, Sum, Interleaved2of5. The match is case-sensitive, and unknown
// text fails instead of falling back.
template <typename E, std::size_t N>
E Value(const json& j, const char* key, const std::array<std::pair<E, const char*>, N>& names) {
  if (!j.contains(key)) return names[0].first;
  const std::string text = j.at(key).get<std::string>();
  for (const auto& [v, n] : names) {
    if (text == n) return v;
  }
  throw TemplateError(std::string("Valor desconhecido em '") + key + "': " + text);
}

// These names are the stored format: renaming one makes templates that use it fail to load. The
// array size must equal the number of entries, since a spare slot would hold a null name.
const std::array<std::pair<ElementKind, const char*>, 9> kKinds{{{ElementKind::Label, "Label"},
                                                                  {ElementKind::DBText, "DBText"},
                                                                  {ElementKind::Memo, "Memo"},
                                                                  {ElementKind::SystemData, "SystemData"},
                                                                  {ElementKind::Line, "Line"},
                                                                  {ElementKind::Rectangle, "Rectangle"},
                                                                  {ElementKind::Image, "Image"},
                                                                  {ElementKind::Barcode, "Barcode"},
                                                                  {ElementKind::Calc, "Calc"}}};
const std::array<std::pair<Align, const char*>, 4> kAligns{
    {{Align::Left, "Left"}, {Align::Center, "Center"}, {Align::Right, "Right"}, {Align::Justify, "Justify"}}};
const std::array<std::pair<SystemKind, const char*>, 5> kSystems{{{SystemKind::Date, "Date"},
                                                                   {SystemKind::Time, "Time"},
                                                                   {SystemKind::DateTime, "DateTime"},
                                                                   {SystemKind::PageNumber, "PageNumber"},
                                                                   {SystemKind::PageCount, "PageCount"}}};
const std::array<std::pair<CalcKind, const char*>, 2> kCalcs{{{CalcKind::Sum, "Sum"}, {CalcKind::Count, "Count"}}};
const std::array<std::pair<BarcodeKind, const char*>, 2> kBarcodes{
    {{BarcodeKind::Interleaved2of5, "Interleaved2of5"}, {BarcodeKind::Code128C, "Code128C"}}};

// Writes the same keys whatever the kind, so a Line also carries a font and a calc kind, and
// loading need not look at the kind first. The colour becomes a plain number: 0xFF0000 is stored
// as 16711680.
json SaveElement(const Element& e) {
  return {{"kind", Name(e.kind, kKinds)},
          {"name", e.name},
          {"left", e.left},
          {"top", e.top},
          {"width", e.width},
          {"height", e.height},
          {"visible", e.visible},
          {"text", e.text},
          {"field", e.field},
          {"format", e.display_format},
          {"font",
           {{"family", e.font.family},
            {"size", e.font.size},
            {"bold", e.font.bold},
            {"italic", e.font.italic},
            {"underline", e.font.underline}}},
          {"align", Name(e.align, kAligns)},
          {"word_wrap", e.word_wrap},
          {"stretch", e.stretch},
          {"system", Name(e.system, kSystems)},
          {"calc", Name(e.calc, kCalcs)},
          {"line_width", e.line_width},
          {"filled", e.filled},
          {"fill_rgb", e.fill_rgb},
          {"image_file", e.image_file},
          {"wide_ratio", e.wide_ratio},
          {"barcode", Name(e.barcode, kBarcodes)}};
}

// Declared ahead because bands hold sub-reports and reports hold bands. The recursion ends only if
// no report contains itself.
json SaveReport(const Report& r);

json SaveBand(const Band& b) {
  // Starting from json::array() stores an empty band as [] rather than null, which the loading
  // loop would take for a value.
  json elements = json::array();
  for (const Element& e : b.elements) elements.push_back(SaveElement(e));
  json subs = json::array();
  for (const auto& sub : b.sub_reports) subs.push_back(SaveReport(*sub));
  return {{"height", b.height}, {"visible", b.visible}, {"elements", elements}, {"sub_reports", subs}};
}

// The pipeline is stored from data_name, not from the data pointer, so a report whose data_name is
// empty comes back without data. Groups keep their order, which is their nesting from the outside
// in.
json SaveReport(const Report& r) {
  json groups = json::array();
  for (const Group& g : r.groups) {
    groups.push_back({{"field", g.field},
                      {"header", SaveBand(g.header)},
                      {"footer", SaveBand(g.footer)},
                      {"keep_together", g.keep_together},
                      {"new_page", g.new_page}});
  }
  return {{"page",
           {{"width", r.page.width},
            {"height", r.page.height},
            {"margin_top", r.page.margin_top},
            {"margin_left", r.page.margin_left},
            {"margin_right", r.page.margin_right},
            {"margin_bottom", r.page.margin_bottom}}},
          {"pipeline", r.data_name},
          {"printer", r.printer},
          {"title", SaveBand(r.title)},
          {"page_header", SaveBand(r.page_header)},
          {"column_header", SaveBand(r.column_header)},
          {"detail", SaveBand(r.detail)},
          {"summary", SaveBand(r.summary)},
          {"page_footer", SaveBand(r.page_footer)},
          {"groups", groups}};
}

// The fallback covers only a missing key; a value of the wrong type, null included, throws. T
// comes from the fallback, so its literal matters: 0.0 keeps a stored 2.5, while 0 would read it
// as 2.
template <typename T>
T Get(const json& j, const char* key, T fallback) {
  return j.contains(key) ? j.at(key).get<T>() : fallback;
}

// Missing keys give Element's plain defaults, not those of the factory functions: a Memo without
// "word_wrap" does not wrap, although the Memo function turns wrapping on.
Element LoadElement(const json& j) {
  Element e;
  e.kind = Value(j, "kind", kKinds);
  e.name = Get<std::string>(j, "name", {});
  e.left = Get(j, "left", 0.0);
  e.top = Get(j, "top", 0.0);
  e.width = Get(j, "width", 0.0);
  e.height = Get(j, "height", 0.0);
  e.visible = Get(j, "visible", true);
  e.text = Get<std::string>(j, "text", {});
  e.field = Get<std::string>(j, "field", {});
  e.display_format = Get<std::string>(j, "format", {});
  if (j.contains("font")) {
    const json& f = j.at("font");
    // Family and size fall back to what Font itself starts with, so a partial font entry is
    // enough.
    e.font.family = Get<std::string>(f, "family", e.font.family);
    e.font.size = Get(f, "size", e.font.size);
    e.font.bold = Get(f, "bold", false);
    e.font.italic = Get(f, "italic", false);
    e.font.underline = Get(f, "underline", false);
  }
  e.align = Value(j, "align", kAligns);
  e.word_wrap = Get(j, "word_wrap", false);
  e.stretch = Get(j, "stretch", false);
  e.system = Value(j, "system", kSystems);
  e.calc = Value(j, "calc", kCalcs);
  e.line_width = Get(j, "line_width", 0.2);
  e.filled = Get(j, "filled", false);
  e.fill_rgb = Get(j, "fill_rgb", std::uint32_t{0});
  e.image_file = Get<std::string>(j, "image_file", {});
  e.wide_ratio = Get(j, "wide_ratio", 3.0);
  e.barcode = Value(j, "barcode", kBarcodes);
  return e;
}

void LoadReport(Report& r, const json& j, const PipelineResolver& pipelines);

Band LoadBand(const json& j, const PipelineResolver& pipelines) {
  Band b;
  b.height = Get(j, "height", 0.0);
  b.visible = Get(j, "visible", true);
  for (const json& e : j.value("elements", json::array())) b.elements.push_back(LoadElement(e));
  // Each sub-report names its own pipeline and is linked through the same resolver, independently
  // of its parent.
  for (const json& s : j.value("sub_reports", json::array())) {
    auto sub = std::make_shared<Report>();
    LoadReport(*sub, s, pipelines);
    b.sub_reports.push_back(std::move(sub));
  }
  return b;
}

// A field "NAME.FIELD" of a pipeline other than the report's reads that pipeline's current record.
void LinkOtherPipelines(Report& r, const PipelineResolver& pipelines) {
  r.pipelines.clear();
  // Bands of sub-reports are left out, as LoadReport has already linked each sub-report by itself.
  std::vector<const Band*> bands{&r.title, &r.page_header, &r.column_header, &r.detail, &r.summary, &r.page_footer};
  for (const Group& g : r.groups) {
    bands.push_back(&g.header);
    bands.push_back(&g.footer);
  }
  for (const Band* band : bands)
    for (const Element& e : band->elements) {
      // Splits at the first dot as LiveFields does, so "CLI.NOME" asks the resolver for CLI here
      // and finds it under that name when printing.
      const auto dot = e.field.find('.');
      if (dot == std::string::npos) continue;
      const std::string source = e.field.substr(0, dot);
      // The report's own data needs no entry, and a name already linked is not resolved again.
      if (source == r.data_name || r.pipelines.count(source)) continue;
      // An empty resolver counts as finding nothing, so the missing pipeline is reported at
      // loading instead of at printing.
      DataPipeline* other = pipelines ? pipelines(source) : nullptr;
      if (!other) throw TemplateError("Pipeline '" + source + "' não encontrado para o modelo do relatório");
      r.pipelines[source] = other;
    }
}

void LoadReport(Report& r, const json& j, const PipelineResolver& pipelines) {
  // contains answers false for anything but an object, so without this check a template such as []
  // would fail only later, with a less direct message.
  if (!j.is_object()) throw TemplateError("O modelo do relatório não é um objeto");
  if (j.contains("page")) {
    const json& p = j.at("page");
    r.page.width = Get(p, "width", r.page.width);
    r.page.height = Get(p, "height", r.page.height);
    r.page.margin_top = Get(p, "margin_top", r.page.margin_top);
    r.page.margin_left = Get(p, "margin_left", r.page.margin_left);
    r.page.margin_right = Get(p, "margin_right", r.page.margin_right);
    r.page.margin_bottom = Get(p, "margin_bottom", r.page.margin_bottom);
  }
  r.data_name = Get<std::string>(j, "pipeline", {});
  r.data = nullptr;
  // No name means a report without data, which is valid. A name the resolver does not know is an
  // error, because without data the detail would quietly print once.
  if (!r.data_name.empty()) {
    r.data = pipelines ? pipelines(r.data_name) : nullptr;
    if (!r.data) throw TemplateError("Pipeline '" + r.data_name + "' não encontrado para o modelo do relatório");
  }
  r.printer = Get<std::string>(j, "printer", {});
  const std::pair<Band Report::*, const char*> bands[] = {
      {&Report::title, "title"},   {&Report::page_header, "page_header"}, {&Report::column_header, "column_header"},
      {&Report::detail, "detail"}, {&Report::summary, "summary"},         {&Report::page_footer, "page_footer"}};
  // A band missing from the template becomes an empty one, so nothing of an earlier band remains
  // in r.
  for (const auto& [band, key] : bands) r.*band = j.contains(key) ? LoadBand(j.at(key), pipelines) : Band{};
  r.groups.clear();
  for (const json& g : j.value("groups", json::array())) {
    Group group;
    group.field = Get<std::string>(g, "field", {});
    if (g.contains("header")) group.header = LoadBand(g.at("header"), pipelines);
    if (g.contains("footer")) group.footer = LoadBand(g.at("footer"), pipelines);
    group.keep_together = Get(g, "keep_together", false);
    group.new_page = Get(g, "new_page", false);
    r.groups.push_back(std::move(group));
  }
  // Runs last because it needs data_name, the bands and the groups already loaded.
  LinkOtherPipelines(r, pipelines);
}

}

// Indents by one space per level. dump throws if a text is not valid UTF-8.
std::string SaveTemplate(const Report& report) { return SaveReport(report).dump(1); }

void LoadTemplate(Report& report, const std::string& text, const PipelineResolver& pipelines) {
  // Loaded apart from the caller's report, which stays untouched when parsing or resolving fails.
  Report loaded;
  try {
    LoadReport(loaded, json::parse(text), pipelines);
  } catch (const json::exception& e) {
    throw TemplateError(std::string("Modelo de relatório inválido: ") + e.what());
  }
  // The report's own two callbacks are carried over before it is replaced. Those of its bands are
  // not, so a band's BeforePrint must be set again after loading, and references to old elements
  // are no longer valid.
  loaded.BeforePrint = std::move(report.BeforePrint);
  loaded.OnPrintingComplete = std::move(report.OnPrintingComplete);
  report = std::move(loaded);
}

}
