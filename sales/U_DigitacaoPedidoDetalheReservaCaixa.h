#pragma once

#include "sales/U_DigitacaoPedidoDetalheReservaSelecao.h"

// "Detalhe - Seleção de Caixas": the free boxes of the item's product; every ticked box is
// reserved for the item.
class TF_DigitacaoPedidoDetalheReservaCaixa : public TF_DigitacaoPedidoDetalheReservaSelecao {
public:
    explicit TF_DigitacaoPedidoDetalheReservaCaixa(TF_DigitacaoPedidoDetalheProduto& Item,
                                                   std::string AName = "F_DigitacaoPedidoDetalheReservaCaixa");

    void B_GravaClick(platform::ui::Component* Sender) override;
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalheReservaCaixa> F_DigitacaoPedidoDetalheReservaCaixa;
