/*
 * Builds small PDF files with qpdf, merges and splits them with the code under test, and reads the
 * pages back with the external pdftotext program, so the outcome is judged by a second PDF
 * implementation. Each page carries a short distinct text, which makes page order visible as a
 * list of strings. The last test deals with the library file itself: which one is in use, whether
 * it loads, and how it can be replaced for a while.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/os/Files.h"
#include "platform/os/Library.h"
#include "platform/os/Pdf.h"
#include "platform/os/Process.h"
#include "tests/platform/os/TestFolder.h"

using namespace platform::os;

namespace {

// A PDF whose pages carry the given texts, one per page.
void MakePdf(const std::filesystem::path& file, const std::vector<std::string>& texts) {
  QPDF pdf;
  pdf.emptyPDF();
  auto font = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
  resources.getKey("/Font").replaceKey("/F1", font);
  for (const auto& text : texts) {
    auto page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    std::string content = "BT /F1 24 Tf 72 720 Td (";
    content.append(text).append(") Tj ET");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    page.replaceKey("/Resources", resources);
    // The false means the page is added at the end and not in front, which keeps the pages in the
    // order of the texts.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  }
  QPDFWriter writer(pdf, file.c_str());
  writer.write();
}

// The text of each page, as poppler's pdftotext reads it.
std::vector<std::string> PageTexts(const std::filesystem::path& file) {
  ProcessResult result = RunProgram({"pdftotext", "-layout", file.string(), "-"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t feed = result.output.find('\f'); feed != std::string::npos; feed = result.output.find('\f', start)) {
    std::string page = result.output.substr(start, feed - start);
    // For a blank page the first search returns npos and erase clears the string; the second then
    // also returns npos, plus one is 0, and erasing from 0 on an empty string is harmless.
    page.erase(0, page.find_first_not_of(" \n"));
    page.erase(page.find_last_not_of(" \n") + 1);
    pages.push_back(page);
    start = feed + 1;
  }
  return pages;
}

}  // namespace

TEST(Pdf, MergeKeepsThePagesInTheOrderOfTheInputs) {
  TestFolder folder("pdf_merge");
  MakePdf(folder / "boletos.pdf", {"Boleto1", "Boleto2"});
  MakePdf(folder / "danfe.pdf", {"Danfe1"});

  MergePdf({folder / "danfe.pdf", folder / "boletos.pdf"}, folder / "lote.pdf");
  EXPECT_EQ(PdfPageCount(folder / "lote.pdf"), 3);
  EXPECT_EQ(PageTexts(folder / "lote.pdf"), (std::vector<std::string>{"Danfe1", "Boleto1", "Boleto2"}));

  // The output may be one of the inputs.
  MergePdf({folder / "boletos.pdf", folder / "danfe.pdf", folder / "boletos.pdf"}, folder / "boletos.pdf");
  EXPECT_EQ(PageTexts(folder / "boletos.pdf"),
            (std::vector<std::string>{"Boleto1", "Boleto2", "Danfe1", "Boleto1", "Boleto2"}));
}

TEST(Pdf, SplitGivesOneFilePerPage) {
  TestFolder folder("pdf_split");
  MakePdf(folder / "lote.pdf", {"P1", "P2", "P3"});
  auto files = SplitPdf(folder / "lote.pdf", folder / "paginas");
  ASSERT_EQ(files.size(), 3u);
  for (size_t i = 0; i < files.size(); ++i) {
    // File names count from 1, so index 0 is lote-1.pdf and holds the text P1.
    std::string number = std::to_string(i + 1);
    EXPECT_EQ(files[i].filename(), std::string("lote-").append(number).append(".pdf"));
    EXPECT_EQ(PageTexts(files[i]), (std::vector<std::string>{std::string("P").append(number)}));
  }
}

TEST(Pdf, DamagedOrMissingInputsFailNamingTheFile) {
  TestFolder folder("pdf_bad");
  WriteBinaryFile(folder / "quebrado.pdf", "not a pdf at all");
  MakePdf(folder / "ok.pdf", {"ok"});
  for (const auto& name : {"quebrado.pdf", "ausente.pdf"}) {
    try {
      // The good file comes first, so the failure occurs when a merge is already under way; even
      // then no output may be left behind, as checked after the loop.
      MergePdf({folder / "ok.pdf", folder / name}, folder / "out.pdf");
      ADD_FAILURE() << "no PdfError for " << name;
    } catch (const PdfError& error) {
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
  EXPECT_THROW(MergePdf({}, folder / "out.pdf"), PdfError);
}

TEST(Pdf, TheLibraryInUseLoadsAndAnotherCanStandInForIt) {
  const std::filesystem::path library = PdfLibrary();
  EXPECT_NE(library.filename().string().find("qpdf"), std::string::npos) << library;
  EXPECT_TRUE(LibraryLoadable(library));
  {
    // Replaces the library path only for this block. The check after the block shows that the
    // former path is back.
    ScopedPdfLibrary missing("/talvo-no-such-folder/libqpdf.so");
    EXPECT_EQ(PdfLibrary(), "/talvo-no-such-folder/libqpdf.so");
    std::string reason;
    EXPECT_FALSE(LibraryLoadable(PdfLibrary(), &reason));
    // The reason must contain the path, so that a failed load can be traced to a file.
    EXPECT_NE(reason.find("/talvo-no-such-folder/libqpdf.so"), std::string::npos) << reason;
  }
  EXPECT_EQ(PdfLibrary(), library);

  TestFolder folder("pdf_library");
  // The file exists but is no shared object, so LibraryLoadable must really try to load it and not
  // just look for it.
  WriteBinaryFile(folder / "libfalsa.so", "not a library");
  EXPECT_FALSE(LibraryLoadable(folder / "libfalsa.so"));
}
