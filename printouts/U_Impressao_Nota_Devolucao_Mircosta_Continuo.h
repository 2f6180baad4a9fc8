#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's continuous-form dispatcher: the Pirenda plant's form for its company, the
// Calvani plant's for any other.
namespace U_Impressao_Nota_Devolucao_Mircosta_Continuo {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

// The company of the caller's current return; a failed lookup shows the warning and counts as 0.
int EmpresaAtualComAdvertencia(Componente* Dono);

void ImprimeNotaDevolucaoMircostaContinuo(Componente* Dono, TRDprint* Impressora);

}
