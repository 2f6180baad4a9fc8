#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_DigitacaoPedidoDetalheProduto;

// "Detalhes Critério Expedição": one shipping criterion of an order item, a range of dates or a
// lot with its quantity, over the item form's criteria.
class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao : public TF_DetailGrid5 {
public:
    explicit TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
        TF_DigitacaoPedidoDetalheProduto& Item, std::string AName = "F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");

    platform::ui::Panel* pnlData;
    platform::ui::DBEdit* edtDataInicial;
    platform::ui::DBEdit* edtDataFinal;
    platform::ui::Panel* pnlNumeroLote;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit4;

    void FormShow(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;

private:
    TF_DigitacaoPedidoDetalheProduto& item_;
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>
    F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
