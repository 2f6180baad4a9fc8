#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's own 86-line return form; a current return of the Pirenda or Calvani plant
// is printed on that plant's form instead.
namespace U_Impressao_Nota_Devolucao_Mircosta {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

// A company of the Pirenda or Calvani plant prints on that plant's form and ends the call with the
// silent abort; any other company returns.
void ImprimeNaPlanta(int Empresa, Componente* Dono, TRDprint* Impressora);

void ImprimeNotaDevolucaoMircosta(Componente* Dono, TRDprint* Impressora);

}
