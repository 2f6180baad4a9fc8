#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform::os {

class Settings;

class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A document opened from a template file, its placeholders replaced in its text.
class TemplateDocument {
 public:
  virtual ~TemplateDocument() = default;
  // Replaces every occurrence of the placeholder; the number replaced.
  virtual int Replace(const std::string& placeholder, const std::string& value) = 0;
  // Writes the document as it stands.
  virtual void SaveAs(const std::filesystem::path& file) = 0;
  virtual const std::string& Text() const = 0;
};

// The office software that fills templates and shows or prints the documents.
class TemplateEngine {
 public:
  virtual ~TemplateEngine() = default;
  virtual std::string Name() const = 0;
  // Raises TemplateError when the template cannot be read.
  virtual std::unique_ptr<TemplateDocument> Open(const std::filesystem::path& file) = 0;
  // Saves the document under the name and hands it to the desktop's viewer.
  virtual void Show(TemplateDocument& document, const std::filesystem::path& file) = 0;
  // Saves the document under the name, prints it the number of times and removes the file.
  virtual void Print(TemplateDocument& document, const std::filesystem::path& file, const std::string& printer,
                     int copies) = 0;
};

// Flat OpenDocument text (.fodt: values written as XML text) and plain-text templates; the
// documents are shown and printed through the current shell.
class FlatTemplateEngine : public TemplateEngine {
 public:
  std::string Name() const override { return "TEXTO"; }
  std::unique_ptr<TemplateDocument> Open(const std::filesystem::path& file) override;
  void Show(TemplateDocument& document, const std::filesystem::path& file) override;
  void Print(TemplateDocument& document, const std::filesystem::path& file, const std::string& printer,
             int copies) override;
};

// The engine the deployment names in [documentos] editor ("texto", the default, or "nenhum"),
// or null when none is installed.
TemplateEngine* CurrentTemplateEngine();

// Puts an engine (or none) in place of the current one for the life of this object.
class ScopedTemplateEngine {
 public:
  explicit ScopedTemplateEngine(TemplateEngine* engine);
  ~ScopedTemplateEngine();
  ScopedTemplateEngine(const ScopedTemplateEngine&) = delete;
  ScopedTemplateEngine& operator=(const ScopedTemplateEngine&) = delete;

 private:
  TemplateEngine* previous_;
  bool previousSet_;
};

}  // namespace platform::os
