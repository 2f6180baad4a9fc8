/*
 * Sets up a modal dialog whose two buttons end it through ModalResult, and makes Enter move
 * through its controls. Inside a grid Enter goes from column to column instead of leaving it.
 */
#include "core/C_Filter5.h"

#include "platform/ui/Grids.h"

using namespace platform::ui;

TFilter5::TFilter5(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Single;
    Position = FormPosition::ScreenCenter;
    KeyPreview = true;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    SpeedButton2 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton2", "&OK", "");
    SpeedButton1 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton1", "&Cancela", "");

    SpeedButton2->OnClick = [this](Component* Sender) { SpeedButton2Click(Sender); };
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

void TFilter5::SpeedButton2Click(Component*)
{
    // Comes before the result is set: if leaving the control raises an exception, ModalResult
    // stays unset and the dialog remains open.
    SetActiveControl(nullptr);
    ModalResult = mrOk;
}

void TFilter5::SpeedButton1Click(Component*)
{
    SetActiveControl(nullptr);
    ModalResult = mrCancel;
}

void TFilter5::FormKeyPress(Component*, char& Key)
{
    // SelectNext needs a control to start from, so with no focus the key is left alone.
    if (Key != '\r' || !ActiveControl())
        return;
    // Grids are handled first, as the general step below would move the focus out of the grid.
    if (auto* grid = dynamic_cast<CustomGrid*>(ActiveControl())) {
        grid->NextColumnWrapping();
        return;
    }
    Key = 0;
    // A control that cannot be reached leaves the focus where it is.
    try {
        SelectNext(ActiveControl(), true, true);
    } catch (const EInvalidOperation&) {
    }
}
