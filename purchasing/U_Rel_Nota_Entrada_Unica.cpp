/*
 * Asks for the destination company of one purchase invoice, then previews or prints that invoice's
 * report. The invoice fields are filled from the caller's dataset when the form is shown, so that
 * dataset must outlive the form and stay on the wanted record. The destination comes from typing
 * or from the search window, and both ways end in BuscaEmpresa, which shows the company's name.
 * B_ImprimeClick checks the code once more before it builds the report.
 */
#include "purchasing/U_Rel_Nota_Entrada_Unica.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Controles.h"
#include "purchasing/U_Relatorio_Nota_Entrada_Unica.h"

#include <memory>

using namespace platform::ui;
using platform::text::Variant;

using U_Nota_Entrada_Controles::Cria;

namespace {

Edit* Campo(TF_Rel_Nota_Entrada_Unica& Form, const char* Nome, const char* Titulo, int Topo, int Largura)
{
    Cria<Label>(&Form, std::string("lbl") + Nome, &Form, 8, Topo + 3, 110, Titulo);
    return Cria<Edit>(&Form, Nome, &Form, 120, Topo, Largura);
}

}

TF_Rel_Nota_Entrada_Unica::TF_Rel_Nota_Entrada_Unica(Component* AOwner, platform::db::Dataset& Nota)
    : TF_Print_Form(AOwner, "F_Rel_Nota_Entrada_Unica"), nota_(Nota)
{
    Caption = "Nota de Entrada";
    Width = 520;
    Height = 210;
    BorderStyle = platform::ui::BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    edNota = Campo(*this, "edNota", "Nota", 50, 100);
    edEmpresaOrigem = Campo(*this, "edEmpresaOrigem", "Empresa Origem", 78, 60);
    edNomeEmpresaOrigem = Cria<Edit>(this, "edNomeEmpresaOrigem", this, 186, 78, 300);
    for (Edit* e : {edNota, edEmpresaOrigem, edNomeEmpresaOrigem})
        e->ReadOnly = true;
    edEmpresaDestino = Campo(*this, "edEmpresaDestino", "Empresa Destino", 106, 60);
    edEmpresaDestino->OnExit = [this](Component*) { BuscaEmpresa(); };
    b_EmpresaDestino = Cria<SpeedButton>(this, "b_EmpresaDestino", this, 184, 106, 22, "...");
    b_EmpresaDestino->Hint = "Pesquisar Empresa";
    b_EmpresaDestino->OnClick = [this](Component*) { b_EmpresaDestinoClick(); };
    lblNomeEmpresaDestino = Cria<Label>(this, "lblNomeEmpresaDestino", this, 212, 109, 290);
    // Both buttons share one handler, which tells them apart by Sender.
    B_Visualiza->OnClick = [this](Component* s) { B_ImprimeClick(s); };
    B_Imprime->OnClick = [this](Component* s) { B_ImprimeClick(s); };
    // The inherited handler is copied before OnShow is replaced; calling OnShow itself from the
    // new one would recurse without end. It runs first, so the focus set in FormShowNota comes
    // last.
    const auto mostra = OnShow;
    OnShow = [this, mostra](Component* s) {
        mostra(s);
        FormShowNota(s);
    };
}

void TF_Rel_Nota_Entrada_Unica::FormShowNota(Component*)
{
    edNota->SetText(nota_.FieldByName("NOTA_ENTRADA").DisplayText());
    edEmpresaOrigem->SetText(nota_.FieldByName("CODIGO_EMPRESA").DisplayText());
    edNomeEmpresaOrigem->SetText(nota_.FieldByName("RAZAO_SOCIAL_EMPRESA").DisplayText());
    edEmpresaDestino->SetFocus();
}

bool TF_Rel_Nota_Entrada_Unica::BuscaEmpresa()
{
    double codigo = 0;
    const std::string texto = platform::text::Trim(edEmpresaDestino->Text());
    // Text that is no number, such as "12x", skips the query and counts as an unknown company,
    // which also clears the name label.
    const Variant nome = platform::text::TryStrToFloat(texto, codigo)
                             ? U_TALVO::PrimeiroValor({"SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO"},
                                                      {{"CODIGO", Variant(codigo)}})
                             : Variant::Null();
    empresaValida_ = !nome.IsNull();
    lblNomeEmpresaDestino->Caption = empresaValida_ ? nome.AsString() : std::string();
    return empresaValida_;
}

void TF_Rel_Nota_Entrada_Unica::b_EmpresaDestinoClick()
{
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().Add(
        "SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM TALVO_FIS.EMPRESA");
    F_PesquisaGlobal->ResultField = 1;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    // Closing the search without a choice keeps the code already typed.
    if (escolhido.IsNull())
        return;
    edEmpresaDestino->SetText(escolhido.AsString());
    // The lookup otherwise hangs on leaving the field, so the name is refreshed here for a code
    // set by the program.
    BuscaEmpresa();
}

// "Visualiza" and "Imprime": a found destination company, then the report previewed or, after the printer
// dialog, printed.
void TF_Rel_Nota_Entrada_Unica::B_ImprimeClick(Component* Sender)
{
    const std::string destino = platform::text::Trim(edEmpresaDestino->Text());
    if (destino.empty()) {
        MessageDlg(U_Rel_Nota_Entrada_Unica::kEmpresaDestino, MsgDlgType::Error, mbOK);
        edEmpresaDestino->SetFocus();
        return;
    }
    // Looked up again rather than relying on the last exit from the field, since the text may have
    // changed without one.
    if (!BuscaEmpresa()) {
        MessageDlg("A empresa " + destino + " não existe.", MsgDlgType::Warning, mbOK);
        edEmpresaDestino->SetFocus();
        return;
    }
    auto relatorio = std::make_unique<TF_Relatorio_Nota_Entrada_Unica>(this, nota_);
    // Must come before the preview or print, whose BeforePrint copies this text into the band.
    relatorio->SetEmpresaDestino(destino);
    if (Sender == B_Visualiza)
        relatorio->Preview();
    else if (PrintDialog1->Execute())
        relatorio->QuickRep1.Print();
}
