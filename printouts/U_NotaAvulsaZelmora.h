#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Zelmora loose-invoice form: products and services in their own areas, the income tax
// withheld on the services, a long note over further pages; the form of company 3's notes that
// other layouts hand over.
namespace U_NotaAvulsaZelmora {

inline constexpr int kEmpresaZelmora = 3;
inline constexpr int kProdutosPagina = 10;
inline constexpr int kServicosBloco = 5;
inline constexpr int kLimiteTextos = 20;
// The note number at the foot of a page the note goes on from.
inline constexpr int kLinhaRodape = 90;
inline constexpr const char* kSemProgresso = U_ImpressaoNotaAvulsa::kSemProgresso;

void ImprimeNotaAvulsaZelmora(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
