#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The combined goods-and-services loose forms of Brisamar (72 lines) and Ostrabel (96 lines):
// the products in a goods area of ten lines, the services with their withheld income tax in an
// area of five, a long note over further forms with both areas' amounts carried.
namespace U_NotaAvulsaBrisamar {

inline constexpr int kProdutosFormulario = 10;
inline constexpr int kServicosPassada = 5;
inline constexpr const char* kSemProgresso = U_ImpressaoNotaAvulsa::kSemProgresso;

void ImprimeNotaAvulsaBrisamar(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);
void ImprimeNotaAvulsaOstrabel(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
