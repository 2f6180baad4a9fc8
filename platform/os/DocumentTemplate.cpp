/*
 * Fills text-based document templates by replacing placeholders, then saves, shows or prints the
 * result. FlatTemplateEngine reads the whole template into memory and returns a document that
 * works on that text, so the template file itself is left alone. Show and Print first save the
 * document and then hand the file to the current shell. CurrentTemplateEngine picks the engine
 * from the settings unless a scoped override is active.
 */
#include "platform/os/DocumentTemplate.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/os/Files.h"
#include "platform/os/Settings.h"
#include "platform/os/Shell.h"

namespace platform::os {

namespace {

// Works character by character in one pass, so the & of an inserted entity is not escaped again:
// "a<b" becomes "a&lt;b".
std::string EscapeXmlText(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

class FlatDocument : public TemplateDocument {
 public:
  FlatDocument(std::string text, bool xml) : text_(std::move(text)), xml_(xml) {}

  int Replace(const std::string& placeholder, const std::string& value) override {
    if (placeholder.empty()) return 0;
    // In XML the placeholder's angle brackets are written escaped.
    const std::string what = xml_ ? EscapeXmlText(placeholder) : placeholder;
    const std::string with = xml_ ? EscapeXmlText(value) : value;
    int count = 0;
    // Searching resumes after the inserted value, so a value that contains the placeholder is not
    // replaced again and the loop ends. With <N> set to "<N>1" each occurrence changes once.
    for (auto at = text_.find(what); at != std::string::npos; at = text_.find(what, at + with.size())) {
      text_.replace(at, what.size(), with);
      ++count;
    }
    return count;
  }

  void SaveAs(const std::filesystem::path& file) override {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text_;
    // Flushing brings write errors out here, where they can be reported; the destructor would hide
    // them. A file that could not be opened also fails this test.
    if (!out.flush()) throw TemplateError("Não foi possível gravar o documento " + file.string());
  }

  const std::string& Text() const override { return text_; }

 private:
  std::string text_;
  bool xml_;
};

// Compares the extension without regard to case, so "Modelo.FODT" is treated as XML; any other
// extension is handled as plain text without escaping.
bool IsFlatOpenDocument(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".fodt";
}

TemplateEngine* override_ = nullptr;
// A separate flag is needed because a null override is meaningful: it stands for having no engine,
// which differs from having no override.
bool overridden_ = false;

}  // namespace

std::unique_ptr<TemplateDocument> FlatTemplateEngine::Open(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TemplateError("Não foi possível abrir o modelo " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  // An empty template gives an empty document, since only a failure to open is treated as an
  // error.
  return std::make_unique<FlatDocument>(text.str(), IsFlatOpenDocument(file));
}

void FlatTemplateEngine::Show(TemplateDocument& document, const std::filesystem::path& file) {
  document.SaveAs(file);
  CurrentShell().Open(file.string());
}

void FlatTemplateEngine::Print(TemplateDocument& document, const std::filesystem::path& file,
                               const std::string& printer, int copies) {
  document.SaveAs(file);
  // Removes the saved copy when the function is left, also when printing throws. It is created
  // after SaveAs, so a failed save does not trigger it.
  struct Remove {
    const std::filesystem::path& file;
    // Thrown from here a failed removal would end the program; a copy left behind is no failed print.
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
  } remove{file};
  // Each copy is a separate print call; a count of zero or less still prints once.
  for (int i = 0; i < (copies > 0 ? copies : 1); ++i) CurrentShell().Print(file, printer);
}

TemplateEngine* CurrentTemplateEngine() {
  if (overridden_) return override_;
  static FlatTemplateEngine flat;
  const std::string editor = Settings::Current().Get("documentos", "editor", "texto");
  // Null means that the configured editor is not handled here, so callers must test the result
  // before using it.
  return editor == "texto" ? &flat : nullptr;
}

// Remembers the earlier override together with its flag, so scopes can be nested if they end in
// reverse order. The engine is not owned and must outlive the scope.
ScopedTemplateEngine::ScopedTemplateEngine(TemplateEngine* engine) : previous_(override_), previousSet_(overridden_) {
  override_ = engine;
  overridden_ = true;
}

ScopedTemplateEngine::~ScopedTemplateEngine() {
  override_ = previous_;
  overridden_ = previousSet_;
}

}  // namespace platform::os
