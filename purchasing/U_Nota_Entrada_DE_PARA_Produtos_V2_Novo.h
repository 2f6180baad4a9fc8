#pragma once

#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

// "Importação de XML CTe 2.00 e NFe 3.10": the import of a supplier NF-e 3.10 or a carrier CT-e 2.00, the
// current import with the older layout's rules (one row per CT-e component, no advances, the " - " checks,
// the note left open for editing after the save).
class TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo : public TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(platform::ui::Component* AOwner,
                                                     std::string AName = "F_Nota_Entrada_DE_PARA_Produtos_V2_Novo");
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;
