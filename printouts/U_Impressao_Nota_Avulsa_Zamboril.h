#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

#include <string>

// The Zamboril loose-invoice form of 66 lines by 140 columns: service items with the ICMS-group
// observations after them, two titles a line, no set-up dialog.
namespace U_Impressao_Nota_Avulsa_Zamboril {

// The ICMS rate as printed: "0%" masks a rate, a null one prints the "%" alone.
std::string TextoAliquota(const platform::db::Field& Aliquota);

void ImprimeNotaAvulsaZamboril(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
