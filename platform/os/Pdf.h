#pragma once

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace platform::os {

class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The shared library that merges and splits PDF files here (the qpdf library in use).
std::filesystem::path PdfLibrary();

// Names another file as PdfLibrary for the life of this object (tests of a missing library).
class ScopedPdfLibrary {
 public:
  explicit ScopedPdfLibrary(std::filesystem::path library);
  ~ScopedPdfLibrary();
  ScopedPdfLibrary(const ScopedPdfLibrary&) = delete;
  ScopedPdfLibrary& operator=(const ScopedPdfLibrary&) = delete;

 private:
  std::filesystem::path previous_;
};

int PdfPageCount(const std::filesystem::path& file);

// The pages of the inputs, in the order given, into one file (which may be one of the inputs).
void MergePdf(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output);

// One file per page, named <stem>-<page>.pdf in the folder; returns them in page order.
std::vector<std::filesystem::path> SplitPdf(const std::filesystem::path& input, const std::filesystem::path& folder);

}  // namespace platform::os
