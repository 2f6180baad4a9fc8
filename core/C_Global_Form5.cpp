/*
 * Assembles the base form of the fifth family from the common toolbar and a thin separator, which
 * CriaSeparadorBarra also makes for TCF_Global_Form7.
 */
#include "core/C_Global_Form5.h"

using namespace platform::ui;

Panel* CriaSeparadorBarra(Form& Form, ToolBar* ToolBar)
{
    auto* separador = new Panel(&Form, "Panel_Separator_1", ToolBar);
    separador->Width = 1;
    separador->Color = clWhite;
    separador->BevelOuter = BevelCut::None;
    return separador;
}

TF_Global_Form5::TF_Global_Form5(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Single;
    Position = FormPosition::ScreenCenter;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    // Comes after the toolbar pointers are copied, because the separator is created with ToolBar1
    // as its parent.
    Panel_Separator_1 = CriaSeparadorBarra(*this, ToolBar1);
}
