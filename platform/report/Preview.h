#pragma once

#include <string>
#include <vector>

#include "platform/report/Page.h"

namespace platform::report {

class Report;
class Preview;

// The preview window of reports, given to whatever drives the user interface.
class ReportUi {
 public:
  virtual ~ReportUi() = default;
  // Shows the preview and returns when the user closes it; the driver turns the user's
  // commands into calls of the preview.
  virtual void ShowPreview(Preview& preview) = 0;
};

enum class Zoom { PageWidth, WholePage, Percent };

// The prepared pages of a report in the preview: page moves, zoom and print.
class Preview {
 public:
  Preview(Report& report, std::vector<ReportPage> pages) : report_(report), pages_(std::move(pages)) {}

  const std::vector<ReportPage>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The page shown, from 1.
  int CurrentPage() const { return current_; }

  void First() { GoToPage(1); }
  void Prior() { GoToPage(current_ - 1); }
  void Next() { GoToPage(current_ + 1); }
  void Last() { GoToPage(PageCount()); }
  // Goes to a page; a number outside the report stops at its first or last page.
  void GoToPage(int page);

  void SetZoom(Zoom zoom, int percent = 100);
  Zoom ZoomMode() const { return zoom_; }
  // Pixels per millimetre of the shown page in a view of that size, in pixels.
  double Scale(double view_width, double view_height) const;
  // The shown page as a PNG picture for a view of that size.
  std::string PagePicture(double view_width, double view_height) const;

  // Prints the pages from the preview.
  void Print();

 private:
  Report& report_;
  std::vector<ReportPage> pages_;
  int current_ = 1;
  Zoom zoom_ = Zoom::PageWidth;
  int percent_ = 100;
};

// Prepares a report and shows it in the preview.
void ShowPreview(Report& report, ReportUi& ui);

}
