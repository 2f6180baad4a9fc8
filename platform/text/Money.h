#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::text {

// Money arithmetic on the decimal value an amount stands for, never on its binary approximation: a double is
// read as its decimal to 15 significant digits (2.675 is 2.675, not 2.67499999...; 1.9 * 21.45 is 40.755), then
// rounded on integers.

enum class Tie {
    AwayFromZero,  // the database's ROUND: 40.755 -> 40.76
    ToEven,        // the processor's rounding of the decimal value: 336.105 -> 336.10
};

// The value rounded to `decimals` places, as an integer count of 10^-decimals; ConvertError when out of range.
std::int64_t ScaledDecimal(double value, int decimals, Tie tie = Tie::AwayFromZero);

// The value rounded to `decimals` places (negative rounds to tens, hundreds...), as the nearest double.
double RoundDecimal(double value, int decimals, Tie tie = Tie::AwayFromZero);

// An amount in whole cents, ties away from zero.
std::int64_t ToCents(double amount);
double FromCents(std::int64_t cents);
double Cents(double amount);

// The percent of an amount, amount * percent / 100, as the nearest double of the exact decimal result (not rounded
// to the cent): 1.9 % of 21.45 is 0.40755.
double PercentOf(double amount, double percent);

// Amounts compared as the cents they round to.
std::strong_ordering CompareCents(double a, double b);
bool SameCents(double a, double b);

// The total in `count` instalments: each the total / count cut down to the cent, the last one the rest.
std::vector<double> SplitInstalments(double total, int count);

// Which share takes the cents the rounding leaves.
enum class Rest {
    ToLargest,  // the largest weight, the first of equals
    ToLast,
};

// The total shared in proportion to the (non-negative) weights: each share rounded to the cent and one share takes
// the rest, so the shares add up to the total. A share never has the opposite sign of the total: when rounding up
// would leave the one taking the rest short (a few cents over many items), the shares are cut down instead.
std::vector<double> Apportion(double total, std::span<const double> weights, Rest rest = Rest::ToLargest);

}
