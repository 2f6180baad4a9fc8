#pragma once

#include "core/C_Form5.h"
#include "platform/ui/StdCtrls.h"

// "Motivo Cancelamento Carga MultiCTe": the reason a load is withdrawn from the freight platform,
// of at least 20 characters with its line breaks.
class TF_MultiCTeMotivoCancelamento : public TF_Single_Form5 {
public:
    explicit TF_MultiCTeMotivoCancelamento(platform::ui::Component* AOwner,
                                           std::string AName = "F_MultiCTeMotivoCancelamento");

    platform::ui::SpeedButton* B_Confirmar;
    platform::ui::Label* lblMotivo;
    platform::ui::Memo* edtMotivo;

    void FormShow(platform::ui::Component* Sender) override;
    void B_ConfirmarClick(platform::ui::Component* Sender);
};
