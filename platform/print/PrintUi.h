#pragma once

#include <string>
#include <vector>

#include "platform/print/TextPage.h"

namespace platform::print {

// The preview's print button (`OpcoesPreview.BotaoImprimir`).
enum PrintButton { Ativo, Inativo, Invisivel };

// What the printer set-up dialog shows and the user may change.
struct PrinterSetup {
  std::string printer;  // empty: the spooler's default printer
  bool preview = false;
};

// The dialogs and previews of printing, given to whatever drives the user interface
// (the ui layer's dialog driver, or a scripted double in tests).
class PrintUi {
 public:
  virtual ~PrintUi() = default;
  // The printer set-up dialog: true when the user confirms, with the choices in `setup`.
  virtual bool SetupPrinter(PrinterSetup& setup) = 0;
  // Shows the pages of a dot-matrix job; true when the user pressed the print button
  // (never when the button is `Inativo` or `Invisivel`).
  virtual bool ShowPreview(const std::vector<TextPage>& pages, PrintButton button) = 0;
};

}
