#pragma once

#include "core/C_Form.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

// The cheque request of payable titles: the titles under key 0 of the key list, with their
// interest to date and discount.
class TF_Relatorio_Solicitacao_Cheque : public TF_Single_Form {
public:
    explicit TF_Relatorio_Solicitacao_Cheque(platform::ui::Component* AOwner);

    platform::db::Query& Q_Relatorio = Own<platform::db::Query>("Q_Relatorio", "Data_Base");
    platform::report::DatasetPipeline ppDBRelatorio{Q_Relatorio};
    platform::report::Report ppRelatorio;
};

namespace U_Relatorio_Solicitacao_Cheque {

// Prints the request for the titles under key 0; then, and only then, marks them as requested.
void ImprimeSolicitacao(platform::ui::Component* Owner);

}
