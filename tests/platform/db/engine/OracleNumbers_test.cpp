/*
 * Checks that numbers held as binary doubles behave like Oracle's decimal ones. Some cases go
 * through SQL on an in-memory session and compare the text shown; others call RoundDecimal,
 * TruncDecimal, DecimalSum, DecimalProduct and CanonicalNumber directly and compare doubles. Those
 * comparisons are exact, with no tolerance, because a result must be the very double that the
 * decimal literal gives.
 */
#include "platform/db/engine/Format.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::db::engine {
namespace {

using text::Variant;

class OracleNumbers : public ::testing::Test {
protected:
    // Unlike a plain AsString, this shows a Double through NumberToText, so a bare 0.1 + 0.2 is
    // checked in the same form that TO_CHAR gives.
    std::string Text(const std::string& expression)
    {
        const Variant v = session.Execute("SELECT " + expression + " FROM DUAL").rows.at(0).at(0);
        if (v.IsNull())
            return "<null>";
        return v.Type() == text::VarType::Double ? NumberToText(v.AsFloat()) : v.AsString();
    }

    Session session{":memory:"};
};

TEST_F(OracleNumbers, ShownAndConvertedExactToFifteenDigits)
{
    // As doubles, 0.1 + 0.2 is 0.30000000000000004 and 1.005 lies slightly below its decimal, so
    // rounding the binary value would give 1 and not 1,01. Whole numbers longer than fifteen
    // digits, such as 1234567890123456789, must keep all of their digits. A zero before the
    // decimal mark is left out unless the format asks for it.
    const std::pair<const char*, const char*> cases[] = {
        {"TO_CHAR(0.1 + 0.2)", ",3"},
        {"TO_CHAR(187.5)", "187,5"},
        {"TO_CHAR(-0.05)", "-,05"},
        {"TO_CHAR(1 - 0.9)", ",1"},
        {"TO_CHAR(1234567890123456789)", "1234567890123456789"},
        {"TO_CHAR(1e20)", "100000000000000000000"},
        {"TO_CHAR(0.000001)", ",000001"},
        {"'n=' || (0.1 * 3)", "n=,3"},
        {"0.1 + 0.2", ",3"},
        {"ROUND(1.005, 2)", "1,01"},
        {"ROUND(2.675, 2)", "2,68"},
        {"ROUND(-1.005, 2)", "-1,01"},
        {"ROUND(0.285, 2)", ",29"},
        {"ROUND(1234.5678, -2)", "1200"},
        {"ROUND(0.5)", "1"},
        {"ROUND(123456789012345678, 2)", "123456789012345678"},
        {"ROUND(4.35 * 100)", "435"},
        {"TRUNC(1.1 * 3, 1)", "3,3"},
        {"TRUNC(-8.5789, 2)", "-8,57"},
        {"TRUNC(0.00001, 2)", "0"},
        {"DECODE(0.1 + 0.2, 0.3, 'igual', 'diferente')", "igual"},
        {"GREATEST(0.1 + 0.2, 0.3)", ",3"},
        {"TO_CHAR(0.1 + 0.2, 'FM990D00')", "0,30"},
        {"TO_CHAR(1.005, 'FM990D00')", "1,01"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Text(expression), expected) << expression;
}

// Amounts of up to six decimals round and add as whole numbers of millionths, larger or longer ones as
// their fifteen digits: the same decimal either way, halves away from zero, and a zero without a sign.
TEST_F(OracleNumbers, AmountsRoundAndAddAsTheirDecimalsOnEitherSideOfSixDecimals)
{
    struct Rounding {
        double value;
        int digits;
        double rounded;
    };
    // Holds halves of both signs, values just under a half (0.124999 gives 0.12), results that
    // carry into a new digit (999999999.995 gives 1e9), and a negative count of digits, which
    // rounds to the left of the decimal mark: 1234.5678 at -2 is 1200.
    const Rounding roundings[] = {
        {2.675, 2, 2.68},           {-2.675, 2, -2.68},         {0.125, 2, 0.13},       {-0.125, 2, -0.13},
        {0.124999, 2, 0.12},        {8.5, 0, 9},                {-8.5, 0, -9},          {0.000005, 5, 0.00001},
        {123.4565, 3, 123.457},     {-0.004, 2, 0},             {0.0049999, 2, 0},      {1.0000005, 6, 1.000001},
        {999999999.995, 2, 1e9},    {12345678901.125, 2, 12345678901.13},               {0.3, 5, 0.3},
        {0.1 + 0.2, 2, 0.3},        {1.005, 2, 1.01},           {-1e-9, 2, 0},          {1234.5678, -2, 1200},
    };
    for (const Rounding& r : roundings) {
        const double rounded = RoundDecimal(r.value, r.digits);
        EXPECT_EQ(rounded, r.rounded) << r.value << " " << r.digits;
        // -0.0 == 0.0 is true in C++, so the equality above cannot see a negative zero. For -0.004
        // at two digits the sign bit must be clear.
        EXPECT_EQ(std::signbit(rounded), std::signbit(r.rounded)) << r.value << " " << r.digits;
    }
    struct Sum {
        double a;
        double b;
        double total;
    };
    // Covers a sum that changes sign, one that carries up to 1e9, one past 1e12, and one that uses
    // all six decimals: 123456.654321 - 0.000321 is 123456.654.
    const Sum sums[] = {
        {0.125, 1.25, 1.375},      {1.25, 0.01, 1.26},          {-0.125, 0.12, -0.005},
        {999999999.99, 0.01, 1e9}, {1e12 + 0.01, 0.01, 1e12 + 0.02}, {0.000001, 0.1, 0.100001},
        {123456.654321, -0.000321, 123456.654},
    };
    for (const Sum& s : sums)
        EXPECT_EQ(DecimalSum(s.a, s.b), s.total) << s.a << " + " << s.b;
}

TEST_F(OracleNumbers, AProductIsTheProductOfTheDecimalsNotOfTheirBinaryNeighbours)
{
    // The product of the decimals, where a double product lands beside it.
    struct Case { double a; double b; double product; };
    // Includes factors of either sign, a zero, and two factors of 1e-7 whose product, 1e-14, lies
    // far below six decimals.
    const Case cases[] = {
        {0.015, 333.33, 4.99995}, {1.9, 21.45, 40.755},   {0.1, 3, 0.3},           {0.0465, 1000.1, 46.50465},
        {-0.11, 19.99, -2.1989},  {0.03, -250.7, -7.521}, {-0.5, -0.5, 0.25},      {0, 123.45, 0},
        {123456789.12, 0.01, 1234567.8912},               {1e-7, 1e-7, 1e-14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalProduct(c.a, c.b), c.product) << c.a << " x " << c.b;
}

TEST_F(OracleNumbers, RoundingAndBoundDoublesAreDecimal)
{
    struct Case {
        double value;
        int digits;
        double rounded;
        double truncated;
    };
    // Rounding goes away from zero at a half and truncation goes toward zero: -2.5 gives -3 and
    // -2, 0.045 gives 0.05 and 0.04. At -1 digits both turn 123.456 into 120.
    const Case cases[] = {{1.005, 2, 1.01, 1.0},     {-2.5, 0, -3, -2},          {0.045, 2, 0.05, 0.04},
                          {99.995, 2, 100, 99.99},   {1e-20, 2, 0, 0},
                          {123.456, -1, 120, 120},   {-0.0049, 2, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundDecimal(c.value, c.digits), c.rounded) << c.value << " " << c.digits;
        EXPECT_EQ(TruncDecimal(c.value, c.digits), c.truncated) << c.value << " " << c.digits;
    }
    // a double is its own decimal when it is the nearest to one of few decimals; binary noise goes
    const std::pair<double, double> canonical[] = {
        {0.1 + 0.2, 0.3},           {0.1 * 3, 0.3},        {1.1 * 1.1, 1.21},         {1.125, 1.125},
        {123456.123456, 123456.123456}, {0.000001, 0.000001}, {-0.375, -0.375},       {1e-7 * 3, 3e-7},
        {99999999.999999, 99999999.999999}, {1234567890.125, 1234567890.125}};
    for (const auto& [value, decimal] : canonical)
        EXPECT_EQ(CanonicalNumber(value), decimal) << value;
    // A bound 0.1 + 0.2 must equal the literal 0.3 inside a WHERE, which holds only if the
    // parameter loses its binary noise before the comparison.
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM DUAL WHERE :V = 0.3", {{"V", 0.1 + 0.2}}).rows[0][0].AsInteger(), 1);
    // A value with no short decimal is cut to fifteen significant digits, so the double nearest to
    // 1/3 does not come back as it was.
    EXPECT_EQ(CanonicalNumber(1.0 / 3.0), 0.333333333333333);
}

}
}
