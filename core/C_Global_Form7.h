#pragma once

#include "core/C_Global_Form5.h"

// The root of the third-generation template: the toolbar panel with its
// separators, and Enter acting as Tab (a memo loses Enter too).
class TCF_Global_Form7 : public platform::ui::Form {
public:
    explicit TCF_Global_Form7(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::SpeedButton* Template_Separator1;
    platform::ui::Panel* Panel_Separator_1;
    platform::ui::Bevel* Bevel_Panel;

    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
};
