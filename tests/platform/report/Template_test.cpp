/*
 * Loads report templates from JSON text, prepares them over in-memory pipelines and compares the
 * printed texts. A callback from name to pipeline ties the template to its data, and a helper
 * flattens the prepared pages into one string. Templates that cannot be loaded must end in
 * TemplateError.
 */
#include "platform/report/Template.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform::report;
using platform::text::Variant;

namespace {

// Ends each text with a bar, so a single string comparison checks content, order and the absence
// of extra items.
std::string Textos(Report& report)
{
    std::string out;
    for (const auto& page : report.Prepare())
        for (const auto* item : page.Texts()) out += item->text + "|";
    return out;
}

}  // namespace

TEST(ReportTemplate, TheDetailPrintsItsPipelineAndAFieldOfAnotherPipelineReadsItsCurrentRecord)
{
    // The lookup hands out plain pointers to these locals, so they are declared before the report
    // and outlive it.
    MemoryPipeline itens({"NOME", "VALOR"}, {{Variant("A"), Variant(1.5)}, {Variant("B"), Variant(2.0)}});
    MemoryPipeline cabecalho({"TITULO"}, {{Variant("Lista")}});
    const std::map<std::string, DataPipeline*> pipelines = {{"ITENS", &itens}, {"CAB", &cabecalho}};
    auto report = LoadTemplate(R"({"page": {"width": 100, "height": 100, "margin": 5}, "data": "ITENS",
        "title": {"height": 6, "elements": [{"kind": "field", "left": 0, "top": 0, "width": 50, "height": 5,
                                             "field": "CAB.TITULO", "bold": true}]},
        "detail": {"height": 5, "elements": [
          {"kind": "field", "left": 0, "top": 0, "width": 20, "height": 5, "field": "NOME"},
          {"kind": "field", "left": 20, "top": 0, "width": 20, "height": 5, "field": "VALOR", "format": "#,0.00"}]},
        "summary": {"height": 5, "elements": [{"kind": "label", "left": 0, "top": 0, "width": 40, "height": 5,
                                               "text": "Fim"}]}})",
                               [&](const std::string& name) {
                                   const auto it = pipelines.find(name);
                                   return it == pipelines.end() ? nullptr : it->second;
                               });
    EXPECT_DOUBLE_EQ(report->page.width, 100);
    EXPECT_DOUBLE_EQ(report->page.margin_left, 5);
    // The title prints once, then one detail per ITENS record, then the summary. VALOR 1.5 passes
    // through #,0.00 and comes out as 1,50, with a decimal comma.
    EXPECT_EQ(Textos(*report), "Lista|A|1,50|B|2,00|Fim|");
}

TEST(ReportTemplate, AMalformedTemplateOrAnUnknownPipelineIsRefused)
{
    // Finds no pipeline, so a template naming X has nothing to bind to.
    const auto nenhum = [](const std::string&) -> DataPipeline* { return nullptr; };
    for (const char* modelo : {"{", "[1]", R"({"data": "X"})",
                               R"({"detail": {"elements": [{"kind": "field", "field": "X.Y"}]}})",
                               R"({"detail": {"elements": [{"kind": "picture"}]}})"})
        EXPECT_THROW(LoadTemplate(modelo, nenhum), TemplateError) << modelo;
}
