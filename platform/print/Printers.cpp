/*
 * Asks the spooler's lpstat program about its printers and keeps, in memory, the custom paper
 * forms and the form chosen for each printer. A query first runs the program and then hands its
 * text to a parser that works on any string. Forms and choices sit in small vectors searched from
 * the front, with names compared without regard to case. The callers of the shared registry all
 * work on one object, so a change made by one is seen by the others.
 */
#include "platform/print/Printers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include "platform/print/Port.h"
#include "platform/print/Process.h"

namespace platform::print {
namespace {

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1));
}

// The four-iterator std::equal also compares lengths, so a name does not match a longer one it
// begins. The casts matter because toupper is undefined for a negative char.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// lpstat's output in the C locale; a spooler with no destinations ends with a non-zero
// status and nothing on standard output, which reads as "none".
std::string Lpstat(const std::string& option) {
  // A copy of the configured command, so the option added below does not pile up from call to
  // call.
  std::vector<std::string> argv = Spooler().lpstat;
  argv.push_back(option);
  try {
    return RunProgram(argv, {}, {"LC_ALL=C", "LANG=C"}).output;
  } catch (const ProgramNotStarted& e) {
    // lpstat missing: a machine without a spooler has no printers.
    if (e.error == ENOENT) return {};
    // Other failures to start, such as a lack of permission, reach the caller instead of passing
    // for an empty list.
    throw;
  }
}

}

std::vector<std::string> ParsePrinterList(std::string_view text) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  // The test is `<=` with `pos` one past the end found: "a\nb" gives pos 0, 2, then 4, which ends
  // the loop. A final newline yields one more empty name, which is dropped.
  while (pos <= text.size()) {
    const auto end = std::min(text.find('\n', pos), text.size());
    std::string name = Trim(text.substr(pos, end - pos));
    if (!name.empty()) names.push_back(name);
    pos = end + 1;
  }
  return names;
}

std::string ParseDefaultPrinter(std::string_view text) {
  static constexpr std::string_view prefix = "system default destination:";
  const auto at = text.find(prefix);
  if (at == std::string_view::npos) return {};
  const auto rest = text.substr(at + prefix.size());
  return Trim(rest.substr(0, rest.find('\n')));
}

std::vector<std::string> InstalledPrinters() { return ParsePrinterList(Lpstat("-e")); }

std::string DefaultPrinter() { return ParseDefaultPrinter(Lpstat("-d")); }

// Deleting first keeps names unique, but the form goes to the end of the list, so its place and
// that of the forms after it change.
void PaperForms::Add(const PaperForm& form) {
  Delete(form.name);
  forms_.push_back(form);
}

std::optional<PaperForm> PaperForms::Find(const std::string& name) const {
  for (const auto& f : forms_) {
    if (SameName(f.name, name)) return f;
  }
  return std::nullopt;
}

bool PaperForms::Delete(const std::string& name) {
  return std::erase_if(forms_, [&](const PaperForm& f) { return SameName(f.name, name); }) > 0;
}

namespace {

// The printer's entry, const or not as the list is.
template <typename Entries>
auto Entry(Entries& entries, const std::string& printer) -> decltype(&entries.front().second) {
  // The pointer returned points into the list and holds only until an entry is added.
  for (auto& [name, value] : entries) {
    if (SameName(name, printer)) return &value;
  }
  return nullptr;
}

// Overwriting in place keeps one entry per printer, under the spelling of the name first given.
template <typename T>
void Put(std::vector<std::pair<std::string, T>>& entries, const std::string& printer, const T& value) {
  if (T* entry = Entry(entries, printer)) *entry = value;
  else entries.emplace_back(printer, value);
}

}

void PaperForms::SelectForJobs(const std::string& printer, const FormSelection& selection) { Put(jobs_, printer, selection); }

std::optional<FormSelection> PaperForms::JobForm(const std::string& printer) const {
  if (const FormSelection* s = Entry(jobs_, printer)) return *s;
  return std::nullopt;
}

void PaperForms::SetDefaultForm(const std::string& printer, const std::string& form) { Put(defaults_, printer, form); }

std::string PaperForms::DefaultForm(const std::string& printer) const {
  const std::string* form = Entry(defaults_, printer);
  return form ? *form : std::string();
}

// Built on the first call; the registry takes no lock of its own.
PaperForms& SystemPaperForms() {
  static PaperForms forms;
  return forms;
}

}
