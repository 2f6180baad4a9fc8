#pragma once

// The Fenwa and Ulmira single-sheet forms of 100 lines by 165 columns: four title slots, at
// most 20 lines of items, the SUFRAMA text or the guideline prices below the volumes; Fenwa's
// carrier block and ICMS summary, Ulmira's driver block and ICMS substitution values.
namespace U_NotaSaidaFenwa {

void ImprimeNotaSaidaFenwa(void* VariavelFormulario);
void ImprimeNotaSaidaUlmira(void* VariavelFormulario);

}
