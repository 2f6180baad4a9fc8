#pragma once

#include <string>
#include <vector>

#include "platform/print/PrintUi.h"

namespace platform::print::testing {

// Answers the set-up dialog as told and records every preview it is shown.
class ScriptedPrintUi : public PrintUi {
 public:
  bool setup_answer = true;
  PrinterSetup setup_choice;  // what the user picks when confirming
  bool press_print_in_preview = false;

  int setup_calls = 0;
  std::vector<std::vector<TextPage>> previews;
  std::vector<PrintButton> preview_buttons;

  bool SetupPrinter(PrinterSetup& setup) override {
    ++setup_calls;
    if (setup_answer) setup = setup_choice;
    return setup_answer;
  }
  bool ShowPreview(const std::vector<TextPage>& pages, PrintButton button) override {
    previews.push_back(pages);
    preview_buttons.push_back(button);
    return press_print_in_preview && button == Ativo;
  }
};

}
