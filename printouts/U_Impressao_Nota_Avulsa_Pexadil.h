#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Pexadil loose-invoice form of 66 lines: the notes of companies 3 and 7 go to the Olvena and
// Vastrop forms; numbered only when the forms are not controlled; a packaging declaration for
// batch-controlled products.
namespace U_Impressao_Nota_Avulsa_Pexadil {

inline constexpr int kEmpresaOlvena = 3;
inline constexpr int kEmpresaVastrop = 7;

// The declaration as printed: pieces of 60 characters, each followed by CR LF.
std::string DeclaracaoEmbalagem();

void ImprimeNotaAvulsaPexadil(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
