#pragma once

// The Mircosta firm's continuous forms of 88 lines (its own, the Solvara and the Oestrana
// plants'): no item limit, the item area runs over pages carrying its total.
namespace U_NotaSaidaMircostaContinuo {

inline constexpr const char* kATransportar = "A TRANSPORTAR....           ";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE....           ";

void ImprimeNotaSaidaMircostaContinuo(void* VariavelFormulario);
void ImprimeNotaSaidaMircostaSolvara(void* VariavelFormulario);
void ImprimeNotaSaidaMircostaOestrana(void* VariavelFormulario);

}
