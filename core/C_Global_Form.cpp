/*
 * Builds the toolbar that the base forms share and the buttons that go on it. CriaBarraFerramentas
 * returns plain pointers to controls created with the form as their owner, and each form's
 * constructor copies them into its own members. Buttons are placed once, when created;
 * ArrumaBarraFerramentas has to be called again after one is shown or hidden.
 */
#include "core/C_Global_Form.h"

#include <algorithm>

using namespace platform::ui;

BarraFerramentas CriaBarraFerramentas(Form& Form)
{
    BarraFerramentas barra{};
    barra.Panel_ToolBar = new Panel(&Form, "Panel_ToolBar", &Form);
    barra.Panel_ToolBar->Align = AlignMode::Top;
    barra.Panel_ToolBar->Height = 37;
    barra.Panel_ToolBar->Color = clWhite;
    barra.Panel_ToolBar->BevelOuter = BevelCut::None;

    barra.Panel_TopToolBar = new Panel(&Form, "Panel_TopToolBar", barra.Panel_ToolBar);
    barra.Panel_TopToolBar->Align = AlignMode::Top;
    barra.Panel_TopToolBar->Height = 5;
    barra.Panel_TopToolBar->Color = clWhite;
    barra.Panel_TopToolBar->BevelOuter = BevelCut::None;

    barra.ToolBar1 = new ToolBar(&Form, "ToolBar1", barra.Panel_ToolBar);
    barra.ToolBar1->Align = AlignMode::Top;
    barra.ToolBar1->Height = 30;
    barra.ToolBar1->ButtonHeight = 26;
    barra.ToolBar1->ButtonWidth = 70;
    barra.ToolBar1->Color = clWhite;

    barra.Bevel_Panel = new Bevel(&Form, "Bevel_Panel", barra.Panel_ToolBar);
    barra.Bevel_Panel->Align = AlignMode::Bottom;
    barra.Bevel_Panel->Height = 3;
    return barra;
}

void ArrumaBarraFerramentas(Control& Barra)
{
    int left = 0;
    // Hidden controls take no room and keep their old Left. With widths 70, 70 (hidden) and 4, the
    // visible ones land at 0 and 70.
    for (Control* c : Barra.Controls()) {
        if (!c->Visible)
            continue;
        c->Left = left;
        left += c->Width;
    }
}

SpeedButton* CriaBotaoBarra(Form& Form, Control* Parent, const std::string& Name, const std::string& Caption,
                            const std::string& Hint, int Width)
{
    // Each button follows the ones already on the bar.
    int left = 0;
    // Measured before the new button exists, so it does not count itself. Hidden siblings do
    // count: two buttons of 70 at 0 and 70 put the next at 140. Without a parent it stays at 0.
    if (Parent)
        for (const Control* irmao : Parent->Controls())
            left = std::max(left, irmao->Left + irmao->Width);
    auto* botao = new SpeedButton(&Form, Name, Parent);
    botao->Left = left;
    botao->Caption = Caption;
    botao->Hint = Hint;
    botao->ShowHint = !Hint.empty();
    botao->Flat = true;
    botao->Width = Width;
    botao->Height = 26;
    botao->Font.Name = "MS Sans Serif";
    botao->Font.Size = 8;
    botao->Font.Bold = true;
    botao->Font.Color = clNavy;
    return botao;
}

TF_Global_Form::TF_Global_Form(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    // A default that descendants may replace, as TF_Single_Form does with a sizeable border.
    BorderStyle = platform::ui::BorderStyle::Single;
    Position = FormPosition::ScreenCenter;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
}

// Not bound to any button here; TF_Single_Form binds it when it creates B_Sair.
void TF_Global_Form::B_SairClick(Component*)
{
    Close();
}
