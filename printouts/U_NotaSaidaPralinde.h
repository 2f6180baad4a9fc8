#pragma once

#include "printouts/KitImpressao.h"

#include <string>

// The Pralinde pre-printed outgoing invoice: a long note runs over pages of 17 and then 16
// body lines, carrying its total from page to page.
namespace U_NotaSaidaPralinde {

inline constexpr int kLinhasPagina = 17;
using KitImpressao::kPortariaCAT;
inline constexpr const char* kATransportar = KitImpressao::kATransportar;
inline constexpr const char* kDeTransporte = KitImpressao::kDeTransporte;

// The carrier's tax number: "." and numbers without a digit as stored, else masked by kind.
std::string CnpjTransportadora(const std::string& Numero, const std::string& TipoPessoa);

void ImprimeNotaSaidaPralinde(void* VariavelFormulario);

}
