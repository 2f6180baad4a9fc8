#pragma once

#include "core/C_Global_Form.h"

// The root of the fifth family: the toolbar panel with its one-pixel separator.
class TF_Global_Form5 : public platform::ui::Form {
public:
    explicit TF_Global_Form5(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Panel* Panel_Separator_1;
    platform::ui::Bevel* Bevel_Panel;
};

// The one-pixel white panel of the fifth and seventh families' tool bars.
platform::ui::Panel* CriaSeparadorBarra(platform::ui::Form& Form, platform::ui::ToolBar* ToolBar);
