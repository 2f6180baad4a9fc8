#pragma once

#include <string>

// The narrow forms always shown in the preview under the note's own number: Brisamar's of 72
// lines (11 item rows a page, printer port by billing type) and Ostrabel's of 96 lines (20 a
// page). A page that is full carries its total to the next one, which repeats the header.
namespace U_NotaSaidaContinuacao {

inline constexpr const char* kATransportar = "A TRANSPORTAR";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE";
inline constexpr const char* kPortariaCAT = "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32";
inline constexpr const char* kIcmsDescontado = "Valor do ICMS descontado R$ ";
inline constexpr const char* kBaseReduzida = "Base C.Reduz.";

// The billing type whose printer port a Brisamar note takes: 4 for kind "NS" of category 99,
// 5 for "NA" of 150, else 3.
int TipoFaturamentoBrisamar(const std::string& Especie, const std::string& Categoria);

void ImprimeNotaSaidaBrisamar(void* VariavelFormulario);
void ImprimeNotaSaidaOstrabel(void* VariavelFormulario);

}
