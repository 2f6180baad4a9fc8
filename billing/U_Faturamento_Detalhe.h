#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

// "Detalhe do Romaneio": the orders of a manifest and of its child manifests, with the step
// of an expedited order back to expedition.
class TF_Faturamento_Detalhe : public TF_Single_Form {
public:
    explicit TF_Faturamento_Detalhe(platform::ui::Component* AOwner, std::string AName = "F_Faturamento_Detalhe");

    platform::db::Query& Q_Pedidos = Own<platform::db::Query>("Q_Pedidos", "Data_Base");
    platform::db::DataSource& DS_Pedidos = Own<platform::db::DataSource>("DS_Pedidos", &Q_Pedidos);
    platform::ui::SpeedButton* b_voltar_expedicao;
    platform::ui::DBGrid* DBGrid1;
    std::string v_forma_faturamento;

    void FormShow(platform::ui::Component* Sender) override;
    void Q_PedidosAfterScroll(platform::db::Dataset& DataSet);
    void b_voltar_expedicaoClick(platform::ui::Component* Sender);
};

extern platform::ui::ComponentRef<TF_Faturamento_Detalhe> F_Faturamento_Detalhe;
