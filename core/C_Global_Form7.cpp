/*
 * Assembles the third-generation base form: the common toolbar, two separators and a form-level
 * key handler that descendants can override.
 */
#include "core/C_Global_Form7.h"

using namespace platform::ui;

TCF_Global_Form7::TCF_Global_Form7(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Single;
    Position = FormPosition::ScreenCenter;
    // Without it the focused control would take the key and FormKeyPress would not get to change
    // it.
    KeyPreview = true;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    // A disabled button serves as a gap of 4 pixels, since it cannot be clicked.
    Template_Separator1 = new SpeedButton(this, "Template_Separator1", ToolBar1);
    Template_Separator1->Width = 4;
    Template_Separator1->Enabled = false;
    Panel_Separator_1 = CriaSeparadorBarra(*this, ToolBar1);
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

void TCF_Global_Form7::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, false);
}
