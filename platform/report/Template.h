#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/report/Report.h"

namespace platform::report {

class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A report's layout kept as text (JSON): page, printer, bands with their elements, groups and
// sub-reports, and each report's pipeline by its name. Events and pictures given as bytes are
// not part of it.
std::string SaveTemplate(const Report& report);

// The pipeline of a name, or null when there is none.
using PipelineResolver = std::function<DataPipeline*(const std::string& name)>;

// Replaces the report's layout by the template's. A text that is not a template, or one naming
// a pipeline the resolver does not know, fails with TemplateError and leaves the report as it was.
void LoadTemplate(Report& report, const std::string& text, const PipelineResolver& pipelines);

}
