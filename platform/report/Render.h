#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/Page.h"
#include "platform/report/Picture.h"

namespace platform::report {

// Text measures in millimetres, with the fonts the pages are drawn with.
double TextWidth(const Font& font, std::string_view text);
double LineHeight(const Font& font);
// Breaks a text into lines that fit a width: at line breaks, then between words; a word
// wider than the width is broken between characters. `broken` receives, per line, whether the
// wrapping broke it (its paragraph goes on in the next line).
std::vector<std::string> WrapText(const Font& font, std::string_view text, double width,
                                  std::vector<bool>* broken = nullptr);

// Output through cairo: a PDF document of all pages, or one page as a PNG picture.
void WritePdf(const std::vector<ReportPage>& pages, const std::string& path);
std::string PdfBytes(const std::vector<ReportPage>& pages);
void WritePng(const ReportPage& page, const std::string& path, double dpi = 96);
std::string PngBytes(const ReportPage& page, double dpi = 96);
// The page as a colour picture of its size at the resolution.
Picture RenderPicture(const ReportPage& page, double dpi = 96);

}
