/*
 * Builds a small centred prompt and turns its closing into an answer: both buttons store their
 * value in confirma before calling Close, so the result can be read from the form afterwards. The
 * key handler writes the same field.
 */
#include "billing/U_Faturamento_Mensagem.h"

#include "platform/ui/Keys.h"

using namespace platform::ui;

TF_Faturamento_Mensagem::TF_Faturamento_Mensagem(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    BorderStyle = BorderStyle::None;
    Position = FormPosition::ScreenCenter;
    KeyPreview = true;
    Panel1 = new Panel(this, "Panel1", this);
    Label1 = new Label(this, "Label1", Panel1);
    Label1->Alignment = TextAlign::Center;
    Label1->WordWrap = true;
    Label2 = new Label(this, "Label2", Panel1);
    Label2->Alignment = TextAlign::Center;
    BitBtn3 = new SpeedButton(this, "BitBtn3", Panel1);
    BitBtn3->Caption = "&Sim";
    BitBtn3->OnClick = [this](Component*) {
        confirma = 1;
        Close();
    };
    BitBtn2 = new SpeedButton(this, "BitBtn2", Panel1);
    BitBtn2->Caption = "&Não";
    BitBtn2->OnClick = [this](Component*) {
        confirma = 0;
        Close();
    };
    OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { FormKeyDown(s, Key, Shift); };
}

void TF_Faturamento_Mensagem::FormKeyDown(Component*, int& Key, ShiftState)
{
    // Enter answers 0 only while BitBtn3 is hidden; with both buttons showing the key is ignored
    // and the question stays open.
    if (Key == VK_RETURN && !BitBtn3->Visible) {
        confirma = 0;
        Close();
    }
}
