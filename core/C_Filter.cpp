/*
 * Sets up a small dialog with a toolbar and sends its clicks and key presses to virtual handlers.
 * The handlers here set no result, so a caller can tell OK from Cancel only by what a descendant
 * records.
 */
#include "core/C_Filter.h"

using namespace platform::ui;

TFilter::TFilter(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Single;
    Position = FormPosition::ScreenCenter;
    // Lets the form see Enter before the focused control does, which FormKeyPress depends on.
    KeyPreview = true;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(*this, ToolBar1, "B_Cancela", "&Cancela", "");

    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

void TFilter::B_OKClick(Component*)
{
    Close();
}

void TFilter::B_CancelaClick(Component*)
{
    Close();
}

void TFilter::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, true);
}
