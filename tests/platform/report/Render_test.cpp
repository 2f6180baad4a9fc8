/*
 * Tests turning prepared report pages into PDF and PNG, and the text measuring behind wrapped and
 * justified memos. A sample report with groups, totals and a barcode is prepared once, and the
 * same pages go to both formats. The PDF is read back as text with pdftotext, which must be
 * installed. Justified text is judged by its ink: the page is rendered as a picture and the
 * rightmost dark column of each line is located.
 */
#include "platform/report/Render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/print/Process.h"
#include "platform/report/Report.h"

namespace platform::report {
namespace {

namespace fs = std::filesystem;

// A receipt-like report: a group per customer with its total, and the slip's barcode.
void BuildSample(Report& r) {
  r.page = PageSetup::A4();
  r.title.height = 20;
  // Add returns a reference to the stored element, so the font and alignment set through it end up
  // in the report.
  Element& title = r.title.Add(Label(0, 0, 190, 10, "Relatório de Títulos"));
  title.font.size = 16;
  title.font.bold = true;
  title.align = Align::Center;
  r.title.Add(Line(0, 12, 190, 0, 0.5));
  Group g;
  g.field = "CLIENTE";
  g.header.height = 8;
  Element& name = g.header.Add(DBText(0, 1, 120, 6, "CLIENTE"));
  name.font.bold = true;
  g.footer.height = 10;
  g.footer.Add(Rectangle(100, 1, 90, 7));
  g.footer.Add(Label(102, 2, 40, 5, "Total do cliente"));
  Element& total = g.footer.Add(Calc(150, 2, 38, 5, CalcKind::Sum, "VALOR", "###,###,##0.00"));
  total.align = Align::Right;
  // The group is moved into the report, so its header and footer have to be complete before this.
  r.groups.push_back(std::move(g));
  r.detail.height = 6;
  r.detail.Add(DBText(5, 0, 60, 5, "TITULO"));
  Element& value = r.detail.Add(DBText(150, 0, 38, 5, "VALOR", "###,###,##0.00"));
  value.align = Align::Right;
  r.summary.height = 30;
  r.summary.Add(Label(0, 2, 60, 5, "Código de barras"));
  r.summary.Add(Barcode(0, 10, 103, 13, "CODIGO_BARRAS"));
}

TEST(Render, SampleReportWithGroupTotalAndBarcodeRendersToPdfAndPng) {
  // Rows of one customer stand next to each other, as the grouping by CLIENTE needs.
  MemoryPipeline data({"CLIENTE", "TITULO", "VALOR", "CODIGO_BARRAS"},
                      {
                          {"Frigorífico Alfa", "1001-1", 1500.0, "23793381286000000001234567890123456789012345"},
                          {"Frigorífico Alfa", "1001-2", 250.75, "23793381286000000001234567890123456789012345"},
                          {"Mercado Beta", "1002-1", 99.9, "23793381286000000001234567890123456789012345"},
                      });
  Report r;
  r.data = &data;
  BuildSample(r);
  const auto pages = r.Prepare();
  ASSERT_EQ(pages.size(), 1u);

  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("render_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path pdf = dir / "sample.pdf";
  WritePdf(pages, pdf.string());
  // The final "-" sends the text to standard output, where RunProgram collects it.
  const auto text = platform::print::RunProgram({"pdftotext", "-layout", pdf.string(), "-"}, {});
  ASSERT_EQ(text.exit_code, 0);
  // The first customer's total is 1500.00 + 250.75 = 1.750,75. Accented words check that letters
  // outside ASCII can be read back from the PDF.
  for (const char* expected : {"Relatório de Títulos", "Frigorífico Alfa", "1001-2", "1.500,00", "250,75",
                               "Total do cliente", "1.750,75", "Mercado Beta", "99,90", "Código de barras"}) {
    EXPECT_NE(text.output.find(expected), std::string::npos) << expected << "\n" << text.output;
  }

  const fs::path png = dir / "sample.png";
  WritePng(pages[0], png.string(), 96);
  std::ifstream in(png, std::ios::binary);
  std::string signature(8, '\0');
  in.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(PngBytes(pages[0], 96).size(), fs::file_size(png));
  // Setting the variable to a path keeps a copy of the picture for viewing. It has to be copied
  // before the directory is removed.
  if (const char* keep = std::getenv("TALVO_KEEP_RENDER")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

TEST(Render, PdfToAnUnwritablePathFails) {
  ReportPage page;
  EXPECT_THROW(WritePdf({page}, "/nonexistent-dir/x.pdf"), std::runtime_error);
}

TEST(Render, ImagesFromBytesDrawAndUnknownFormatsFail) {
  ReportPage source;
  source.width = source.height = 10;
  const std::string png = PngBytes(source, 25.4);  // a 10 x 10 white picture
  ReportPage page;
  Item image;
  image.kind = ItemKind::Image;
  image.x = image.y = 10;
  image.width = image.height = 20;
  image.image = png;
  page.items.push_back(image);
  EXPECT_FALSE(PdfBytes({page}).empty());
  // Assigning unknown bytes raises nothing; the error comes when the page is drawn.
  page.items[0].image = "not a picture";
  EXPECT_THROW(PdfBytes({page}), std::runtime_error);
}

TEST(Render, WrappedLinesFitTheirWidth) {
  Font font;
  // The newline forces a break of its own, and the last word has no blank to break at, so it must
  // be cut inside where it is wider than the 40 mm.
  const auto lines = WrapText(font, "Palavras curtas\nsegunda linha e uma palavraenormesemespacosquenaocabenalinha", 40);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Palavras curtas");
  for (const auto& line : lines) EXPECT_LE(TextWidth(font, line), 40) << line;
  // Empty text still gives one empty line, not an empty list.
  EXPECT_EQ(WrapText(font, "", 40), std::vector<std::string>{""});
  std::vector<bool> broken;
  const auto again = WrapText(font, "Palavras curtas\nsegunda linha e uma palavraenormesemespacosquenaocabenalinha", 40,
                              &broken);
  EXPECT_EQ(again, lines);
  // A flag is true where wrapping ended the line, and false where the paragraph itself ended
  // there.
  std::vector<bool> expected(lines.size(), true);
  expected.front() = false;  // a paragraph of its own
  expected.back() = false;   // the end of the second paragraph
  EXPECT_EQ(broken, expected);
}

// The rightmost dark column of a band of rows of the picture, or -1.
int RightmostInk(const Picture& picture, int top, int bottom) {
  int right = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.IsDark(x, y)) right = std::max(right, x);
  return right;
}

TEST(Render, AJustifiedMemoStretchesTheLinesItBrokeToBothEdgesAndLeavesItsLastLine) {
  Report report;
  report.page = PageSetup::Custom(100, 40);
  // Without these margins the memo's edges lie at 10 and 90 mm on the picture itself.
  report.page.margin_top = report.page.margin_left = 0;
  report.detail.height = 35;
  Element& memo = report.detail.Add(Memo(10, 5, 80, 30, ""));
  memo.font.size = 10;
  // A word that fits a line alone but neither after "um dois" nor before "tres": three lines, the
  // first leaving most of its width free.
  std::string longa = "x";
  while (TextWidth(memo.font, longa + " tres") <= 80) longa += "x";
  // The loop stops at the first length where the long word and " tres" together pass 80 mm. The
  // word alone still fits, and "um dois " in front of it is wider than " tres", so neither
  // neighbour can share its line.
  memo.text = "um dois " + longa + " tres";
  // Millimetres become pixels at 96 dpi, cut to whole numbers: the top at 5 mm is 18, the right
  // edge at 90 mm is 340 and the middle at 50 mm is 188.
  const int linha = static_cast<int>(LineHeight(memo.font) * 96 / 25.4);
  const int topo = static_cast<int>(5 * 96 / 25.4);
  const int direita = static_cast<int>(90 * 96 / 25.4);
  const int meio = static_cast<int>(50 * 96 / 25.4);
  for (const Align align : {Align::Justify, Align::Left}) {
    // memo refers to the element inside the report, so the next Prepare sees the new alignment.
    memo.align = align;
    const std::vector<ReportPage> pages = report.Prepare();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].items.size(), 1u);
    // Prepare has already put the line breaks into the text; the alignment changes only how the
    // lines are drawn.
    ASSERT_EQ(pages[0].items[0].text, "um dois\n" + longa + "\ntres");
    const Picture picture = RenderPicture(pages[0]);
    const int primeira = RightmostInk(picture, topo, topo + linha);
    if (align == Align::Justify) {
      // The ink may end between 337 and 341, which leaves room for side bearings and smoothing at
      // the edge.
      EXPECT_GE(primeira, direita - 3) << "the broken line reaches the right edge";
      EXPECT_LE(primeira, direita + 1);
    } else {
      EXPECT_LT(primeira, meio);
    }
    // Row band three holds "tres", the end of the paragraph, which stays short of the middle under
    // both alignments.
    EXPECT_LT(RightmostInk(picture, topo + 2 * linha, topo + 3 * linha), meio) << "the paragraph's last line stays left";
  }
}

}
}
