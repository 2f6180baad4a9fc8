#include "platform/report/Template.h"

#include <nlohmann/json.hpp>

namespace platform::report {

namespace {

using nlohmann::json;

double Number(const json& object, const char* key, double fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string Text(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A field of another pipeline is a label its band fills before printing.
void AddElement(Band& band, const json& e, const std::string& data, const PipelineLookup& pipelines,
                std::vector<std::function<void(Band&)>>& fills) {
  const std::string kind = Text(e, "kind");
  const double left = Number(e, "left", 0), top = Number(e, "top", 0);
  const double width = Number(e, "width", 0), height = Number(e, "height", 0);
  Element element;
  if (kind == "label") {
    element = Label(left, top, width, height, Text(e, "text"));
  } else if (kind == "memo") {
    element = Memo(left, top, width, height, Text(e, "text"));
    element.word_wrap = true;
  } else if (kind == "line") {
    element = Line(left, top, width, height);
  } else if (kind == "field") {
    std::string field = Text(e, "field");
    const auto dot = field.find('.');
    const std::string source = dot == std::string::npos ? data : field.substr(0, dot);
    if (dot != std::string::npos) field = field.substr(dot + 1);
    if (source.empty() || source == data) {
      element = DBText(left, top, width, height, field, Text(e, "format"));
    } else {
      DataPipeline* other = pipelines(source);
      if (!other) throw TemplateError("Unknown data pipeline in the template: " + source);
      element = Label(left, top, width, height, {});
      element.name = "tpl" + std::to_string(band.elements.size());
      fills.push_back([name = element.name, other, field](Band& b) {
        b.Find(name).text = other->Eof() ? std::string() : other->FieldText(field);
      });
    }
  } else {
    throw TemplateError("Unknown element kind in the template: " + kind);
  }
  element.font.bold = e.value("bold", false);
  element.font.size = Number(e, "size", element.font.size);
  band.Add(std::move(element));
}

void LoadBand(Band& band, const json& source, const std::string& data, const PipelineLookup& pipelines) {
  if (!source.is_object()) return;
  band.height = Number(source, "height", band.height);
  std::vector<std::function<void(Band&)>> fills;
  if (const auto it = source.find("elements"); it != source.end() && it->is_array())
    for (const auto& e : *it) AddElement(band, e, data, pipelines, fills);
  if (!fills.empty())
    band.BeforePrint = [fills](Band& b) {
      for (const auto& fill : fills) fill(b);
    };
}

}  // namespace

std::unique_ptr<Report> LoadTemplate(const std::string& text, const PipelineLookup& pipelines) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::exception& error) {
    throw TemplateError(std::string("Invalid report template: ") + error.what());
  }
  if (!document.is_object()) throw TemplateError("Invalid report template: not an object");
  auto report = std::make_unique<Report>();
  report->page = PageSetup::A4();
  if (const auto page = document.find("page"); page != document.end() && page->is_object()) {
    report->page.width = Number(*page, "width", report->page.width);
    report->page.height = Number(*page, "height", report->page.height);
    const double margin = Number(*page, "margin", report->page.margin_top);
    report->page.margin_top = report->page.margin_left = report->page.margin_right = report->page.margin_bottom = margin;
  }
  const std::string data = Text(document, "data");
  if (!data.empty()) {
    report->data = pipelines(data);
    if (!report->data) throw TemplateError("Unknown data pipeline in the template: " + data);
  }
  const std::pair<const char*, Band Report::*> bands[] = {
      {"title", &Report::title},     {"page_header", &Report::page_header}, {"column_header", &Report::column_header},
      {"detail", &Report::detail},   {"summary", &Report::summary},         {"page_footer", &Report::page_footer}};
  for (const auto& [key, band] : bands)
    if (const auto it = document.find(key); it != document.end()) LoadBand((*report).*band, *it, data, pipelines);
  return report;
}

}  // namespace platform::report
