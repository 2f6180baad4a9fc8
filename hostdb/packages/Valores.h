#pragma once

#include "platform/text/Money.h"
#include "platform/text/Variant.h"

#include <vector>

namespace hostdb::packages {

// A stored number, Null read as 0.
inline double Numero(const platform::text::Variant& v)
{
    return v.IsNull() ? 0 : v.AsFloat();
}

// The decimal value rounded to cents, a half away from zero (the database's ROUND).
inline double Centavos(double v)
{
    return platform::text::Cents(v);
}

// A column of rows as apportionment weights, Null read as 0.
inline std::vector<double> Pesos(const std::vector<std::vector<platform::text::Variant>>& linhas, std::size_t coluna)
{
    std::vector<double> pesos;
    for (const auto& linha : linhas)
        pesos.push_back(Numero(linha[coluna]));
    return pesos;
}

}
