#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// The toolbar panel every base form carries: a white strip on top, the tool bar,
// and a bottom line.
struct BarraFerramentas {
    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
};
BarraFerramentas CriaBarraFerramentas(platform::ui::Form& Form);

// A flat toolbar button: bold navy "MS Sans Serif" 8, 26 pixels high.
platform::ui::SpeedButton* CriaBotaoBarra(platform::ui::Form& Form, platform::ui::Control* Parent,
                                          const std::string& Name, const std::string& Caption,
                                          const std::string& Hint, int Width = 70);

// Lays the bar's visible controls out from the left in their order, each after the one before,
// as a tool bar flows its buttons when one is shown or hidden.
void ArrumaBarraFerramentas(platform::ui::Control& Barra);

class TF_Global_Form : public platform::ui::Form {
public:
    explicit TF_Global_Form(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;

    virtual void B_SairClick(platform::ui::Component* Sender);
};
