#pragma once

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace platform::os {

class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int PdfPageCount(const std::filesystem::path& file);

// The pages of the inputs, in the order given, into one file (which may be one of the inputs).
void MergePdf(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output);

// One file per page, named <stem>-<page>.pdf in the folder; returns them in page order.
std::vector<std::filesystem::path> SplitPdf(const std::filesystem::path& input, const std::filesystem::path& folder);

}  // namespace platform::os
