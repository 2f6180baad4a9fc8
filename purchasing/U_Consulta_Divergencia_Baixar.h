#pragma once

#include "core/C_Filter.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace U_Consulta_Divergencia_Baixar {
inline constexpr const char* kJustificativaInvalida = "Justificativa inválida !";
}

// "Informe uma Justificativa...": the text that justifies clearing an invoice's divergences.
class TF_Consulta_Divergencia_Baixar : public TFilter {
public:
    explicit TF_Consulta_Divergencia_Baixar(platform::ui::Component* AOwner);

    platform::ui::Memo* Memo1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Cancela1;

    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
    // Enter inside the text starts a new line.
    void FormKeyPress(platform::ui::Component* Sender, char& Key) override;
};
