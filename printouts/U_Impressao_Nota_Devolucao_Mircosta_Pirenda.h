#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's Pirenda plant's 96-line return form, its product rows repeated at the foot.
namespace U_Impressao_Nota_Devolucao_Mircosta_Pirenda {

inline constexpr int kEmpresaPirenda = 4;

void ImprimeNotaDevolucaoMircostaPirenda(U_ImpressaoNotaDevolucao::Componente* Dono,
                                         U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
