#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Fenwa's 86-line return form: Tolvimar's layout at Fenwa's positions.
namespace U_ImpressaoNotaDevolucaoFenwa {

void ImprimeNotaDevolucaoFenwa(U_ImpressaoNotaDevolucao::Componente* Dono, U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
