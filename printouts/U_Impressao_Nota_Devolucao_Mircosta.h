#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's single-sheet return forms: its Pirenda and Calvani plants' 96-line forms,
// its own 86-line form and the continuous-form dispatcher, the plant chosen by the company of
// the caller's current return.
namespace U_Impressao_Nota_Devolucao_Mircosta {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr int kEmpresaPirenda = 4;
inline constexpr int kEmpresaCalvani = 5;

// The company of the caller's current return; a failed lookup shows the warning and counts as 0.
int EmpresaAtualComAdvertencia(Componente* Dono);

void ImprimeNotaDevolucaoMircostaPirenda(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoMircostaCalvani(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoMircosta(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoMircostaContinuo(Componente* Dono, TRDprint* Impressora);

}
