#pragma once

#include <string>

// The Brovenza pre-printed outgoing invoice and its new form: 80 compressed columns, items
// paged 20 to a page with a carried product total, the note numbered before its page.
namespace U_NotaSaidaBrovenza {

inline constexpr int kLinhasPagina = 20;
inline constexpr const char* kATransportar = "A TRANSPORTAR....    ";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE .....  ";
inline constexpr const char* kPostoFiscal = "CODIGO DO POSTO FISCAL: ";

// The form number as printed: the number without leading zeros, its last six characters
// when longer.
std::string TextoNumero(double Numero);

void ImprimeNotaSaidaBrovenza(void* VariavelFormulario);
void ImprimeNotaSaidaBrovenzaNovo(void* VariavelFormulario);

}
