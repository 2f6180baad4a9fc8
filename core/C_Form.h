#pragma once

#include "core/C_Global_Form.h"
#include "platform/ui/Menus.h"

// A single-purpose form: an exit button that Esc clicks, Enter acting as Tab, and
// the shared current-form name while it is shown.
class TF_Single_Form : public TF_Global_Form {
public:
    explicit TF_Single_Form(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* B_Sair;
    platform::ui::PopupMenu* PopupMenu3;
    platform::ui::MenuItem* Sair1;

    virtual void Sair1Click(platform::ui::Component* Sender);
    virtual void FormCreate(platform::ui::Component* Sender);
    virtual void FormShow(platform::ui::Component* Sender);
    virtual void FormDestroy(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
};

// The exit button and its Esc item shared by the single-purpose families.
struct BotaoSair {
    platform::ui::SpeedButton* B_Sair;
    platform::ui::PopupMenu* PopupMenu3;
    platform::ui::MenuItem* Sair1;
};
BotaoSair CriaBotaoSair(platform::ui::Form& Form, platform::ui::Control* ToolBar, const std::string& Hint,
                        const std::string& CaptionSair1);
