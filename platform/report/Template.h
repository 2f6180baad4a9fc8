#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/report/Report.h"

namespace platform::report {

class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data of a stored template, found by the pipeline name the template uses; null when unknown.
using PipelineLookup = std::function<DataPipeline*(const std::string& name)>;

// A report from a stored template, a JSON document:
//   {"page": {"width": 210, "height": 297, "margin": 10}, "data": "NAME",
//    "title" | "page_header" | "column_header" | "detail" | "summary" | "page_footer":
//      {"height": 20, "elements": [{"kind": "label" | "field" | "memo" | "line", "left": 0, "top": 0,
//        "width": 50, "height": 5, "text": "...", "field": "NAME.FIELD" or "FIELD", "format": "#,0.00",
//        "bold": true, "size": 10}]}}
// "data" names the pipeline whose records the detail prints; a field "NAME.FIELD" reads the
// current record of another pipeline. Raises TemplateError for a malformed template or an
// unknown pipeline.
std::unique_ptr<Report> LoadTemplate(const std::string& json, const PipelineLookup& pipelines);

}  // namespace platform::report
