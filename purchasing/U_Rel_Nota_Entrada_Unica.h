#pragma once

#include "core/C_Print_Form.h"
#include "platform/db/Dataset.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// "Nota de Entrada": the destination company of one purchase invoice's report, previewed or printed.
class TF_Rel_Nota_Entrada_Unica : public TF_Print_Form {
public:
    // Nota: the invoice record the report prints.
    TF_Rel_Nota_Entrada_Unica(platform::ui::Component* AOwner, platform::db::Dataset& Nota);

    platform::ui::Edit* edNota;
    platform::ui::Edit* edEmpresaOrigem;
    platform::ui::Edit* edNomeEmpresaOrigem;
    platform::ui::Edit* edEmpresaDestino;
    platform::ui::SpeedButton* b_EmpresaDestino;
    platform::ui::Label* lblNomeEmpresaDestino;

    // The company of the typed code; false when the code is no number or no company.
    bool BuscaEmpresa();
    void B_ImprimeClick(platform::ui::Component* Sender);

private:
    void FormShowNota(platform::ui::Component* Sender);
    void b_EmpresaDestinoClick();
    bool empresaValida_ = false;
    platform::db::Dataset& nota_;
};

namespace U_Rel_Nota_Entrada_Unica {
inline constexpr const char* kEmpresaDestino = "A empresa destino deve ser informada!";
}
