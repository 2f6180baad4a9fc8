#pragma once

#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

// "Importação de XML CTe 2.00 e NFe 3.10": the import of a supplier NF-e 3.10 or a carrier CT-e 2.00, the
// current import with the older layout's rules (one row per CT-e component, no advances, the " - " checks,
// the note left open for editing after the save).
class TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo : public TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(platform::ui::Component* AOwner,
                                                     std::string AName = "F_Nota_Entrada_DE_PARA_Produtos_V2_Novo");

    // An open order of the emitter chosen in the search adds its document number to the memo.
    void B_OrdemCompraClick(platform::ui::Component* Sender);
};

namespace U_Nota_Entrada_DE_PARA_Produtos_V2_Novo {

// Set once the form has learned a CT-e item parameter; it stays set while the program runs.
extern bool ParametroCteGravado;

// The order search of the older layouts' forms: the company's open orders of the suppliers related to the
// emitter's CNPJ, their values by the index of the entry date; the chosen order's document number, else Null.
platform::text::Variant PesquisaOrdemCompra(const std::string& CNPJEmitente, const platform::text::Variant& DataEntrada,
                                            double CodigoEmpresa);
// The order chosen in the form's search appended to its memo (the same order may come twice); false when none.
bool AcrescentaOrdemCompra(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form);
// The header's button that opens the search, beside the order memo.
platform::ui::SpeedButton* CriaBotaoOrdemCompra(platform::ui::Component* Owner, platform::ui::Control* Pai);

}

extern platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;
