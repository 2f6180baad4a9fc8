#pragma once

#include "printouts/KitImpressao.h"

#include <string>
#include <vector>

// The narrow forms always shown in the preview under the note's own number: Brisamar's of 72
// lines (11 item rows a page) and Ostrabel's of 96 lines (20 a page). A page that is full
// carries its total to the next one, which repeats the header.
namespace U_NotaSaidaContinuacao {

inline constexpr const char* kATransportar = "A TRANSPORTAR";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE";
using KitImpressao::kPortariaCAT;
inline constexpr const char* kIcmsDescontado = "Valor do ICMS descontado R$ ";
inline constexpr const char* kBaseReduzida = "Base C.Reduz.";

// The boxes of the totals, carrier and volumes of every form but a note's last, filled with
// asterisks; the loose forms of the same customers share them.
struct Asterisco {
    int linha, coluna;
    std::string texto;
};
const std::vector<Asterisco>& AsteriscosBrisamar();
const std::vector<Asterisco>& AsteriscosOstrabel();

void ImprimeNotaSaidaBrisamar(void* VariavelFormulario);
void ImprimeNotaSaidaOstrabel(void* VariavelFormulario);

}
