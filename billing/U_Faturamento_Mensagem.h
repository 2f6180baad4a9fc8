#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

// A borderless two-button panel; with "&Sim" hidden it is a plain message that Enter closes.
class TF_Faturamento_Mensagem : public platform::ui::Form {
public:
    explicit TF_Faturamento_Mensagem(platform::ui::Component* AOwner, std::string AName = "F_Faturamento_Mensagem");

    platform::ui::Panel* Panel1;
    platform::ui::Label* Label1;
    platform::ui::Label* Label2;
    platform::ui::SpeedButton* BitBtn3;
    platform::ui::SpeedButton* BitBtn2;
    int confirma = 0;

    void FormKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
};
