#include "platform/report/Template.h"

#include <gtest/gtest.h>

namespace platform::report {
namespace {

std::string Texts(const std::vector<ReportPage>& pages) {
  std::string text;
  for (const auto& p : pages) {
    for (const auto* item : p.Texts()) text += item->text + "|";
  }
  return text;
}

TEST(ReportTemplate, ALayoutSavedAndLoadedPrintsTheSameOverItsNamedPipelines) {
  MemoryPipeline notes({"NUMERO", "TOTAL"}, {{platform::text::Variant(12), platform::text::Variant(1234.5)}});
  MemoryPipeline items({"DESCRICAO"}, {{platform::text::Variant("Picanha")}, {platform::text::Variant("Fraldinha")}});
  Report original;
  original.page = PageSetup::Custom(180, 180);
  original.data = &notes;
  original.data_name = "Notas";
  Element numero = DBText(0, 0, 30, 5, "NUMERO");
  numero.font.bold = true;
  numero.align = Align::Right;
  original.detail.height = 8;
  original.detail.Add(numero);
  original.detail.Add(DBText(40, 0, 30, 5, "TOTAL", "#,0.00"));
  Element barras = Barcode(0, 6, 40, 8, {});
  barras.text = "1234";
  barras.barcode = BarcodeKind::Code128C;
  original.detail.Add(barras);
  auto sub = std::make_shared<Report>();
  sub->data = &items;
  sub->data_name = "Itens";
  sub->detail.height = 5;
  sub->detail.Add(DBText(0, 0, 60, 5, "DESCRICAO"));
  original.detail.sub_reports.push_back(sub);
  original.groups.push_back(Group{"NUMERO", {}, {}, true, false});

  const std::string saved = SaveTemplate(original);
  Report loaded;
  LoadTemplate(loaded, saved, [&](const std::string& name) -> DataPipeline* {
    return name == "Notas" ? &notes : name == "Itens" ? &items : nullptr;
  });
  EXPECT_EQ(SaveTemplate(loaded), saved);
  EXPECT_EQ(loaded.page.width, 180);
  EXPECT_TRUE(loaded.groups.at(0).keep_together);
  const auto pages = loaded.Prepare();
  EXPECT_EQ(Texts(pages), Texts(original.Prepare()));
  EXPECT_EQ(Texts(pages), "12|1.234,50|Picanha|Fraldinha|");
}

TEST(ReportTemplate, AnUnknownPipelineOrABrokenTextFailsAndLeavesTheReportAsItWas) {
  Report report;
  report.detail.Add(Label(0, 0, 10, 5, "antes"));
  const std::pair<const char*, const char*> bad[] = {
      {R"({"pipeline": "Outra"})", "Pipeline 'Outra' não encontrado para o modelo do relatório"},
      {"{ nao e json", "Modelo de relatório inválido"},
      {R"({"detail": {"elements": [{"kind": "Circulo"}]}})", "Valor desconhecido em 'kind': Circulo"},
  };
  for (const auto& [text, message] : bad) {
    try {
      LoadTemplate(report, text, [](const std::string&) -> DataPipeline* { return nullptr; });
      ADD_FAILURE() << text;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    ASSERT_EQ(report.detail.elements.size(), 1u);
    EXPECT_EQ(report.detail.elements[0].text, "antes");
  }
}

TEST(ReportTemplate, AFieldNamingAnotherPipelineReadsItsCurrentRecord) {
  MemoryPipeline ctes({"NUMERO"}, {{platform::text::Variant(9501)}, {platform::text::Variant(9502)}});
  MemoryPipeline empresa({"RAZAO"}, {{platform::text::Variant("Frigorifico")}});
  MemoryPipeline vazia({"RAZAO"}, {});
  const std::string text = R"({"pipeline": "CTES", "detail": {"height": 5, "elements": [
      {"kind": "DBText", "width": 20, "height": 5, "field": "CTES.NUMERO"},
      {"kind": "DBText", "left": 20, "width": 40, "height": 5, "field": "EMPRESA.RAZAO"}]}})";
  for (auto* outra : {&empresa, &vazia}) {
    Report report;
    LoadTemplate(report, text, [&](const std::string& name) -> DataPipeline* {
      return name == "CTES" ? &ctes : name == "EMPRESA" ? outra : nullptr;
    });
    EXPECT_EQ(Texts(report.Prepare()), outra == &empresa ? "9501|Frigorifico|9502|Frigorifico|" : "9501||9502||");
  }
  Report report;
  EXPECT_THROW(LoadTemplate(report, text, [&](const std::string& name) -> DataPipeline* {
    return name == "CTES" ? &ctes : nullptr;
  }), TemplateError);
}

}
}
