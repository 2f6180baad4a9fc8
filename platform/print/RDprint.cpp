/*
 * Gathers positioned texts into pages and, when the job closes, gives them to a recorder, a
 * preview or the printer. A job must be opened before anything is put, and the last page is the
 * one being written. Closing leaves the pages readable, while cancelling clears them. A mark keeps
 * a copy of the last page, so that everything put after it can be undone.
 */
#include "platform/print/RDprint.h"

#include <cstdio>
#include <stdexcept>

#include "platform/print/EscP.h"
#include "platform/print/Port.h"

namespace platform::print {

PageSettings TRDprint::CurrentSettings() const {
  PitchCpi(FonteTamanhoPadrao);  // refuses a value outside the enumeration
  if (TamanhoQteLinhas < 1 || TamanhoQteColunas < 1) {
    throw std::invalid_argument("Tamanho de página inválido: " + std::to_string(TamanhoQteLinhas) + " x " +
                                std::to_string(TamanhoQteColunas));
  }
  return PageSettings{TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP, FonteTamanhoPadrao};
}

// Needs at least one page, which callers ensure by requiring an open job. An empty page takes the
// settings afresh on each call; one with ink keeps its own.
TextPage& TRDprint::CurrentPage() {
  TextPage& page = pages_.back();
  if (page.Empty()) page.SetSettings(CurrentSettings());
  return page;
}

void TRDprint::RequireOpen() const {
  if (!open_) throw std::logic_error("Nenhum trabalho de impressão aberto");
}

void TRDprint::Abrir() {
  pages_.assign(1, TextPage(CurrentSettings()));
  mark_page_.reset();
  open_ = true;
}

bool TRDprint::Setup() {
  PrinterSetup setup{Impressora, OpcoesPreview.Preview};
  if (!ui_.SetupPrinter(setup)) return false;
  Impressora = setup.printer;
  OpcoesPreview.Preview = setup.preview;
  return true;
}

void TRDprint::Imp(int linha, int coluna, std::string_view texto) { ImpF(linha, coluna, texto, StyleSet()); }

void TRDprint::ImpF(int linha, int coluna, std::string_view texto, StyleSet estilos) {
  RequireOpen();
  TextPage& page = CurrentPage();
  // Only the starting position is checked, so a text may run past the right edge. With 80 columns,
  // column 80 is accepted and 81 refused; a refusal skips the text and the job goes on.
  if (linha < 1 || linha > 999 || coluna < 1 || coluna > page.Settings().columns) {
    if (OnError) {
      char message[96];
      std::snprintf(message, sizeof message, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d, Coluna %d", linha, coluna);
      OnError(message);
    }
    return;
  }
  page.Put(linha, coluna, texto, estilos);
}

void TRDprint::Novapagina() {
  RequireOpen();
  // Called for its effect: a page left blank still takes the present settings before the next one
  // is added.
  CurrentPage();
  pages_.emplace_back(CurrentSettings());
}

void TRDprint::Fechar() {
  RequireOpen();
  CurrentPage();
  // Closed before the preview or the sending, so if either throws, JobGuard finds no open job and
  // the pages stay readable.
  open_ = false;
  if (JobRecorder* recorder = CurrentJobRecorder()) {
    recorder->Pages(pages_);
    return;
  }
  if (OpcoesPreview.Preview) {
    const PrintButton button = OpcoesPreview.BotaoImprimir;
    // The button is checked again here, so a driver that answers true for an inactive one still
    // prints nothing.
    if (ui_.ShowPreview(pages_, button) && button == Ativo) Send();
    return;
  }
  Send();
}

void TRDprint::Cancelar() {
  open_ = false;
  pages_.clear();
  mark_page_.reset();
}

void TRDprint::MarcaNota() {
  RequireOpen();
  mark_index_ = pages_.size() - 1;
  mark_page_ = pages_.back();
}

void TRDprint::DescartaDesdeMarca() {
  RequireOpen();
  if (!mark_page_) throw std::logic_error("Nenhuma marca no trabalho de impressão");
  // With the mark on the second page (index 1) and two pages added since, this leaves the first
  // page; the copy of the second is then put back if it held ink.
  pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(mark_index_), pages_.end());
  // A page the discard leaves empty is dropped, unless the job would have none.
  if (!mark_page_->Empty() || pages_.empty()) pages_.push_back(*mark_page_);
}

std::string TRDprint::CodigosImpressora() const { return EncodeEscP(pages_); }

void TRDprint::Send() {
  bool any_text = false;
  // One page with ink is enough to send the whole job, its blank pages included.
  for (const TextPage& page : pages_) any_text = any_text || !page.Empty();
  if (!any_text) return;  // a job with nothing on it feeds no blank forms
  const Port port = UsaGerenciadorImpr ? SpoolPort(Spooler().raw_command, Impressora) : ResolvePort(PortaComunicacao);
  WriteToPort(port, CodigosImpressora());
}

}
