#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Ostrabel's return form: Brisamar's design with fewer elements, shown in the preview and asking
// no print dialog.
namespace U_Impressao_Nota_Devolucao_Ostrabel {

void ImprimeNotaDevolucaoOstrabel(U_ImpressaoNotaDevolucao::Componente* Dono, U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
