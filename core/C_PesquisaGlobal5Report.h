#pragma once

#include "platform/ui/Form.h"

// A shared search dialog, one instance from the library's start to its exit.
// Its grid, filter and Open are built with the search dialogs.
class TF_PesquisaGlobal5Report : public platform::ui::Form {
public:
    explicit TF_PesquisaGlobal5Report(platform::ui::Component* AOwner);
};

extern platform::ui::ComponentRef<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
