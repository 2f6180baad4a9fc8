#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Pralinde loose-invoice form: printed after the caller's print dialog, the body observation
// among the items, a long note carried over further forms.
namespace U_NotaAvulsaPralinde {

inline constexpr const char* kEtiqueta = "/*PRG#7593*/";

void ImprimeNotaAvulsaPralinde(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
