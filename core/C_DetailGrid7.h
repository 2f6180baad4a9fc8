/*
 * Declares a form that extends its base with toolbar buttons and two popup menus. The component
 * pointers have no initial value here, so none may be read before the constructor has assigned it.
 * The click handlers are virtual, so a descendant can replace one without touching the others.
 */
#pragma once

#include "core/C_Global_Form7.h"
#include "platform/ui/Menus.h"

// The detail form of the template: new, save and exit, and a child grid's menu.
class TCF_DetailGrid7 : public TCF_Global_Form7 {
public:
    explicit TCF_DetailGrid7(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* B_Novo;
    platform::ui::SpeedButton* B_Grava;
    platform::ui::SpeedButton* B_Sair;
    platform::ui::PopupMenu* Detail_PopupMenu;
    platform::ui::MenuItem* Novo1;
    platform::ui::MenuItem* Grava1;
    platform::ui::MenuItem* N1;
    platform::ui::MenuItem* Sair1;
    platform::ui::PopupMenu* Child_PopupMenu;
    platform::ui::MenuItem* Adiciona1;
    platform::ui::MenuItem* Modifica1;
    platform::ui::MenuItem* Exclui1;

    virtual void B_NovoClick(platform::ui::Component* Sender);
    virtual void B_SairClick(platform::ui::Component* Sender);
    virtual void B_Novo2Click(platform::ui::Component* Sender);
    virtual void B_Grava2Click(platform::ui::Component* Sender);
};
