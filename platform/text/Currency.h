#pragma once

#include <compare>
#include <cstdint>

namespace platform::text {

// A money amount with four fixed decimals, kept as an integer scaled by 10000.
class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromScaled(std::int64_t scaled) { return Currency(scaled); }
    // Rounds to the fourth decimal, ties to even; ConvertError when out of range.
    static Currency FromDouble(double value);

    constexpr std::int64_t Scaled() const { return scaled_; }
    constexpr double ToDouble() const { return static_cast<double>(scaled_) / kScale; }

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr Currency operator+(Currency a, Currency b) { return Currency(a.scaled_ + b.scaled_); }
    friend constexpr Currency operator-(Currency a, Currency b) { return Currency(a.scaled_ - b.scaled_); }
    constexpr Currency operator-() const { return Currency(-scaled_); }

private:
    constexpr explicit Currency(std::int64_t scaled) : scaled_(scaled) {}
    std::int64_t scaled_ = 0;
};

}
