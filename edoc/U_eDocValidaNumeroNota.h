#pragma once

#include "core/C_Filter5.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// "Formulário de Confirmação": the clerk types the number pre-printed on the form in the printer;
// only the expected number closes it with OK.
class TF_eDocValidaNumeroNota : public TFilter5 {
public:
    explicit TF_eDocValidaNumeroNota(platform::ui::Component* AOwner);

    platform::ui::GroupBox* GroupBox1;
    platform::ui::Label* Label1;
    platform::ui::Edit* Edit1;
    // The number expected.
    double v_numero_nota = 0;

    void SpeedButton2Click(platform::ui::Component* Sender) override;
};
