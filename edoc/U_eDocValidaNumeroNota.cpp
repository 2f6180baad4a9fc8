/*
 * Asks for the number of the note and lets the base class handle the OK click only when it equals
 * v_numero_nota. The caller must set that field before showing the form, as it starts at 0.
 */
#include "edoc/U_eDocValidaNumeroNota.h"

#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(Component* AOwner) : TFilter5(AOwner, "F_eDocValidaNumeroNota")
{
    Caption = "Formulário de Confirmação";
    Width = 360;
    Height = 170;
    Position = FormPosition::ScreenCenter;
    GroupBox1 = new GroupBox(this, "GroupBox1", this);
    GroupBox1->Caption = "Informe o Número da Nota";
    GroupBox1->Left = 8;
    GroupBox1->Top = 48;
    GroupBox1->Width = 336;
    GroupBox1->Height = 72;
    Label1 = new Label(this, "Label1", GroupBox1);
    Label1->Caption = "Número";
    Label1->Left = 16;
    Label1->Top = 32;
    Edit1 = new Edit(this, "Edit1", GroupBox1);
    Edit1->Left = 72;
    Edit1->Top = 28;
    Edit1->Width = 120;
    Edit1->Height = 21;
}

void TF_eDocValidaNumeroNota::SpeedButton2Click(Component* Sender)
{
    const std::string digitado = Edit1->Text();
    if (digitado.empty()) {
        MessageDlg("É necessário informar o número da Nota!", MsgDlgType::Error, mbOK);
        Edit1->SetFocus();
        return;
    }
    // The comparison is between numbers, not texts, so "000123" matches an expected 123. On a
    // mismatch the method returns before the base handler runs, and the clerk can correct the
    // number in the same dialog.
    if (platform::text::StrToFloat(digitado) != v_numero_nota) {
        MessageDlg("O Número de Documento informado (" + digitado +
                       ") não corresponde com a Sequencia correta de Numeração das Notas (" +
                       platform::text::FloatToStr(v_numero_nota) + "). Por favor, verifique!",
                   MsgDlgType::Error, mbOK);
        return;
    }
    TFilter5::SpeedButton2Click(Sender);
}
