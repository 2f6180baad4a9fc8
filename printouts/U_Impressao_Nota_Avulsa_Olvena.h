#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Olvena loose-invoice form of company 3: products in the item grid, services in an area
// below it with the ISS boxes, and the withheld taxes; reached through the Pexadil form.
namespace U_Impressao_Nota_Avulsa_Olvena {

inline constexpr const char* kRetencao = "RETENCAO CONFORME LEI 10833/2003";

void ImprimeNotaAvulsaOlvena(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
