#pragma once

#include <cstdint>
#include <string>

namespace platform::text {

// An amount of money in Portuguese words, reais and centavos ("cento e um reais e dez centavos");
// amounts from 0 up to 999.999.999.999,99, rounded to cents; a negative amount is refused.
std::string ValorPorExtenso(double Valor);
// A whole number in Portuguese words without currency ("dois mil e vinte e seis"); "zero" for 0,
// a negative number is refused.
std::string NumeroPorExtenso(std::int64_t Numero);

}
