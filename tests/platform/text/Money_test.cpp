/*
 * Tables of worked amounts pin down the money arithmetic: rounding at a decimal place, splitting a
 * total into instalments or weighted shares, taking a percentage and comparing at the cent. Many
 * inputs are doubles that sit a hair off the decimal they are written as, and the expected results
 * are those of the decimal. Results are compared with EXPECT_EQ and no tolerance, so a function
 * must return the very double its literal gives. Splits are checked twice: part by part, and as a
 * sum of whole cents against the total.
 */
#include "platform/text/Money.h"

#include "platform/text/ConvertError.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

using namespace platform::text;

namespace {

// Adds in whole cents, since adding the doubles themselves would bring in the binary error the
// tests want to rule out.
std::int64_t SumCents(const std::vector<double>& parts)
{
    // The start value sets the type of the running sum: a plain 0 would make it an int and narrow
    // each 64-bit step.
    return std::accumulate(parts.begin(), parts.end(), std::int64_t{0},
                           [](std::int64_t s, double p) { return s + ToCents(p); });
}

}

TEST(Money, RoundsTheDecimalValueNotItsBinaryNeighbour)
{
    // `oracle` is ROUND(x, d) in the host's SQL; `even` the processor's rounding of the decimal value.
    struct Case { double value; int decimals; double oracle; double even; };
    // 2.675 is stored just below the tie yet counts as one: both rules give 2.68, as 7 is odd.
    // 336.105 tells the rules apart, with 336.11 away from zero and 336.10 to even. A negative
    // count of decimals rounds left of the point, so 1235 at -1 is a tie between 1230 and 1240.
    const Case cases[] = {
        {336.105, 2, 336.11, 336.10}, {2.675, 2, 2.68, 2.68},   {40.755, 2, 40.76, 40.76},
        {1.9 * 21.45, 2, 40.76, 40.76}, {0.125, 2, 0.13, 0.12}, {1.005, 2, 1.01, 1.0},
        {-2.675, 2, -2.68, -2.68},    {-0.125, 2, -0.13, -0.12}, {2.5, 0, 3, 2},
        {3.5, 0, 4, 4},               {0.1 + 0.2, 2, 0.3, 0.3},  {1234.5, -1, 1230, 1230},
        {1235, -1, 1240, 1240},       {0.004999, 2, 0, 0},       {1e-7, 2, 0, 0},
        {123456789.125, 2, 123456789.13, 123456789.12},          {10.0 / 3.0, 4, 3.3333, 3.3333},
    };
    for (const auto& c : cases) {
        // Without a third argument a tie goes away from zero; rounding to even has to be asked
        // for.
        EXPECT_EQ(RoundDecimal(c.value, c.decimals), c.oracle) << c.value << " to " << c.decimals;
        EXPECT_EQ(RoundDecimal(c.value, c.decimals, Tie::ToEven), c.even) << c.value << " to " << c.decimals;
    }
}

TEST(Money, InstalmentsAddUpToTheTotalWithTheRestInTheLast)
{
    // FLOOR(total / n * 100) / 100 for each instalment but the last, which takes the rest.
    struct Case { double total; int count; std::vector<double> parts; };
    // 10000.22 in 3 is 3333.4066... each, cut to 3333.40; two of these leave 3333.42 for the last.
    // For 1.14 in 2, 0.57 * 100 in doubles is 56.99999999999999, so a plain floor would give 0.56.
    // The floor goes down, not towards zero: -0.03 in 2 starts with -0.02 and leaves -0.01.
    const Case cases[] = {
        {10000.22, 2, {5000.11, 5000.11}},           {10000.22, 3, {3333.40, 3333.40, 3333.42}},
        {1.14, 2, {0.57, 0.57}},                     {1.14, 3, {0.38, 0.38, 0.38}},
        {0.03, 2, {0.01, 0.02}},                     {0.03, 3, {0.01, 0.01, 0.01}},
        {100, 1, {100}},                             {-0.03, 2, {-0.02, -0.01}},
    };
    for (const auto& c : cases) {
        const auto parts = SplitInstalments(c.total, c.count);
        EXPECT_EQ(parts, c.parts) << c.total << " in " << c.count;
        EXPECT_EQ(SumCents(parts), ToCents(c.total)) << c.total << " in " << c.count;
    }
    EXPECT_THROW(SplitInstalments(10, 0), std::invalid_argument);
}

TEST(Money, EvenlyDivisibleAmountsSplitIntoEqualInstalments)
{
    // Half of an even number of cents is a whole cent, so a floor that slips at some amount up to
    // 2000.00 shows as two unequal parts. ASSERT stops at the first such amount instead of
    // reporting thousands.
    for (std::int64_t cents = 2; cents <= 200000; cents += 2) {
        const auto parts = SplitInstalments(FromCents(cents), 2);
        ASSERT_EQ(parts[0], parts[1]) << cents;
        ASSERT_EQ(ToCents(parts[0]) * 2, cents);
    }
}

TEST(Money, ApportionedSharesAddUpAndTheLargestTakesTheRest)
{
    struct Case { double total; std::vector<double> weights; std::vector<double> shares; };
    // Seven equal shares of 10 round to 1.43 and make 10.01, so the first of the equal weights
    // gives a cent back and gets 1.42. Ten shares of 0.05 are half a cent each; rounding them all
    // up would hand out 0.10, so the first takes the whole 0.05 and the others 0. With all weights
    // zero the total goes to the first.
    const Case cases[] = {
        {100, {333.33, 333.33, 333.34}, {33.33, 33.33, 33.34}},
        {100, {333.34, 333.33, 333.33}, {33.34, 33.33, 33.33}},
        {10, {1, 1, 1, 1, 1, 1, 1}, {1.42, 1.43, 1.43, 1.43, 1.43, 1.43, 1.43}},
        {1, {2, 1}, {0.67, 0.33}},
        {0.05, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-1, {1, 1, 1}, {-0.34, -0.33, -0.33}},
        {7.5, {0, 0}, {7.5, 0}},
    };
    for (const auto& c : cases) {
        const auto shares = Apportion(c.total, c.weights);
        EXPECT_EQ(shares, c.shares) << c.total;
        EXPECT_EQ(SumCents(shares), ToCents(c.total)) << c.total;
    }
    const std::vector<double> pesos = {2, 1, 1};
    EXPECT_EQ(Apportion(1, pesos, Rest::ToLast), (std::vector<double>{0.5, 0.25, 0.25}));
    // The shares are 0.05, 0.025 and 0.025: the second rounds up to 0.03 and the last gets the
    // 0.02 that is left, not its own rounded share.
    EXPECT_EQ(Apportion(0.1, pesos, Rest::ToLast), (std::vector<double>{0.05, 0.03, 0.02}));
    EXPECT_EQ(Apportion(0.02, std::vector<double>{1, 1, 1}, Rest::ToLast), (std::vector<double>{0.01, 0.01, 0}));
    // With no weight to go by, this rule puts the whole total on the last share.
    EXPECT_EQ(Apportion(-7, std::vector<double>{0, 0}, Rest::ToLast), (std::vector<double>{0, -7}));
    EXPECT_THROW(Apportion(1, std::vector<double>{}), std::invalid_argument);
    EXPECT_THROW(Apportion(1, std::vector<double>{1, -1}), std::invalid_argument);
}

TEST(Money, PercentOfAnAmountIsTheExactDecimal)
{
    // amount * percent / 100 in doubles misses each of these: 0.40754999999999997, 6.8759999999999994...
    struct Case { double amount; double percent; double result; std::int64_t cents; };
    // The fourth column rounds the product once more, to cents. 40.755 is a tie and gives 4076; a
    // product a hair too low would round to 4075.
    const Case cases[] = {
        {21.45, 1.9, 0.40755, 41},   {57.3, 12, 6.876, 688},      {33.33, 3, 0.9999, 100},
        {2145, 1.9, 40.755, 4076},   {0.1, 0.2, 0.0002, 0},       {-57.3, 12, -6.876, -688},
        {1234.56, 17.5, 216.048, 21605}, {0, 5, 0, 0},            {1.005, 100, 1.005, 101},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentOf(c.amount, c.percent), c.result) << c.percent << "% of " << c.amount;
        EXPECT_EQ(ToCents(PercentOf(c.amount, c.percent)), c.cents) << c.percent << "% of " << c.amount;
    }
    EXPECT_THROW(PercentOf(std::numeric_limits<double>::quiet_NaN(), 10), ConvertError);
}

TEST(Money, AmountsCompareAtTheCent)
{
    // Both sides are rounded to cents before they are compared, so 40.755 equals 40.76 (both 4076)
    // while 40.754 (4075) is less.
    struct Case { double a; double b; std::strong_ordering order; };
    const Case cases[] = {
        {0.1 + 0.2, 0.3, std::strong_ordering::equal},
        {1.1 * 3, 3.3, std::strong_ordering::equal},
        {2000.00 - 1999.99, 0.01, std::strong_ordering::equal},
        {1999.99 + 0.01, 2000.00, std::strong_ordering::equal},
        {1999.99 + 0.02, 2000.00, std::strong_ordering::greater},
        {0.3 - 0.1, 0.2, std::strong_ordering::equal},
        {40.755, 40.76, std::strong_ordering::equal},
        {40.754, 40.76, std::strong_ordering::less},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareCents(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // SameCents has to agree with CompareCents in each case, or a pair could be equal by one
        // and ordered by the other.
        EXPECT_EQ(SameCents(c.a, c.b), c.order == std::strong_ordering::equal) << c.a << " vs " << c.b;
    }
}

TEST(Money, RefusesWhatIsNoAmount)
{
    EXPECT_THROW(ToCents(std::numeric_limits<double>::quiet_NaN()), ConvertError);
    EXPECT_THROW(ToCents(std::numeric_limits<double>::infinity()), ConvertError);
    // 1e20 is finite, but its 1e22 cents are beyond a 64-bit integer, whose limit is about 9.2e18.
    EXPECT_THROW(ToCents(1e20), ConvertError);
    EXPECT_EQ(ToCents(-0.0), 0);
}
