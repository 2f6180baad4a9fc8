#pragma once

#include "core/C_Form.h"
#include "platform/ui/Dialogs.h"

// A consultation form: legend, chart, detail and print buttons, bound by each form.
class TF_Consult_Form : public TF_Single_Form {
public:
    explicit TF_Consult_Form(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* b_legenda;
    platform::ui::SpeedButton* b_grafico;
    platform::ui::SpeedButton* b_detalhe;
    platform::ui::SpeedButton* b_imprime;
    platform::ui::PrintDialog* PrintDialog1;
};
