#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Mircosta group's Solvara and Oestrana return forms: 88 lines with no item limit, a long
// return going on over further forms with its amount carried. A current return of the Pirenda or
// Calvani plant is printed on that plant's form instead.
namespace U_NotaDevolucaoMircostaPaginada {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kATransportar = "A TRANSPORTAR....           ";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE....           ";

void ImprimeNotaDevolucaoMircostaSolvara(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoMircostaOestrana(Componente* Dono, TRDprint* Impressora);

}
