#pragma once

#include "core/C_Form5.h"
#include "platform/ui/StdCtrls.h"

// "Motivo para Liberação do Pedido": the reason a user enables an order whose client could not
// be consulted at SEFAZ; ok when closed with "&Ok" and a reason.
class TF_MotivoSintegra : public TF_Single_Form5 {
public:
    explicit TF_MotivoSintegra(platform::ui::Component* AOwner, std::string AName = "F_MotivoSintegra");

    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::Memo* Memo1;
    bool ok = false;

    void FormShow(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
    void SpeedButton1Click(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
};
