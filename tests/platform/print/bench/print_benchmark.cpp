// Time of laying out and encoding 1,000 full dot-matrix pages as printer codes.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/print/RDprint.h"

namespace {

// Both answers come at once, so no dialog holds up the timed run. Set-up is accepted without
// touching the settings, and the preview reports that print was not pressed.
struct SilentUi : platform::print::PrintUi {
  bool SetupPrinter(platform::print::PrinterSetup&) override { return true; }
  bool ShowPreview(const std::vector<platform::print::TextPage>&, platform::print::PrintButton) override { return false; }
};

}

int main() {
  using namespace platform::print;
  using Clock = std::chrono::steady_clock;
  SilentUi ui;
  TRDprint printer(ui);
  printer.TamanhoQteLinhas = 66;
  printer.TamanhoQteColunas = 160;
  printer.FonteTamanhoPadrao = S20cpp;
  const StyleSet styles[] = {{}, {negrito}, {comp17}, {expandido}, {comp12}};
  const auto start = Clock::now();
  printer.Abrir();
  for (int page = 0; page < 1000; ++page) {
    // Abrir is followed directly by the text of page 0, so Novapagina runs 999 times for 1,000
    // pages.
    if (page > 0) printer.Novapagina();
    for (int line = 1; line <= 60; ++line) {
      for (int block = 0; block < 5; ++block) {
        // Blocks start at columns 1, 33, 65, 97 and 129. The style index moves on with line and
        // block, so each line mixes the five styles in a different rotation from the line above.
        printer.ImpF(line, 1 + block * 32, "Descrição do produto 123,45", styles[(line + block) % 5]);
      }
    }
  }
  const auto laid_out = Clock::now();
  const std::string codes = printer.CodigosImpressora();
  const auto encoded = Clock::now();
  printer.Cancelar();
  const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("1000 pages: layout %.1f ms, printer codes %.1f ms, %zu bytes\n", ms(laid_out - start),
              ms(encoded - laid_out), codes.size());
}
