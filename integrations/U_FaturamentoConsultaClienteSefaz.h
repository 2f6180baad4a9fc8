#pragma once

#include "integrations/ConsultaClienteSefaz.h"

// The customers' check before billing: the manifest and its children, the remittance
// customer also when the category leaves it open.
class TF_FaturamentoConsultaClienteSefaz : public TConsultaClienteSefaz {
public:
    explicit TF_FaturamentoConsultaClienteSefaz(platform::ui::Component* AOwner);
};
