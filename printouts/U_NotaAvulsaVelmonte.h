#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Velmonte customer's loose-invoice form: the titles as one running text, the descriptions
// whole, at most 13 body lines.
namespace U_NotaAvulsaVelmonte {

inline constexpr int kLimiteCorpo = 13;

void ImprimeNotaAvulsaVelmonte(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
