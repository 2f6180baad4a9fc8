#pragma once

#include "printouts/U_NotaSaidaBlocos.h"

#include <string>

// The Velmonte pre-printed outgoing invoice: titles across the top of the body, and a body
// budget of 13 lines a note.
namespace U_NotaSaidaVelmonte {

inline constexpr int kOrcamentoLinhas = 13;
inline constexpr const char* kItensDemais = U_NotaSaidaBlocos::kItensDemais;
inline constexpr const char* kFreteCIF = U_NotaSaidaBlocos::kFreteCIF;

void ImprimeNotaSaidaVelmonte(void* VariavelFormulario);

}
