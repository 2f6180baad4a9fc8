#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Quessa's return form: Lorvanti Norte's layout on a 72-line page, with the ICMS-ST columns.
namespace U_Impressao_Nota_Devolucao_Quessa {

void ImprimeNotaDevolucaoQuessa(U_ImpressaoNotaDevolucao::Componente* Dono, U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
