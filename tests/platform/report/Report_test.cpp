/*
 * Tests how a report lays its bands out on pages and what happens to the pages afterwards. Prepare
 * walks the rows of a pipeline and fills pages with headers, groups, details, totals and
 * sub-reports, which the tests compare as lists of texts and as positions in millimetres. The
 * output tests replace the shared spooler command with a shell script that saves what it receives,
 * so printing can be checked without a printer. Preview tests run a script in place of the window.
 */
#include "platform/report/Report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/Port.h"
#include "platform/report/Preview.h"
#include "platform/text/DateTime.h"

namespace platform::report {
namespace {

namespace fs = std::filesystem;
using platform::text::Variant;

// Texts() gives pointers to items that the page owns; copying the strings lets the result outlive
// it.
std::vector<std::string> TextsOf(const ReportPage& page) {
  std::vector<std::string> out;
  for (const Item* item : page.Texts()) out.push_back(item->text);
  return out;
}

// Rows are ordered by customer, since a group ends when the value of its field changes. The
// amounts are exact in binary, so the totals have no rounding of their own.
MemoryPipeline Sales() {
  return MemoryPipeline({"CLIENTE", "PRODUTO", "VALOR"}, {
                                                             {"ALFA", "Picanha", 100.5},
                                                             {"ALFA", "Alcatra", 1134.0},
                                                             {"BETA", "Costela", 20.25},
                                                         });
}

// Group by customer with a total per customer and a grand total.
void BuildSalesReport(Report& r) {
  r.page_header.height = 10;
  r.page_header.Add(Label(0, 0, 100, 6, "VENDAS POR CLIENTE"));
  Group g;
  g.field = "CLIENTE";
  g.header.height = 6;
  g.header.Add(DBText(0, 0, 60, 5, "CLIENTE"));
  g.footer.height = 6;
  g.footer.Add(Label(0, 0, 40, 5, "Total"));
  // The footer prints once its group is over and must still show that group's customer, not the
  // one of the row that follows.
  g.footer.Add(DBText(40, 0, 30, 5, "CLIENTE"));
  // In a group footer the sum covers that group: 100.50 + 1134.00 = 1.234,50 for ALFA, then 20,25
  // for BETA. The same calculation in the summary runs over the whole report and gives 1.254,75.
  g.footer.Add(Calc(120, 0, 30, 5, CalcKind::Sum, "VALOR", "###,###,##0.00"));
  r.groups.push_back(std::move(g));
  r.detail.height = 5;
  r.detail.Add(DBText(10, 0, 60, 5, "PRODUTO"));
  r.detail.Add(DBText(120, 0, 30, 5, "VALOR", "###,###,##0.00"));
  r.summary.height = 8;
  r.summary.Add(Label(0, 0, 40, 5, "Total geral"));
  r.summary.Add(Calc(120, 0, 30, 5, CalcKind::Sum, "VALOR", "###,###,##0.00"));
  // A count needs no field; it counts the three rows.
  r.summary.Add(Calc(160, 0, 20, 5, CalcKind::Count, "", "0"));
}

TEST(Report, GroupsPrintHeaderDetailsAndFooterWithTotalsInOrder) {
  MemoryPipeline data = Sales();
  Report r;
  r.data = &data;
  BuildSalesReport(r);
  const auto pages = r.Prepare();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(TextsOf(pages[0]), (std::vector<std::string>{
                                   "VENDAS POR CLIENTE", "ALFA", "Picanha", "100,50", "Alcatra", "1.134,00", "Total",
                                   "ALFA", "1.234,50", "BETA", "Costela", "20,25", "Total", "BETA", "20,25",
                                   "Total geral", "1.254,75", "3"}));
  // Bands follow one another from the top margin down.
  const Item* header = pages[0].FindText("VENDAS");
  EXPECT_DOUBLE_EQ(header->x, 10);
  EXPECT_DOUBLE_EQ(header->y, 10);
  // 10 mm of margin, 10 of page header and 6 of group header come first. An element's x is
  // likewise counted from the left margin, so 10 becomes 20.
  EXPECT_DOUBLE_EQ(pages[0].FindText("Picanha")->y, 10 + 10 + 6);
  EXPECT_DOUBLE_EQ(pages[0].FindText("Picanha")->x, 20);
  // Two group headers and two footers of 6 mm and three details of 5 mm stand between the page
  // header and the summary, which puts it at 59 mm.
  EXPECT_DOUBLE_EQ(pages[0].FindText("Total geral")->y, 10 + 10 + 6 * 4 + 5 * 3);
}

TEST(Report, PagesBreakWithHeadersFootersAndPageNumbers) {
  MemoryPipeline data({"N"}, {});
  for (int i = 1; i <= 30; ++i) data.Append({i});
  Report r;
  r.data = &data;
  r.page = PageSetup::Custom(100, 100);  // 80 mm body minus header and footer: 60 mm
  r.page_header.height = 10;
  r.page_header.Add(Label(0, 0, 50, 5, "CABEÇALHO"));
  r.page_footer.height = 10;
  r.page_footer.Add(SystemData(0, 0, 10, 5, SystemKind::PageNumber));
  // The count has to be right on the first page too, although the number of pages is known only
  // once all the rows are laid out.
  r.page_footer.Add(SystemData(20, 0, 10, 5, SystemKind::PageCount)).display_format = "00";
  r.detail.height = 10;
  r.detail.Add(DBText(0, 0, 20, 5, "N"));
  const auto pages = r.Prepare();
  ASSERT_EQ(pages.size(), 5u);  // six records a page
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto texts = TextsOf(pages[p]);
    EXPECT_EQ(texts.front(), "CABEÇALHO");
    EXPECT_EQ(texts[texts.size() - 2], std::to_string(p + 1));
    EXPECT_EQ(texts.back(), "05");
    // The footer sits at the bottom of the body: 100 mm less 10 of margin and 10 of its own
    // height.
    EXPECT_DOUBLE_EQ(pages[p].Texts().back()->y, 80);
  }
  // Entry 0 is the page header, so entry 1 is the first record of the second page.
  EXPECT_EQ(TextsOf(pages[1])[1], "7");
}

TEST(Report, KeepTogetherAndNewPageGroupsStartPages) {
  MemoryPipeline data({"G", "N"}, {{"A", 1}, {"A", 2}, {"A", 3}, {"B", 4}, {"B", 5}, {"B", 6}});
  Report r;
  r.data = &data;
  r.page = PageSetup::Custom(100, 60);  // 40 mm body
  Group g;
  g.field = "G";
  g.header.height = 5;
  g.header.Add(DBText(0, 0, 20, 5, "G"));
  r.groups.push_back(std::move(g));
  r.detail.height = 10;
  r.detail.Add(DBText(0, 0, 20, 5, "N"));

  // Without options group B starts right after A, and its last record spills over.
  auto pages = r.Prepare();
  ASSERT_EQ(pages.size(), 2u);
  // Group A takes 5 + 3 * 10 = 35 mm and the header of B fills the last 5 exactly. Its three
  // records go to the second page.
  EXPECT_EQ(TextsOf(pages[0]), (std::vector<std::string>{"A", "1", "2", "3", "B"}));

  r.groups[0].keep_together = true;
  pages = r.Prepare();
  ASSERT_EQ(pages.size(), 2u);
  // Group B needs 35 mm where 5 are left, so it moves as a whole and its header goes along.
  EXPECT_EQ(TextsOf(pages[1]), (std::vector<std::string>{"B", "4", "5", "6"}));

  r.groups[0].keep_together = false;
  r.groups[0].new_page = true;
  // At 5 mm a record each group takes 20 mm, and both would fit on one page. The break seen below
  // therefore comes from new_page alone.
  r.detail.height = 5;
  pages = r.Prepare();
  ASSERT_EQ(pages.size(), 2u);  // no empty first page
  EXPECT_EQ(TextsOf(pages[0]), (std::vector<std::string>{"A", "1", "2", "3"}));
}

TEST(Report, StretchingMemoWrapsWordsAndGrowsItsBand) {
  Report r;
  r.detail.height = 5;
  Element& memo = r.detail.Add(Memo(0, 0, 30, 5, "um texto longo que não cabe numa linha só de trinta milímetros"));
  memo.stretch = true;
  r.summary.height = 5;
  r.summary.Add(Label(0, 0, 20, 5, "FIM"));
  const auto pages = r.Prepare();
  const Item* item = pages[0].Texts()[0];
  // Prepare stores the wrapped lines in one item, separated by newlines.
  const auto lines = std::count(item->text.begin(), item->text.end(), '\n') + 1;
  EXPECT_GE(lines, 3);
  EXPECT_EQ(item->text.find("  "), std::string::npos);
  std::string joined = item->text;
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  // Each break takes the place of one blank, so putting the blanks back must give the original
  // text with no word lost or cut.
  EXPECT_EQ(joined, "um texto longo que não cabe numa linha só de trinta milímetros");
  EXPECT_GT(item->height, 5);
  // The band grows to the height of the stretched memo, and the summary starts right below it,
  // after the 10 mm margin.
  EXPECT_DOUBLE_EQ(pages[0].FindText("FIM")->y, 10 + item->height);
}

TEST(Report, BandEventsRunBeforeEachPrintAndCanHideOrChangeElements) {
  MemoryPipeline data({"N"}, {{1}, {2}, {3}});
  Report r;
  r.data = &data;
  int report_events = 0;
  r.BeforePrint = [&](Report&) { ++report_events; };
  r.detail.height = 5;
  r.detail.Add(DBText(0, 0, 20, 5, "N"));
  r.detail.Add(Label(30, 0, 20, 5, "")).name = "L_Paridade";
  r.detail.BeforePrint = [&](Band& band) {
    // The event runs with the pipeline already on the row about to print, so the handler can read
    // its fields.
    const int n = data.FieldValue("N").AsInteger();
    // Visibility is assigned for each row rather than just switched off at 2; that turns the band
    // back on for row 3.
    band.visible = n != 2;
    band.Find("L_Paridade").text = n % 2 ? "ímpar" : "par";
  };
  const auto pages = r.Prepare();
  EXPECT_EQ(report_events, 1);
  EXPECT_EQ(TextsOf(pages[0]), (std::vector<std::string>{"1", "ímpar", "3", "ímpar"}));
  EXPECT_THROW(r.detail.Find("nada"), std::runtime_error);
}

TEST(Report, SubReportsPrintTheirOwnDataAfterTheirBand) {
  MemoryPipeline orders({"PEDIDO"}, {{10}, {20}});
  MemoryPipeline items({"ITEM"}, {});
  Report r;
  r.data = &orders;
  r.detail.height = 5;
  r.detail.Add(DBText(0, 0, 20, 5, "PEDIDO"));
  auto sub = std::make_shared<Report>();
  sub->data = &items;
  sub->detail.height = 5;
  sub->detail.Add(DBText(10, 0, 20, 5, "ITEM"));
  sub->summary.height = 5;
  sub->summary.Add(Calc(10, 0, 20, 5, CalcKind::Count, "", "0 itens"));
  sub->BeforePrint = [&](Report&) {  // master-detail: the items of the current order
    const int order = orders.FieldValue("PEDIDO").AsInteger();
    // Assigning to the same object keeps its address, so the pointer in sub->data stays valid
    // while the rows change. This runs before the sub-report reads its first row.
    items = MemoryPipeline({"ITEM"}, {});
    // Order 10 gets 10 / 10 = 1 item, numbered 11; order 20 gets two, 21 and 22. The count in the
    // sub-report's summary starts afresh each time.
    for (int k = 1; k <= order / 10; ++k) items.Append({"item " + std::to_string(order + k)});
  };
  r.detail.sub_reports.push_back(sub);
  const auto pages = r.Prepare();
  EXPECT_EQ(TextsOf(pages[0]),
            (std::vector<std::string>{"10", "item 11", "1 itens", "20", "item 21", "item 22", "2 itens"}));
}

TEST(Report, FieldFormatsFollowTheValueKind) {
  MemoryPipeline data({"D", "V", "T", "NADA"},
                      {{platform::text::EncodeDate(2026, 3, 9), 1234.5, "texto", Variant::Null()}});
  Report r;
  r.data = &data;
  r.detail.height = 5;
  r.detail.Add(DBText(0, 0, 20, 5, "D", "dd/mm/yyyy"));
  r.detail.Add(DBText(0, 0, 20, 5, "D"));
  r.detail.Add(DBText(0, 0, 20, 5, "V", "#,##0.00"));
  r.detail.Add(DBText(0, 0, 20, 5, "V"));
  r.detail.Add(DBText(0, 0, 20, 5, "T", "#,##0.00"));
  r.detail.Add(DBText(0, 0, 20, 5, "NADA", "#,##0.00"));
  // A date without a format prints as day, month and year, and a number without one keeps just its
  // own decimals. A numeric format leaves text as it is, and a null prints as nothing.
  EXPECT_EQ(TextsOf(r.Prepare()[0]),
            (std::vector<std::string>{"09/03/2026", "09/03/2026", "1.234,50", "1234,5", "texto", ""}));
  r.detail.Add(DBText(0, 0, 20, 5, "FALTA"));
  // A field that the data lacks is accepted by Add and fails when the report is prepared.
  EXPECT_THROW(r.Prepare(), std::runtime_error);
}

TEST(Report, PageSizesAndOrientation) {
  const PageSetup landscape = PageSetup::A4(Orientation::Landscape);
  EXPECT_DOUBLE_EQ(landscape.width, 297);
  EXPECT_DOUBLE_EQ(landscape.height, 210);
  EXPECT_DOUBLE_EQ(PageSetup::A4().width, 210);
  EXPECT_THROW(PageSetup::Custom(0, 100), std::invalid_argument);
  // Px turns pixels at 96 to the inch into millimetres.
  EXPECT_DOUBLE_EQ(Px(96), 25.4);
  Report r;
  r.page = PageSetup::Custom(180, 180);
  // A report with neither data nor bands still gives a page, of the size asked for.
  const auto pages = r.Prepare();
  EXPECT_DOUBLE_EQ(pages[0].width, 180);
  EXPECT_DOUBLE_EQ(pages[0].height, 180);
}

// Gives each test a directory of its own and points document printing at it, then puts the spooler
// settings back.
class ReportOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("report_out_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Spooler() refers to settings shared by the whole process, so they are copied before the
    // change. Without the restore in TearDown, later tests would print into a directory that is
    // gone.
    saved_ = platform::print::Spooler();
    // The last entry becomes $0 in the shell, and arguments added after it become "$@". The script
    // writes those one to a line into spooled.args and copies its standard input, the document,
    // into spooled.
    platform::print::Spooler().document_command = {"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0.args\"; cat > \"$0\"",
                                                   (dir_ / "spooled").string()};
  }
  void TearDown() override {
    platform::print::Spooler() = saved_;
    fs::remove_all(dir_);
  }
  fs::path dir_;
  platform::print::SpoolerSettings saved_;
};

// Stands in for the preview window. script must be set before a preview is shown, as calling an
// empty std::function throws.
struct ScriptedReportUi : ReportUi {
  std::function<void(Preview&)> script;
  void ShowPreview(Preview& preview) override { script(preview); }
};

TEST_F(ReportOutputTest, PrintingCompleteFiresOnlyAfterARealPrint) {
  Report r;
  r.detail.height = 5;
  r.detail.Add(Label(0, 0, 20, 5, "X"));
  r.printer = "Laser";
  int completed = 0;
  r.OnPrintingComplete = [&] { ++completed; };

  r.SaveToPdf((dir_ / "r.pdf").string());
  ScriptedReportUi ui;
  // A preview that is opened and closed without printing.
  ui.script = [](Preview&) {};
  ShowPreview(r, ui);
  // Neither saving to PDF nor just looking at the preview counts as printing.
  EXPECT_EQ(completed, 0);

  r.Print();
  EXPECT_EQ(completed, 1);
  std::ifstream spooled(dir_ / "spooled", std::ios::binary);
  std::string head(5, '\0');
  spooled.read(head.data(), 5);
  // The spooler receives the report as a PDF document.
  EXPECT_EQ(head, "%PDF-");
  std::ifstream args(dir_ / "spooled.args");
  std::stringstream a;
  a << args.rdbuf();
  // The printer's name reaches the command as two separate arguments, and nothing else is added.
  EXPECT_EQ(a.str(), "-d\nLaser\n");

  // Printing from inside the preview has to raise the same event as a direct Print.
  ui.script = [](Preview& p) { p.Print(); };
  ShowPreview(r, ui);
  EXPECT_EQ(completed, 2);
}

TEST_F(ReportOutputTest, PreviewMovesBetweenPagesAndZooms) {
  MemoryPipeline data({"N"}, {});
  for (int i = 0; i < 12; ++i) data.Append({i});
  Report r;
  r.data = &data;
  r.page = PageSetup::Custom(100, 50);  // 30 mm body: 3 records a page, 4 pages
  r.detail.height = 10;
  r.detail.Add(DBText(0, 0, 20, 5, "N"));
  ScriptedReportUi ui;
  std::vector<int> seen;
  ui.script = [&](Preview& p) {
    seen.push_back(p.CurrentPage());
    p.Last();
    seen.push_back(p.CurrentPage());
    // Already on page 4, the last, so Next stays there. GoToPage(-5) below is likewise held to
    // page 1.
    p.Next();
    seen.push_back(p.CurrentPage());
    p.Prior();
    seen.push_back(p.CurrentPage());
    p.GoToPage(-5);
    seen.push_back(p.CurrentPage());
    p.GoToPage(2);
    seen.push_back(p.CurrentPage());
    p.First();
    seen.push_back(p.CurrentPage());
    seen.push_back(p.PageCount());

    // Scale is in pixels per millimetre: a window 800 wide over a page 100 mm wide gives 8.
    EXPECT_DOUBLE_EQ(p.Scale(800, 600), 8);  // page width
    p.SetZoom(Zoom::WholePage);
    // The whole page takes the smaller of the two ratios. At 600 high it is min(800 / 100, 600 /
    // 50) = 8; at 200 high the height decides, 200 / 50 = 4.
    EXPECT_DOUBLE_EQ(p.Scale(800, 600), 8);
    EXPECT_DOUBLE_EQ(p.Scale(800, 200), 4);
    p.SetZoom(Zoom::Percent, 50);
    // A percentage ignores the window: 100 is 96 dpi, and 50 is half of that.
    EXPECT_DOUBLE_EQ(p.Scale(800, 600), 96 / 25.4 / 2);
    EXPECT_THROW(p.SetZoom(Zoom::Percent, 0), std::invalid_argument);
    EXPECT_EQ(p.PagePicture(800, 600).substr(1, 3), "PNG");
  };
  ShowPreview(r, ui);
  // Checked outside the script, so the test also fails if the preview never ran it.
  EXPECT_EQ(seen, (std::vector<int>{1, 4, 4, 3, 1, 2, 1, 4}));
}

}
}

// An image field without a picture is left out of the page instead of failing as an unknown
// format, both for a null and for an empty string.
TEST(Report, AnImageOfANullOrEmptyFieldShowsNothing)
{
  namespace r = platform::report;
  r::Report report;
  report.detail.Add(r::Image(0, 0, 20, 10)).field = "LOGOTIPO";
  report.detail.Add(r::Label(30, 0, 20, 5, "texto"));
  report.detail.height = 12;
  r::MemoryPipeline dados({"LOGOTIPO"}, {{platform::text::Variant::Null()}, {platform::text::Variant(std::string())}});
  report.data = &dados;
  const auto pages = report.Prepare();
  ASSERT_EQ(pages.size(), 1u);
  for (const auto& item : pages[0].items) EXPECT_NE(item.kind, r::ItemKind::Image);
  // One label for each of the two rows shows that the band itself still printed both times.
  EXPECT_EQ(pages[0].Texts().size(), 2u);
}
