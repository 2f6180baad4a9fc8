/*
 * Declares a form with an exit button and an Esc item for descendants that need the separator
 * toolbar of TF_Global_Form5; the event handlers are virtual so that they can replace them.
 */
#pragma once

#include "core/C_Form.h"
#include "core/C_Global_Form5.h"

// The single-purpose form of the fifth family: as TF_Single_Form, but a memo keeps Enter.
class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* B_Sair;
    platform::ui::PopupMenu* PopupMenu3;
    platform::ui::MenuItem* Sair1;

    // Declared here because TF_Global_Form5, unlike TF_Global_Form, has no exit handler to
    // inherit.
    virtual void B_SairClick(platform::ui::Component* Sender);
    virtual void Sair1Click(platform::ui::Component* Sender);
    virtual void FormCreate(platform::ui::Component* Sender);
    virtual void FormShow(platform::ui::Component* Sender);
    virtual void FormDestroy(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
};
