#pragma once

#include <string>

namespace platform::text {

// An amount of money in Portuguese words, reais and centavos ("cento e um reais e dez centavos");
// amounts from 0 up to 999.999.999.999,99, rounded to cents; a negative amount is refused.
std::string ValorPorExtenso(double Valor);

}
