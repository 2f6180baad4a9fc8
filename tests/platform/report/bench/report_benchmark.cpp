// Time of preparing a 100-page grouped report and writing it as PDF.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/report/Render.h"
#include "platform/report/Report.h"

int main() {
  using namespace platform::report;
  using Clock = std::chrono::steady_clock;
  // The report keeps the address of this pipeline, so it must live until Prepare has run.
  MemoryPipeline data({"GRUPO", "DESCRICAO", "VALOR"});
  // Integer division puts 50 consecutive rows in each group: rows 0 to 49 are Grupo 0, row 50
  // starts Grupo 1, and 4900 rows make 98 groups.
  for (int i = 0; i < 4900; ++i) data.Append({"Grupo " + std::to_string(i / 50), "Produto " + std::to_string(i), i * 1.25});
  Report r;
  r.data = &data;
  r.page_header.height = 10;
  r.page_header.Add(Label(0, 0, 100, 6, "Relatório de produtos"));
  r.page_footer.height = 8;
  r.page_footer.Add(SystemData(170, 0, 20, 5, SystemKind::PageNumber));
  Group g;
  g.field = "GRUPO";
  g.header.height = 6;
  g.header.Add(DBText(0, 0, 80, 5, "GRUPO"));
  g.footer.height = 6;
  g.footer.Add(Calc(150, 0, 40, 5, CalcKind::Sum, "VALOR", "###,###,##0.00"));
  // The group is moved into the report, so its field and bands must be filled before this line.
  r.groups.push_back(std::move(g));
  r.detail.height = 5;
  r.detail.Add(DBText(5, 0, 100, 5, "DESCRICAO"));
  r.detail.Add(DBText(150, 0, 40, 5, "VALOR", "###,###,##0.00"));
  // The clock starts after the data and layout are built, so neither counts in the prepare time.
  const auto start = Clock::now();
  const auto pages = r.Prepare();
  const auto prepared = Clock::now();
  const std::string pdf = PdfBytes(pages);
  const auto written = Clock::now();
  const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("%zu pages: prepare %.1f ms, PDF %.1f ms, %zu bytes\n", pages.size(), ms(prepared - start),
              ms(written - prepared), pdf.size());
}
