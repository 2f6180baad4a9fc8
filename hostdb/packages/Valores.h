#pragma once

#include "platform/text/Rounding.h"
#include "platform/text/Variant.h"

namespace hostdb::packages {

// A stored number, Null read as 0.
inline double Numero(const platform::text::Variant& v)
{
    return v.IsNull() ? 0 : v.AsFloat();
}

// A value rounded to cents, a half away from zero.
inline double Centavos(double v)
{
    return platform::text::SimpleRoundTo(v, -2);
}

}
