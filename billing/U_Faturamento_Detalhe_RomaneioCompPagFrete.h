#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

// "Detalhes Componentes do Pagamento do Frete": one value component of a freight payment.
class TF_Faturamento_Detalhe_RomaneioCompPagFrete : public TF_DetailGrid5 {
public:
    TF_Faturamento_Detalhe_RomaneioCompPagFrete(platform::ui::Component* AOwner, platform::db::DataSource* Componentes,
                                                std::string AName = "F_Faturamento_Detalhe_RomaneioCompPagFrete");
    ~TF_Faturamento_Detalhe_RomaneioCompPagFrete() override;

    platform::db::Query& Q_TipoComponente = Own<platform::db::Query>("Q_TipoComponente", "Data_Base");
    platform::db::DataSource& DS_TipoComponente = Own<platform::db::DataSource>("DS_TipoComponente", &Q_TipoComponente);
    platform::ui::DBLookupComboBox* cbTipoComponente;
    platform::ui::DBEdit* DBEditValorComponente;
    platform::ui::DBEdit* DBEditDescricao;

    void FormShow(platform::ui::Component* Sender) override;
    // "Descrição" only for the free-text type '99'; another type clears it.
    void TipoComponenteChange();
};
