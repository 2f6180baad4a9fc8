#pragma once

#include <string>

// The Velmonte pre-printed outgoing invoice: titles across the top of the body, and a body
// budget of 13 lines a note.
namespace U_NotaSaidaVelmonte {

inline constexpr int kOrcamentoLinhas = 13;
inline constexpr const char* kItensDemais = "A nota possui mais itens que o permitido!";
inline constexpr const char* kFreteCIF =
    "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ ";

// A title's number as the note's update will write it: the form number and the tail of the
// old number from its "-" (none without one).
std::string NumeroTituloImpresso(double NumeroNota, const std::string& NumeroTitulo);

void ImprimeNotaSaidaVelmonte(void* VariavelFormulario);

}
