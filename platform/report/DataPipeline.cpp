/*
 * Keeps rows in memory behind a cursor and looks up the current row's values by field name.
 */
#include "platform/report/DataPipeline.h"

#include <stdexcept>

#include "platform/text/Strings.h"

namespace platform::report {

MemoryPipeline::MemoryPipeline(std::vector<std::string> fields, std::vector<Row> rows) : fields_(std::move(fields)) {
  // Rows go through Append so that each has one value per field; FieldValue relies on this when it
  // uses a field's index in the row.
  for (auto& row : rows) Append(std::move(row));
}

void MemoryPipeline::Append(Row row) {
  if (row.size() != fields_.size()) throw std::invalid_argument("Registro com número de campos diferente da definição");
  rows_.push_back(std::move(row));
}

platform::text::Variant MemoryPipeline::FieldValue(const std::string& name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (platform::text::AnsiSameText(fields_[i], name)) {
      // Checked only once the name matches, so an unknown field is reported as such even past the
      // last record.
      if (Eof()) throw std::runtime_error("Sem registro atual para o campo '" + name + "'");
      return rows_[current_][i];
    }
  }
  throw std::runtime_error("Campo '" + name + "' não encontrado");
}

}
