#pragma once

#include "core/C_Form5.h"
#include "platform/db/Dataset.h"
#include "platform/ui/StdCtrls.h"

// "Parâmetros de Impressão do Certificado / Guia": the note whose sanitary certificate and
// transit guide are printed, read from the current row of the notes it is handed.
class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Single_Form5 {
public:
    TF_Rel_Nota_Avulsa_Certificado_Inspecao(platform::ui::Component* AOwner, platform::db::Dataset& Nota);

    platform::ui::Label* lblNota;
    platform::ui::Label* lblDestinatario;
    platform::ui::Label* lblChave;
};
