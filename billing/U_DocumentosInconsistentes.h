#pragma once

#include "core/C_Consult_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <string>
#include <vector>

class TF_Faturamento;

// "Documentos Inconsistentes": the invoices of a count panel of the billing date, and the step
// that shows their manifests in the console.
class TF_DocumentosInconsistentes : public TF_Consult_Form5 {
public:
    TF_DocumentosInconsistentes(platform::ui::Component* AOwner, TF_Faturamento& Console,
                                std::string AName = "F_DocumentosInconsistentes");

    platform::db::Query& Q_Documentos = Own<platform::db::Query>("Q_Documentos", "Data_Base");
    platform::db::DataSource& DS_Documentos = Own<platform::db::DataSource>("DS_Documentos", &Q_Documentos);
    platform::ui::SpeedButton* b_exibir_notas;
    platform::ui::DBGrid* DBGrid1;

    void b_exibir_notasClick(platform::ui::Component* Sender);

private:
    TF_Faturamento& console_;
};

namespace U_DocumentosInconsistentes {
// The criteria blocks a panel code switches on, each with the prefix "CRITERIO-".
std::vector<std::string> BlocosPainel(const std::string& Codigo);
// The panel detail: the dialog over the panel's documents, or "Sem dados para exibir!".
void ExibeNotasPainel(TF_Faturamento& Console, const std::string& Codigo);
}
