#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Quessa loose-invoice form: its own print dialog and the preview, the component's page, the
// exit mark and the IPI columns by the company's parameters, and the transport-service ICMS block.
namespace U_Impressao_Nota_Avulsa_Quessa {

inline constexpr const char* kCanhoto = "FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO.";

void ImprimeNotaAvulsaQuessa(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
