/*
 * Checks that a report can take its rows from an in-memory database table through a pipeline,
 * printing one detail per posted row and a sum at the end.
 */
#include "platform/report/DatasetPipeline.h"

#include <gtest/gtest.h>

#include "platform/db/MemTable.h"
#include "platform/report/Report.h"

namespace platform::report {
namespace {

using platform::db::DataType;

TEST(DatasetPipeline, BandsRunOverTheRowsOfADataset) {
  platform::db::MemTable table("Q_Titulos");
  auto& numero = table.AddField("NUMERO", DataType::String, 20);
  auto& valor = table.AddField("VALOR", DataType::Float);
  table.Open();
  for (const auto& [n, v] : {std::pair{"10-1", 10.5}, {"10-2", 4.5}}) {
    table.Append();
    numero.SetAsString(n);
    valor.SetAsFloat(v);
    table.Post();
  }
  DatasetPipeline pipeline(table);
  Report r;
  r.data = &pipeline;
  r.detail.height = 5;
  // The lower-case name has to find the field added as NUMERO.
  r.detail.Add(DBText(0, 0, 20, 5, "numero"));
  r.summary.height = 5;
  // The summary adds 10.5 and 4.5, and the format prints 15,00 with a decimal comma.
  r.summary.Add(Calc(0, 0, 20, 5, CalcKind::Sum, "VALOR", "0.00"));
  // The pages own the items that Texts() points at: they must outlive the loop.
  const auto pages = r.Prepare();
  std::vector<std::string> texts;
  for (const Item* item : pages[0].Texts()) texts.push_back(item->text);
  EXPECT_EQ(texts, (std::vector<std::string>{"10-1", "10-2", "15,00"}));
}

}
}
