/*
 * Declares the toll voucher dialog, a detail form that owns its two lookup queries and edits the
 * record of a data source passed in by the caller. The constructor creates the bound controls and
 * FormShow loads the lists.
 */
#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

// "Detalhes CT-e Vale Pedagio": one toll voucher of the closing dialog's manifest.
class TF_Faturamento_Detalhe_RomaneioValePedagio : public TF_DetailGrid5 {
public:
    explicit TF_Faturamento_Detalhe_RomaneioValePedagio(
        platform::ui::Component* AOwner, platform::db::DataSource* Vales,
        std::string AName = "F_Faturamento_Detalhe_RomaneioValePedagio");
    ~TF_Faturamento_Detalhe_RomaneioValePedagio() override;

    // Each query is declared before its data source because members are initialised in declaration
    // order and the source takes the query's address.
    platform::db::Query& Q_TipoValePedagio = Own<platform::db::Query>("Q_TipoValePedagio", "Data_Base");
    platform::db::DataSource& DS_TipoValePedagio = Own<platform::db::DataSource>("DS_TipoValePedagio", &Q_TipoValePedagio);
    platform::db::Query& Q_CombinacaoVeicular = Own<platform::db::Query>("Q_CombinacaoVeicular", "Data_Base");
    platform::db::DataSource& DS_CombinacaoVeicular =
        Own<platform::db::DataSource>("DS_CombinacaoVeicular", &Q_CombinacaoVeicular);

    // These pointers have no value until the constructor body assigns them.
    platform::ui::DBEdit* DBEditFornecedorCnpj;
    platform::ui::DBEdit* DBEditNumComprovante;
    platform::ui::DBEdit* DBEditResponsavelCnpj;
    platform::ui::DBEdit* DBEditValor;
    platform::ui::DBLookupComboBox* cbTipo;
    platform::ui::DBLookupComboBox* cbCombinacaoVeicular;

    void FormShow(platform::ui::Component* Sender) override;
};
