#pragma once

#include "core/C_Global_Form.h"

// The OK/Cancel base of the fifth family: both buttons leave the focused control
// first, so that its exit checks run before the dialog ends.
class TFilter5 : public platform::ui::Form {
public:
    explicit TFilter5(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::SpeedButton* SpeedButton1;

    virtual void SpeedButton2Click(platform::ui::Component* Sender);
    virtual void SpeedButton1Click(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
};
