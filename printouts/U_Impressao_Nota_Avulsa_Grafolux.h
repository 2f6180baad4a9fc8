#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

#include <string>

// The Grafolux loose-invoice form of 88 lines: products from line 26 and services from line 42,
// each area with its own total carried over further pages, six instalments and the tax texts.
namespace U_Impressao_Nota_Avulsa_Grafolux {

inline constexpr int kProdutosPagina = 12;
inline constexpr const char* kSemProgresso = U_ImpressaoNotaAvulsa::kSemProgresso;

// The text padded with blanks to the width: before it for side "D", after it otherwise.
std::string AlinhaTexto(const std::string& Texto, int Largura, const std::string& Lado);

void ImprimeNotaAvulsaGrafolux(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
