#pragma once

#include <string>
#include <vector>

#include "platform/text/Variant.h"

namespace platform::report {

// The records a report band runs over.
class DataPipeline {
 public:
  virtual ~DataPipeline() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // The value of a field of the current record; an unknown field fails.
  virtual platform::text::Variant FieldValue(const std::string& name) const = 0;
  std::string FieldText(const std::string& name) const { return platform::text::VarToStr(FieldValue(name)); }
};

// Records held in memory; field names are matched without regard to case.
class MemoryPipeline : public DataPipeline {
 public:
  using Row = std::vector<platform::text::Variant>;

  explicit MemoryPipeline(std::vector<std::string> fields, std::vector<Row> rows = {});
  void Append(Row row);

  void First() override { current_ = 0; }
  void Next() override {
    if (current_ < rows_.size()) ++current_;
  }
  bool Eof() const override { return current_ >= rows_.size(); }
  platform::text::Variant FieldValue(const std::string& name) const override;

 private:
  std::vector<std::string> fields_;
  std::vector<Row> rows_;
  std::size_t current_ = 0;
};

}
