#pragma once

#include "printouts/KitImpressao.h"

#include <string>

// The Brovenza pre-printed outgoing invoice and its new form: 80 compressed columns, items
// paged 20 to a page with a carried product total, the note numbered before its page.
namespace U_NotaSaidaBrovenza {

inline constexpr int kLinhasPagina = 20;
inline constexpr const char* kATransportar = KitImpressao::kATransportar;
inline constexpr const char* kDeTransporte = KitImpressao::kDeTransporte;
inline constexpr const char* kPostoFiscal = "CODIGO DO POSTO FISCAL: ";

// The form number as printed: the number without leading zeros, its last six characters
// when longer.
std::string TextoNumero(double Numero);

void ImprimeNotaSaidaBrovenza(void* VariavelFormulario);
void ImprimeNotaSaidaBrovenzaNovo(void* VariavelFormulario);

}
