#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Ulmira loose-invoice form of 100 lines: one form a note with at most 20 body lines, four
// titles in four columns; company 3's notes go to the Zelmora form.
namespace U_Impressao_Nota_Avulsa_Ulmira {

inline constexpr int kLimiteCorpo = 20;

void ImprimeNotaAvulsaUlmira(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
