#pragma once

#include "billing/U_DistribuicaoZidovuveDetalhe.h"

class TF_DistribuicaoZidovuvePeso;

// "Detalhes Distribuição" by weight: the item's weight is typed or proposed from the averages.
class TF_DistribuicaoZidovuveDetalhePeso : public TF_DistribuicaoZidovuveDetalhe {
public:
    TF_DistribuicaoZidovuveDetalhePeso(platform::ui::Component* AOwner, TF_DistribuicaoZidovuvePeso& Janela,
                                       std::string AName = "F_DistribuicaoZidovuveDetalhePeso");

    // The weight already split of one product code over the order's shares.
    platform::db::Query& Q_PesoDistribuido = Own<platform::db::Query>("Q_PesoDistribuido", "Data_Base");

    platform::ui::Label* Label_Peso;
    platform::ui::DBEdit* DBEdit_Peso;

    void DBEdit_ProdutoExit(platform::ui::Component* Sender) override;
    void DBEdit_QuantidadeExit(platform::ui::Component* Sender) override;

private:
    TF_DistribuicaoZidovuvePeso& JanelaPeso;
    void PropoePeso();
};
