#pragma once

#include "core/C_DetailGrid5.h"

class TF_Faturamento;

// "Agrupar Romaneios": the manifests the console put under key 14 become the smallest of them.
class TF_Faturamento_Agrupar_Romaneios : public TF_DetailGrid5 {
public:
    TF_Faturamento_Agrupar_Romaneios(platform::ui::Component* AOwner, TF_Faturamento& Console,
                                     std::string AName = "F_Faturamento_Agrupar_Romaneios");

    platform::ui::DBGrid* DBGrid1;

    void B_GravaClick(platform::ui::Component* Sender) override;

private:
    TF_Faturamento& console_;
};

extern platform::ui::ComponentRef<TF_Faturamento_Agrupar_Romaneios> F_Faturamento_Agrupar_Romaneios;

namespace U_Faturamento_Agrupar_Romaneios {
// Moves the orders and notes of the manifests under key 14 onto the smallest of them, in one
// transaction; returns that manifest.
double AgrupaRomaneios();
}
