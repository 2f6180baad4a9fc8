#pragma once

#include "integrations/ConsultaClienteSefaz.h"

// The customers' check when a manifest is released or receives orders: the manifest alone,
// by its dispatch place.
class TF_ExpedicaoNovoConsultaClienteSefaz : public TConsultaClienteSefaz {
public:
    explicit TF_ExpedicaoNovoConsultaClienteSefaz(platform::ui::Component* AOwner);
};
