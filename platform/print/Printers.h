#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::print {

// The printers of the system spooler, in the spooler's order (`lpstat -e`); empty when the
// spooler has none or is not installed.
std::vector<std::string> InstalledPrinters();
// The spooler's default printer (`lpstat -d`); empty when there is none.
std::string DefaultPrinter();

// The readings of lpstat's output, apart for tests.
std::vector<std::string> ParsePrinterList(std::string_view lpstat_e);
std::string ParseDefaultPrinter(std::string_view lpstat_d);

// A custom paper form: a name and a size in millimetres.
struct PaperForm {
  std::string name;
  double width_mm = 0;
  double height_mm = 0;
};

// The form a printer's jobs use: its name and its paper-size number (its place in the form list,
// from 1).
struct FormSelection {
  std::string form;
  int paper_size = 0;
};

// The process's registry of custom paper forms, and of the form each printer uses, for its next
// jobs and as its default; names are matched without regard to case.
class PaperForms {
 public:
  // Adds a form, replacing one of the same name.
  void Add(const PaperForm& form);
  std::optional<PaperForm> Find(const std::string& name) const;
  // False when there was no such form.
  bool Delete(const std::string& name);
  const std::vector<PaperForm>& List() const { return forms_; }

  void SelectForJobs(const std::string& printer, const FormSelection& selection);
  std::optional<FormSelection> JobForm(const std::string& printer) const;
  void SetDefaultForm(const std::string& printer, const std::string& form);
  // Empty when the printer has none of its own.
  std::string DefaultForm(const std::string& printer) const;

 private:
  std::vector<PaperForm> forms_;
  std::vector<std::pair<std::string, FormSelection>> jobs_;
  std::vector<std::pair<std::string, std::string>> defaults_;
};

PaperForms& SystemPaperForms();

}
