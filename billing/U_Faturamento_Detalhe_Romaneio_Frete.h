#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Faturamento_Detalhe_Romaneio;

// "Valor Frete": a supervisor alters the freight values of the closing dialog's manifest record.
class TF_Faturamento_Detalhe_Romaneio_Frete : public TF_DetailGrid2 {
public:
    explicit TF_Faturamento_Detalhe_Romaneio_Frete(platform::ui::Component* AOwner,
                                                   std::string AName = "F_Faturamento_Detalhe_Romaneio_Frete");
    ~TF_Faturamento_Detalhe_Romaneio_Frete() override;

    platform::ui::Label* LbValorFrete;
    platform::ui::DBEdit* DBEditValorFrete;
    platform::ui::DBEdit* DBEditValorDescarga;
    platform::ui::DBMemo* DBMemoJustificativa;
    platform::ui::DBEdit* DBEditValorPedagio;
    platform::ui::DBEdit* DBEditValorSeguro;
    platform::ui::DBEdit* DBEditDespesaAdicional;

    void FormShow(platform::ui::Component* Sender) override;
    void DBEditValorFreteExit(platform::ui::Component* Sender);

private:
    TF_Faturamento_Detalhe_Romaneio* fechamento_ = nullptr;
};

namespace U_Faturamento_Detalhe_Romaneio_Frete {

// The discharge of a manifest: the value per tonne over the vehicle's capacity, or over the gross weight
// when it is above the capacity or the calculation disregards the capacity. Not rounded.
double ValorDescarga(double ValorTonelada, double Capacidade, double PesoBruto, bool DesconsiderarCapacidade);

// The gross weight of an item (I) of a product (PR) with its packaging (EB), as an SQL expression.
std::string PesoBrutoItemSQL();
// The manual freight per order (its FRETE_PEDIDO is the base of the ICMS retention) and the automatic one;
// both take :SEQUENCIAL_ROMANEIO.
std::vector<std::string> PedidoFreteSQL();
std::vector<std::string> FretePedidoAutomaticoSQL();
// The freight price tables that apply to the manifest :SEQUENCIAL_ROMANEIO at :DISTANCIA_KM.
std::vector<std::string> TabelaPrecoSQL();

}
