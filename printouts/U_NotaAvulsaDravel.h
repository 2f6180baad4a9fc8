#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Dravel group's loose-invoice forms: Dravel's own, the one of its company 6 (to which a run
// of company 6 goes) and the Dravelkt plant's; printed after the caller's print dialog, a long note
// carried over further forms.
namespace U_NotaAvulsaDravel {

inline constexpr int kEmpresa6 = 6;

void ImprimeNotaAvulsaDravel(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);
void ImprimeNotaAvulsaDravelEmpresa6(U_ImpressaoNotaAvulsa::Componente* Dono,
                                     U_ImpressaoNotaAvulsa::TRDprint* Impressora);
void ImprimeNotaAvulsaDravelkt(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
