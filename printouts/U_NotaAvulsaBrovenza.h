#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Brovenza firm's 68-line loose-invoice forms, first and new: the address of a rural
// property named for the run, each note numbered and marked before it prints, a long items area
// carried over further pages.
namespace U_NotaAvulsaBrovenza {

inline constexpr int kLinhasPagina = 14;
inline constexpr const char* kSemPrimeiroNumero =
    "Os formulários são controlados: informe o número do primeiro formulário.";

void ImprimeNotaAvulsaBrovenza(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);
void ImprimeNotaAvulsaBrovenzaNovo(U_ImpressaoNotaAvulsa::Componente* Dono,
                                   U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
