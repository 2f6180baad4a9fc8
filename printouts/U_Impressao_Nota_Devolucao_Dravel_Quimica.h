#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The return form of Dravel's chemical plant (company 6): Dravel's layout with the items' IPI
// columns, the group's observation dropped under the decree's regime.
namespace U_Impressao_Nota_Devolucao_Dravel_Quimica {

inline constexpr int kEmpresaQuimica = 6;

void ImprimeNotaDevolucaoDravelQuimica(U_ImpressaoNotaDevolucao::Componente* Dono,
                                       U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
