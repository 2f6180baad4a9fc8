#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's Solvara plant's 88-line return form over as many forms as the return needs.
namespace U_Impressao_Nota_Devolucao_Mircosta_Solvara {

void ImprimeNotaDevolucaoMircostaSolvara(U_ImpressaoNotaDevolucao::Componente* Dono,
                                         U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
