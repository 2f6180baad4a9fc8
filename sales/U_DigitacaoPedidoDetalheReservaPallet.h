#pragma once

#include "sales/U_DigitacaoPedidoDetalheReservaSelecao.h"

// "Detalhe - Seleção de Pallet": the free stock of the item's product by pallet; ticked pallets
// are reserved, in the list's order, until the item's quantity is reserved.
class TF_DigitacaoPedidoDetalheReservaPallet : public TF_DigitacaoPedidoDetalheReservaSelecao {
public:
    explicit TF_DigitacaoPedidoDetalheReservaPallet(TF_DigitacaoPedidoDetalheProduto& Item,
                                                    std::string AName = "F_DigitacaoPedidoDetalheReservaPallet");

    void B_GravaClick(platform::ui::Component* Sender) override;

private:
    // Refuses, before anything is written, a ticked pallet whose quantity is not above zero.
    void ChecaQuantidades();
    void ReservaSelecionados();
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalheReservaPallet> F_DigitacaoPedidoDetalheReservaPallet;
