/*
 * Lets a report run over a database dataset by forwarding each call to it, so the current record
 * is the dataset's own and moving here moves it for its other users.
 */
#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/DataPipeline.h"

namespace platform::report {

// A report's records read from a dataset of the database layer.
class DatasetPipeline : public DataPipeline {
 public:
  explicit DatasetPipeline(platform::db::Dataset& dataset) : dataset_(dataset) {}

  void First() override { dataset_.First(); }
  void Next() override { dataset_.Next(); }
  bool Eof() const override { return dataset_.Eof(); }
  platform::text::Variant FieldValue(const std::string& name) const override {
    return dataset_.FieldByName(name).AsVariant();
  }

 private:
  // Not owned; the dataset must outlive this object.
  platform::db::Dataset& dataset_;
};

}
