/*
 * Keeps the state of a report preview, which is the page shown and the zoom, and turns it into a
 * scale and a rendered picture of the page.
 */
#include "platform/report/Preview.h"

#include <algorithm>
#include <stdexcept>

#include "platform/report/Render.h"
#include "platform/report/Report.h"

namespace platform::report {

// The upper bound is at least 1, because std::clamp needs ordered bounds; with no pages the
// current page stays 1.
void Preview::GoToPage(int page) { current_ = std::clamp(page, 1, std::max(1, PageCount())); }

void Preview::SetZoom(Zoom zoom, int percent) {
  if (zoom == Zoom::Percent && percent <= 0) throw std::invalid_argument("Zoom inválido: " + std::to_string(percent));
  zoom_ = zoom;
  percent_ = percent;
}

double Preview::Scale(double view_width, double view_height) const {
  if (pages_.empty()) return 96 / 25.4;
  const ReportPage& page = pages_[static_cast<std::size_t>(current_ - 1)];
  switch (zoom_) {
    case Zoom::PageWidth: return view_width / page.width;
    case Zoom::WholePage: return std::min(view_width / page.width, view_height / page.height);
    case Zoom::Percent: break;
  }
  // 100 percent means 96 pixels per inch, about 3.78 per millimetre.
  return 96 / 25.4 * percent_ / 100;
}

std::string Preview::PagePicture(double view_width, double view_height) const {
  if (pages_.empty()) throw std::logic_error("Relatório sem páginas");
  // Pixels per millimetre become dots per inch: a 210 mm page fitted to a view 840 pixels wide has
  // scale 4 and is rendered at 101.6 dpi.
  return PngBytes(pages_[static_cast<std::size_t>(current_ - 1)], Scale(view_width, view_height) * 25.4);
}

void Preview::Print() { report_.PrintPages(pages_); }

void ShowPreview(Report& report, ReportUi& ui) {
  // The preview lives only during this call, so the driver must not keep a reference to it.
  Preview preview(report, report.Prepare());
  ui.ShowPreview(preview);
}

}
