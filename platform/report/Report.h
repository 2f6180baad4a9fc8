#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/DataPipeline.h"
#include "platform/report/Page.h"

namespace platform::report {

// Positions and sizes are millimetres; layouts given in pixels convert with Px.
constexpr double Px(double pixels) { return pixels * 25.4 / 96.0; }

enum class Orientation { Portrait, Landscape };

struct PageSetup {
  double width = 210, height = 297;
  double margin_top = 10, margin_left = 10, margin_right = 10, margin_bottom = 10;

  static PageSetup A4(Orientation orientation = Orientation::Portrait);
  static PageSetup Custom(double width_mm, double height_mm);
};

enum class ElementKind { Label, DBText, Memo, SystemData, Line, Rectangle, Image, Barcode, Calc };
enum class SystemKind { Date, Time, DateTime, PageNumber, PageCount };
// A Calc totals the records of its group in a group footer, of the whole report in the summary.
enum class CalcKind { Sum, Count };
enum class BarcodeKind { Interleaved2of5, Code128C };

// One element of a band, placed relative to the band's top left.
struct Element {
  ElementKind kind = ElementKind::Label;
  std::string name;
  double left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  std::string text;            // Label, Memo (when no field), Barcode (when no field)
  std::string field;           // DBText, Memo, Image (blob), Barcode, Calc
  std::string display_format;  // number or date mask of DBText, Calc and SystemData
  Font font;
  Align align = Align::Left;
  bool word_wrap = false;  // Memo
  bool stretch = false;    // Memo: the band grows to its lines; Image: scaled to the box
  SystemKind system = SystemKind::Date;
  CalcKind calc = CalcKind::Sum;
  double line_width = 0.2;  // Line, Rectangle
  bool dotted = false;      // Line: drawn as dots
  bool filled = false;      // Rectangle
  std::uint32_t fill_rgb = 0;  // Rectangle, when filled: 0xRRGGBB
  std::string image_file;   // Image, when no field
  std::string image_data;   // Image: bytes given directly
  double wide_ratio = 3;    // Barcode
  BarcodeKind barcode = BarcodeKind::Interleaved2of5;
};

Element Label(double left, double top, double width, double height, std::string text);
Element DBText(double left, double top, double width, double height, std::string field, std::string format = {});
Element Memo(double left, double top, double width, double height, std::string text);
Element SystemData(double left, double top, double width, double height, SystemKind kind);
Element Line(double left, double top, double width, double height, double line_width = 0.2);
Element Rectangle(double left, double top, double width, double height, double line_width = 0.2);
Element Image(double left, double top, double width, double height);
Element Barcode(double left, double top, double width, double height, std::string field);
Element Calc(double left, double top, double width, double height, CalcKind kind, std::string field,
             std::string format = {});

class Report;

struct Band {
  double height = 0;
  bool visible = true;
  std::vector<Element> elements;
  // Runs before each print of the band; may change its elements and visibility.
  std::function<void(Band&)> BeforePrint;
  // Reports over their own data, printed right after this band each time it prints.
  std::vector<std::shared_ptr<Report>> sub_reports;

  Element& Add(Element element);
  // The element of that name; an unknown name fails.
  Element& Find(const std::string& name);
};

struct Group {
  std::string field;  // a new group starts whenever its value changes
  Band header, footer;
  bool keep_together = false;  // start the group on a new page when it does not fit the rest of this one
  bool new_page = false;       // every group starts a page
};

// A banded report: page header, title, column header, groups, detail, summary and page
// footer over a data pipeline.
class Report {
 public:
  PageSetup page;
  // The page header, column header and page footer print on every page once the records
  // are laid out, so they show no record fields.
  Band title, page_header, column_header, detail, summary, page_footer;
  std::vector<Group> groups;
  DataPipeline* data = nullptr;  // without data the detail prints once
  std::string data_name;         // the name of its data pipeline in a stored template
  // Other data a field "NAME.FIELD" reads: the current record of the pipeline of that name.
  std::map<std::string, DataPipeline*> pipelines;
  std::string printer;           // empty: the spooler's default printer
  std::function<void(Report&)> BeforePrint;
  // Fires only after the pages went to a printer (not for a preview or a file).
  std::function<void()> OnPrintingComplete;

  // Lays the report out: runs its events and returns its pages.
  std::vector<ReportPage> Prepare();
  // Prepares the report and sends it to its printer as PDF through the spooler.
  void Print();
  void PrintPages(const std::vector<ReportPage>& pages);
  // Prepares the report and writes it as one PDF file.
  void SaveToPdf(const std::string& path);
};

}
