#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Tolvimar and Fenwa loose-invoice forms: one page a note, at most 20 body lines; a run of
// company 3 goes to the Zelmora form.
namespace U_NotaAvulsaTolvimar {

inline constexpr int kLimiteCorpo = 20;

void ImprimeNotaAvulsaTolvimar(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);
void ImprimeNotaAvulsaFenwa(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
