#pragma once

#include "core/C_DetailGrid5.h"

#include <string>

// The base of the price release's detail form: the record base, with nothing of its own.
class TCF_LiberacaoPrecoDetalhe : public TF_DetailGrid5 {
public:
    explicit TCF_LiberacaoPrecoDetalhe(platform::ui::Component* AOwner, std::string AName = {})
        : TF_DetailGrid5(AOwner, std::move(AName))
    {
    }
};
