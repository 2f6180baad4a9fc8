#pragma once

#include "core/C_Form5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

// "Cortar Produto do Pedido": cuts part of the order record's current item, with a
// justification; the cut stays on the item as pending until recovered or discarded.
class TF_DigitacaoPedidoCorteProduto : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoCorteProduto(platform::ui::Component* AOwner,
                                            std::string AName = "F_DigitacaoPedidoCorteProduto");

    platform::ui::SpeedButton* btnCortarProduto;
    platform::ui::MenuItem* CortarProduto1;
    platform::ui::DBText* txtCodigoProduto;
    platform::ui::DBText* txtNome;
    platform::ui::DBText* txtQuantidade;
    platform::ui::DBText* txtValorUnitario;
    platform::ui::DBText* txtQuantidadeOriginal;
    platform::ui::DBText* txtQuantidadeCorte;
    platform::ui::NumEdit* edtQuantidadeCortar;
    platform::ui::Memo* mmJustificativa;

    void FormShow(platform::ui::Component* Sender) override;
    void btnCortarProdutoClick();
    // Enter or Tab cuts once a quantity and a justification are typed (bound to the key press:
    // the window reports no key release).
    void FormKeyUp(int& Key);
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoCorteProduto> F_DigitacaoPedidoCorteProduto;

namespace U_DigitacaoPedidoCorteProduto {

// Whether a cut goes beyond what the original quantity still allows, to the thousandth.
bool CorteExcedeOriginal(double Quantidade, double QuantidadeOriginal, double QuantidadeCorte);

}
