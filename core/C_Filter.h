#pragma once

#include "core/C_Global_Form.h"

// The OK/Cancel base of the parameter dialogs: both buttons close the form, and
// a descendant sets its own result before it closes.
class TFilter : public platform::ui::Form {
public:
    explicit TFilter(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_OK;
    platform::ui::SpeedButton* B_Cancela;

    virtual void B_OKClick(platform::ui::Component* Sender);
    virtual void B_CancelaClick(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
};
