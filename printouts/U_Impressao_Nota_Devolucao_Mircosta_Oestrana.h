#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's Oestrana plant's 88-line return form over as many forms as the return needs.
namespace U_Impressao_Nota_Devolucao_Mircosta_Oestrana {

void ImprimeNotaDevolucaoMircostaOestrana(U_ImpressaoNotaDevolucao::Componente* Dono,
                                         U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
