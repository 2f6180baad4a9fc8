/*
 * Declares the small form that edits an instalment's due date and value in a dataset owned by its
 * caller.
 */
#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"

// "Detalhes Informações do Pagamento a Prazo": one instalment of a freight payment.
class TF_Faturamento_Detalhe_RomaneioInfoPagPrazo : public TF_DetailGrid5 {
public:
    // Parcelas must lead to a dataset with the fields DATA_VENCIMENTO and VALOR_PARCELA, which the
    // two edits bind to.
    TF_Faturamento_Detalhe_RomaneioInfoPagPrazo(platform::ui::Component* AOwner, platform::db::DataSource* Parcelas,
                                                std::string AName = "F_Faturamento_Detalhe_RomaneioInfoPagPrazo");
    ~TF_Faturamento_Detalhe_RomaneioInfoPagPrazo() override;

    platform::ui::DBEdit* DBEditVencimento;
    platform::ui::DBEdit* DBEditValorParcela;

    void FormShow(platform::ui::Component* Sender) override;
};
