#pragma once

#include <string>

namespace platform::text {

// An amount of money in Portuguese words, upper case: "MIL DUZENTOS E TRINTA E QUATRO
// REAIS E CINQUENTA CENTAVOS". The amount is rounded to cents; zero gives "ZERO REAIS" and a
// negative amount is spelt as its absolute value.
std::string ValorPorExtenso(double Valor);

}  // namespace platform::text
