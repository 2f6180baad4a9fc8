/*
 * Refuses NaN, infinities and scaled magnitudes from 2^63 up before rounding, so that the rounded
 * amount fits the int64 a Currency keeps.
 */
#include "platform/text/Currency.h"

#include "platform/text/ConvertError.h"
#include "platform/text/Rounding.h"

#include <cmath>

namespace platform::text {

Currency Currency::FromDouble(double value)
{
    const double scaled = value * kScale;
    // The largest magnitude a scaled int64 holds: 922337203685477.5807.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18)
        throw ConvertError("Valor fora do limite para um valor monetário");
    return Currency(RoundBankers(scaled));
}

}
