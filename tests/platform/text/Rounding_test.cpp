/*
 * Compares two rules for ties, to even and away from zero, first on whole numbers and then at a
 * power of ten. Doubles that stand for a decimal tie must be treated as ties, while large amounts
 * that merely look close to one must not.
 */
#include "platform/text/Rounding.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(Rounding, TiesGoToEvenOrAwayFromZeroByRule)
{
    struct Case { double value; std::int64_t bankers; std::int64_t away; };
    // 2.5 separates the rules (2 and 3), 3.5 does not (4 and 4), and away from zero takes -2.5
    // down to -3.
    const Case cases[] = {
        {2.5, 2, 3}, {3.5, 4, 4}, {-2.5, -2, -3}, {-3.5, -4, -4},
        {0.5, 0, 1}, {1.4999, 1, 1}, {2.6, 3, 3}, {-0.4, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundBankers(c.value), c.bankers) << c.value;
        EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.away) << c.value;
    }
}

TEST(Rounding, DecimalPlacesTreatStoredTiesAsTies)
{
    struct Case { double value; int digits; double roundTo; double simple; };
    // The digits are a power of ten, the opposite sign to the decimals of RoundDecimal: -2 means
    // hundredths and 1 means tens. 1.005 is stored a little below the tie, yet it gives 1.0 to
    // even and 1.01 away from zero.
    const Case cases[] = {
        {2.675, -2, 2.68, 2.68}, {2.665, -2, 2.66, 2.67}, {1.005, -2, 1.0, 1.01},
        {-1.125, -2, -1.12, -1.13}, {1234.5, 1, 1230.0, 1230.0}, {10.0 / 3.0, -2, 3.33, 3.33},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundTo(c.value, c.digits), c.roundTo) << c.value;
        EXPECT_DOUBLE_EQ(SimpleRoundTo(c.value, c.digits), c.simple) << c.value;
    }
}

// Amounts far from a tie keep their value however large they are.
TEST(Rounding, LargeValuesAreNoTies)
{
    struct Case { double value; int digits; double expected; };
    // In hundredths 6000000.11 is already 600000011, so a slack for ties that grows with the value
    // could swallow the distance to the next half. 6000000.125 is exact in binary and a real tie:
    // 6000000.13 here, 6000000.12 with RoundTo.
    const Case cases[] = {
        {6000000.11, -2, 6000000.11}, {5000000.0, -2, 5000000.0}, {60000.0, -4, 60000.0},
        {123456789.01, -2, 123456789.01}, {6000000.125, -2, 6000000.13},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SimpleRoundTo(c.value, c.digits), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(RoundTo(6000000.11, -2), 6000000.11);
    EXPECT_DOUBLE_EQ(RoundTo(6000000.125, -2), 6000000.12);
    EXPECT_EQ(RoundHalfAwayFromZero(700000000.2), 700000000);
    EXPECT_EQ(RoundBankers(700000000.7), 700000001);
}
