/*
 * Asks for a justification text of up to 250 characters in a modal filter dialog; the caller reads
 * Memo1 after the dialog closes with mrOk.
 */
#include "purchasing/U_Consulta_Divergencia_Baixar.h"

#include "core/C_DetailGrid2.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

TF_Consulta_Divergencia_Baixar::TF_Consulta_Divergencia_Baixar(Component* AOwner)
    : TFilter(AOwner, "F_Consulta_Divergencia_Baixar")
{
    Caption = "Informe uma Justificativa...";
    Width = 420;
    Height = 200;
    Memo1 = new Memo(this, "Memo1", this);
    Memo1->Top = 34;
    Memo1->Left = 4;
    Memo1->Width = 404;
    Memo1->Height = 120;
    Memo1->MaxLength = 250;
    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    // The item stays hidden and serves for its Esc shortcut, which runs the same cancel handler.
    Cancela1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Cancela1", "&Cancela", "Esc");
    Cancela1->Visible = false;
    Cancela1->OnClick = [this](Component* s) { B_CancelaClick(s); };
    Popup = PopupMenu1;
}

void TF_Consulta_Divergencia_Baixar::B_OKClick(Component*)
{
    // An empty text leaves ModalResult untouched, so the dialog stays open with the focus back in
    // the memo.
    if (Memo1->Text().empty()) {
        MessageDlg(U_Consulta_Divergencia_Baixar::kJustificativaInvalida, MsgDlgType::Error, mbOK);
        Memo1->SetFocus();
        return;
    }
    ModalResult = mrOk;
}

void TF_Consulta_Divergencia_Baixar::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_Consulta_Divergencia_Baixar::FormKeyPress(Component* Sender, char& Key)
{
    if (ActiveControl() != Memo1)
        TFilter::FormKeyPress(Sender, Key);
}
