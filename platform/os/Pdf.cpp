/*
 * Merges, splits and counts the pages of PDF files through qpdf. Sources come in through OpenPdf
 * and results go out through WritePdf, which turn qpdf exceptions into PdfError with the file name
 * in the message. The path kept by ReplacedPdfLibrary is shared state without a lock; it changes
 * what PdfLibrary reports, not the qpdf code that does the work.
 */
#include "platform/os/Pdf.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/qpdf-c.h>

#include <dlfcn.h>

#include <memory>

#include "platform/os/Files.h"

namespace platform::os {

namespace {

std::filesystem::path& ReplacedPdfLibrary() {
  static std::filesystem::path library;
  return library;
}

std::unique_ptr<QPDF> OpenPdf(const std::filesystem::path& file) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  try {
    pdf->processFile(file.c_str());
  } catch (const std::exception& error) {
    throw PdfError("Não foi possível ler o PDF \"" + file.string() + "\": " + error.what());
  }
  return pdf;
}

// Writes beside the target first, so that a failure leaves no half-written file behind.
void WritePdf(QPDF& pdf, const std::filesystem::path& output) {
  // The partial file sits in the target's own folder: a.pdf is written as a.pdf.part. The target
  // stays untouched until MoveFile, so MergePdf can still read from it when it is also an input.
  std::filesystem::path partial = output;
  partial += ".part";
  try {
    QPDFWriter writer(pdf, partial.c_str());
    writer.setStaticID(false);
    writer.write();
  } catch (const std::exception& error) {
    std::filesystem::remove(partial);
    throw PdfError("Não foi possível gravar o PDF \"" + output.string() + "\": " + error.what());
  }
  MoveFile(partial, output);
}

}  // namespace

std::filesystem::path PdfLibrary() {
  if (!ReplacedPdfLibrary().empty()) return ReplacedPdfLibrary();
  Dl_info info{};
  // dladdr maps the address of a function to the shared object that holds it, so the answer is the
  // file really loaded.
  if (dladdr(reinterpret_cast<void*>(&qpdf_get_qpdf_version), &info) == 0 || !info.dli_fname)
    throw PdfError("A biblioteca de PDF em uso não foi encontrada");
  return info.dli_fname;
}

ScopedPdfLibrary::ScopedPdfLibrary(std::filesystem::path library) : previous_(ReplacedPdfLibrary()) {
  ReplacedPdfLibrary() = std::move(library);
}

// Putting back the earlier path, not an empty one, lets these objects nest.
ScopedPdfLibrary::~ScopedPdfLibrary() { ReplacedPdfLibrary() = previous_; }

int PdfPageCount(const std::filesystem::path& file) {
  auto pdf = OpenPdf(file);
  return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
}

void MergePdf(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output) {
  if (inputs.empty()) throw PdfError("Nenhum PDF para juntar em \"" + output.string() + "\"");
  QPDF merged;
  merged.emptyPDF();
  QPDFPageDocumentHelper pages(merged);
  // The sources must outlive the write: their pages are copied from them then.
  std::vector<std::unique_ptr<QPDF>> sources;
  for (const auto& input : inputs) {
    // Held by pointer, so growth of the vector leaves the QPDF objects where their pages expect
    // them.
    sources.push_back(OpenPdf(input));
    try {
      for (auto& page : QPDFPageDocumentHelper(*sources.back()).getAllPages()) pages.addPage(page, false);
    } catch (const std::exception& error) {
      throw PdfError("Não foi possível copiar as páginas de \"" + input.string() + "\": " + error.what());
    }
  }
  WritePdf(merged, output);
}

std::vector<std::filesystem::path> SplitPdf(const std::filesystem::path& input, const std::filesystem::path& folder) {
  auto source = OpenPdf(input);
  auto pages = QPDFPageDocumentHelper(*source).getAllPages();
  std::vector<std::filesystem::path> files;
  ForceFolders(folder);
  for (size_t i = 0; i < pages.size(); ++i) {
    QPDF single;
    single.emptyPDF();
    try {
      QPDFPageDocumentHelper(single).addPage(pages[i], false);
    } catch (const std::exception& error) {
      throw PdfError("Não foi possível copiar a página " + std::to_string(i + 1) + " de \"" + input.string() + "\": " + error.what());
    }
    // Numbers start at 1 and are not padded: report-10.pdf sorts by name before report-2.pdf, so
    // rely on the returned order.
    files.push_back(folder / (input.stem().string() + "-" + std::to_string(i + 1) + ".pdf"));
    WritePdf(single, files.back());
  }
  return files;
}

}  // namespace platform::os
