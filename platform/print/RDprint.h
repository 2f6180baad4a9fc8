#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/PrintUi.h"
#include "platform/print/TextPage.h"

namespace platform::print {

// The dot-matrix print component: a job of text pages, previewed through the PrintUi
// or sent as printer codes to the spooler or a port.
class TRDprint {
 public:
  explicit TRDprint(PrintUi& ui) : ui_(ui) {}
  TRDprint(const TRDprint&) = delete;
  TRDprint& operator=(const TRDprint&) = delete;

  // Settings changed while a job is open apply to the current page while it is still
  // empty, otherwise from the next page.
  int TamanhoQteLinhas = 66;
  int TamanhoQteColunas = 80;
  LinesPerInch TamanhoQteLPP = Seis;
  DefaultPitch FonteTamanhoPadrao = S10cpp;
  bool UsaGerenciadorImpr = true;
  std::string PortaComunicacao = "LPT1";
  struct {
    bool Preview = false;  // read when the job closes
    PrintButton BotaoImprimir = Ativo;
  } OpcoesPreview;
  // The printer chosen in the set-up dialog; empty for the spooler's default.
  std::string Impressora;
  // The error event: receives the messages of refused positions.
  std::function<void(const std::string&)> OnError;

  // Opens a job; a job left open by a failed run is discarded first.
  void Abrir();
  // The printer set-up dialog; when confirmed, the chosen printer and preview choice are kept.
  bool Setup();
  // Puts a text in the default pitch; lines and columns count from 1.
  void Imp(int linha, int coluna, std::string_view texto);
  void ImpF(int linha, int coluna, std::string_view texto, StyleSet estilos);
  void Novapagina();
  // Ends the job: shows the preview when `OpcoesPreview.Preview` is on (printing only if the
  // user presses an active print button), otherwise prints; an installed recorder takes the
  // pages instead of either.
  void Fechar();
  // Discards the open job; nothing is printed.
  void Cancelar();
  // Marks where the open job stands, before a note starts printing.
  void MarcaNota();
  // Discards what was put since the last mark, keeping the earlier pages as they were; a page
  // the discard leaves empty is dropped unless the job would have none.
  void DescartaDesdeMarca();

  bool Aberto() const { return open_; }
  // The pages of the open job, or of the last one closed.
  const std::vector<TextPage>& Paginas() const { return pages_; }
  // The printer codes of the pages.
  std::string CodigosImpressora() const;

 private:
  PageSettings CurrentSettings() const;
  TextPage& CurrentPage();
  void RequireOpen() const;
  void Send();

  PrintUi& ui_;
  bool open_ = false;
  std::vector<TextPage> pages_;
  // The page open at the mark, as it stood then.
  std::size_t mark_index_ = 0;
  std::optional<TextPage> mark_page_;
};

// Cancels the job of a component if the scope is left with it still open, so that a
// failed run never leaves a job behind.
class JobGuard {
 public:
  explicit JobGuard(TRDprint& printer) : printer_(printer) {}
  ~JobGuard() {
    if (printer_.Aberto()) printer_.Cancelar();
  }
  JobGuard(const JobGuard&) = delete;
  JobGuard& operator=(const JobGuard&) = delete;

 private:
  TRDprint& printer_;
};

}
