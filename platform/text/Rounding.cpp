#include "platform/text/Rounding.h"

#include <algorithm>
#include <cmath>

namespace platform::text {

namespace {

// Decimal ties such as 2.675 are stored a hair below the tie; a relative nudge
// treats values within rounding noise of a tie as the tie.
constexpr double kTieTolerance = 1e-9;

double ScaleFor(int digits)
{
    return std::pow(10.0, -digits);
}

bool IsTie(double scaled)
{
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    return std::fabs(fraction - 0.5) <= kTieTolerance * std::max(1.0, std::fabs(scaled));
}

double RoundScaledBankers(double scaled)
{
    if (IsTie(scaled)) {
        const double toward = std::trunc(scaled);
        const double away = toward + (scaled < 0 ? -1.0 : 1.0);
        return std::fmod(toward, 2.0) == 0.0 ? toward : away;
    }
    return std::nearbyint(scaled);
}

double RoundScaledAway(double scaled)
{
    if (IsTie(scaled))
        return std::trunc(scaled) + (scaled < 0 ? -1.0 : 1.0);
    return std::round(scaled);
}

}

std::int64_t RoundBankers(double value)
{
    return static_cast<std::int64_t>(RoundScaledBankers(value));
}

std::int64_t RoundHalfAwayFromZero(double value)
{
    return static_cast<std::int64_t>(RoundScaledAway(value));
}

double RoundTo(double value, int digits)
{
    const double scale = ScaleFor(digits);
    return RoundScaledBankers(value * scale) / scale;
}

double SimpleRoundTo(double value, int digits)
{
    const double scale = ScaleFor(digits);
    return RoundScaledAway(value * scale) / scale;
}

}
