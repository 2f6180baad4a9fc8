#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Ostrelo firm's Querendal plant: a continuous loose-invoice form with a larger item area,
// the producer line on every note and no ICMS summary or classification list.
namespace U_NotaAvulsaOstreloQuerendal {

void ImprimeNotaAvulsaOstreloQuerendal(U_ImpressaoNotaAvulsa::Componente* Dono,
                                       U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
