#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's Calvani plant's 96-line return form.
namespace U_Impressao_Nota_Devolucao_Mircosta_Calvani {

inline constexpr int kEmpresaCalvani = 5;

void ImprimeNotaDevolucaoMircostaCalvani(U_ImpressaoNotaDevolucao::Componente* Dono,
                                         U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
