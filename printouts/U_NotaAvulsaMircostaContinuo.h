#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Mircosta group's continuous loose-invoice forms: its own and its Solvara and Oestrana
// plants'. A run of companies 4 and 5 goes to the plants' single-sheet forms.
namespace U_NotaAvulsaMircostaContinuo {

using U_ImpressaoNotaAvulsa::Componente;
using U_ImpressaoNotaAvulsa::TRDprint;

void ImprimeNotaAvulsaMircostaContinuo(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaAvulsaMircostaSolvara(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaAvulsaMircostaOestrana(Componente* Dono, TRDprint* Impressora);

}
