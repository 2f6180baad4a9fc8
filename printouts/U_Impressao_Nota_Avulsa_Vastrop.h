#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Vastrop loose-invoice form of company 7: always numbered, the number printed nowhere, the
// tax line of the note's type-11 tax row; reached through the Pexadil form.
namespace U_Impressao_Nota_Avulsa_Vastrop {

void ImprimeNotaAvulsaVastrop(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
