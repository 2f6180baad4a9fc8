#pragma once

#include <cstdint>

namespace platform::text {

// Round to the nearest integer, ties to even (the platform's Round).
std::int64_t RoundBankers(double value);

// Round to the nearest integer, ties away from zero (currency amounts).
std::int64_t RoundHalfAwayFromZero(double value);

// Round to 10^digits, ties to even (RoundTo; digits -2 means two decimals).
double RoundTo(double value, int digits);

// Round to 10^digits, ties away from zero (SimpleRoundTo; digits -2 means two decimals).
double SimpleRoundTo(double value, int digits);

}
