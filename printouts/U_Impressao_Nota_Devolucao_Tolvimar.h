#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Tolvimar's and Fenwa's 86-line return forms: one layout, each element where the form has it.
namespace U_Impressao_Nota_Devolucao_Tolvimar {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

void ImprimeNotaDevolucaoTolvimar(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoFenwa(Componente* Dono, TRDprint* Impressora);

}
