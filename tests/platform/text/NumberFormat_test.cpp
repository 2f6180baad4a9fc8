/*
 * Checks both directions between numbers and text: masks and shortest forms on the way out,
 * parsing on the way in. Without other settings the decimal sign is a comma and the thousands sign
 * a point. In a mask it is the other way round, whatever the settings: the point marks the
 * decimals and the comma asks for grouping. Formatting tests compare whole strings, and parsing
 * tests also fix what is refused with a ConvertError and, for two inputs, its exact text.
 */
#include "platform/text/ConvertError.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::text;

TEST(FormatFloat, MasksGiveTheTextsOfThePlatform)
{
    struct Case { const char* mask; double value; const char* text; };
    // A 0 forces a digit and a # leaves it out when not needed, so 0.5 in ###.00 gives ",50";
    // digits beyond the mask are kept. Sections after semicolons serve negative values and zero,
    // and a negative section writes its own sign: -1234.5 in "#,0.00;0" gives "1235". The section
    // follows the rounded value, so 0.001 takes the zero text, and -0.004 loses its minus. E+
    // writes the plus sign of an exponent, E- only a minus.
    const Case cases[] = {
        {"###,###,##0.00", 1234.5, "1.234,50"},
        {"###,###,##0.00", 0, "0,00"},
        {"###,###,##0.00", 0.5, "0,50"},
        {"###,###,##0.00", 123456789.126, "123.456.789,13"},
        {"###,###,##0.00", 1234567890.5, "1.234.567.890,50"},
        {"###,###,##0.00", -1234.5, "-1.234,50"},
        {"000000", 42, "000042"},
        {"000000", 1234567, "1234567"},
        {"000000", 41.5, "000042"},
        {",0.00", 1234567.891, "1.234.567,89"},
        {",0.00", 999.999, "1.000,00"},
        {",0.000", 12.3456, "12,346"},
        {"#,##0.00;-#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00;-#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
        {"#,0.00;0", -1234.5, "1235"},
        {"#,##0.00;-#,##0.00;zero", 0, "zero"},
        {"#,##0.00;-#,##0.00;zero", 0.001, "zero"},
        {"0.00", 0.005, "0,01"},
        {"0.00", 1.005, "1,01"},
        {"0.00", 2.675, "2,68"},
        {"0.00", -0.004, "0,00"},
        {"0.00", -0.005, "-0,01"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"###.00", 0.5, ",50"},
        {"###.00", 123.456, "123,46"},
        {"#0.0", 5, "5,0"},
        {"#", 0, ""},
        {"00#.###", 5.25, "005,25"},
        {"00#.###", 1234.5678, "1234,568"},
        {"0.##", 1, "1"},
        {"0.##", 1.5, "1,5"},
        {"###,##0.0000", 1.23456, "1,2346"},
        {"R$ #,##0.00", 1500, "R$ 1.500,00"},
        {"R$ #,##0.00", -1500, "-R$ 1.500,00"},
        {"'Total: '0.00\" kg\"", 3.5, "Total: 3,50 kg"},
        {"'#,0'0", 7, "#,07"},
        {"000-000", 123456, "123-456"},
        {"00000000", 0, "00000000"},
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E-00", 1234.5, "1,23E03"},
        {"0.00E-00", 0.0012345, "1,23E-03"},
        {"0.000E+0", -0.5, "-5,000E-1"},
        {"0.00E+00", 0, "0,00E+00"},
        {"", 1234.5, "1234,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

TEST(FormatFloat, OtherSettingsChangeTheSeparators)
{
    FormatSettings us;
    us.DecimalSeparator = '.';
    us.ThousandSeparator = ',';
    // The mask is written as before; only the signs in the result follow the settings.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5, us), "1,234,567.50");
    EXPECT_EQ(FloatToStr(0.25, us), "0.25");
}

TEST(FormatFloat, CurrencyFormatsItsExactDecimals)
{
    // FromScaled counts ten-thousandths, so 12345678 is 1234.5678.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(12345678)), "1.234,57");
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(-5)), "0,00");
    // This is the largest 64-bit integer, with 19 digits. A double holds about 15 to 17, so going
    // through one would change the last decimals.
    EXPECT_EQ(FormatCurr("0.0000", Currency::FromScaled(922337203685477LL * 10000 + 5807)), "922337203685477,5807");
    EXPECT_EQ(CurrToStr(Currency::FromDouble(1234.5)), "1234,5");
    // CurrToStr keeps all four decimals, and with them the minus that FormatCurr drops when
    // -0.0005 rounds to 0,00.
    EXPECT_EQ(CurrToStr(Currency::FromDouble(-0.0001)), "-0,0001");
    EXPECT_EQ(CurrToStr(Currency()), "0");
}

TEST(FloatToStr, ShortestTextUpToFifteenDigits)
{
    struct Case { double value; const char* text; };
    // Fifteen digits hide the binary error of 0.1 + 0.2. The exponent form begins at 1E15, where a
    // sixteenth digit would be needed, and below 0,00001; it has no plus sign and no padding
    // zeros.
    const Case cases[] = {
        {0, "0"}, {1234.5, "1234,5"}, {-0.1, "-0,1"}, {0.1 + 0.2, "0,3"}, {1.0 / 3.0, "0,333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1.5e20, "1,5E20"}, {0.00001, "0,00001"},
        {0.000001, "1E-6"}, {-2.5e-7, "-2,5E-7"}, {100, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

TEST(NumberParsing, ReadsTheBrazilianDecimalComma)
{
    struct Case { const char* text; double value; };
    // Spaces around the number are allowed, and digits may be missing on one side of the comma.
    const Case cases[] = {
        {"1234,5", 1234.5}, {" -0,25 ", -0.25}, {"+3", 3}, {",5", 0.5}, {"7,", 7}, {"1,5E3", 1500}, {"2e-2", 0.02},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;

    // The thousands point is refused, so text from a grouped mask such as "1.234,5" does not read
    // back, and "1.5" fails instead of turning into 15.
    const char* bad[] = {"abc", "", "1.234,5", "1.5", "1,2,3", "--1", "1e", "12a", "1 000"};
    for (const char* text : bad)
        EXPECT_THROW(StrToFloat(text), ConvertError) << text;
    EXPECT_DOUBLE_EQ(StrToFloatDef("1.5", -1), -1);
    try {
        StrToFloat("abc");
        // Reached only when nothing was thrown; without it a parser that accepts "abc" would pass.
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' não é um número válido");
    }
}

TEST(NumberParsing, ParseDecimalAcceptsPointOrCommaWhenAsked)
{
    // The flag admits the point beside the comma, but not both in one text: "1.234,5" fails even
    // when it is set.
    EXPECT_DOUBLE_EQ(ParseDecimal("12.75", true), 12.75);
    EXPECT_DOUBLE_EQ(ParseDecimal("12,75", true), 12.75);
    EXPECT_DOUBLE_EQ(ParseDecimal("12,75", false), 12.75);
    EXPECT_THROW(ParseDecimal("12.75", false), ConvertError);
    EXPECT_THROW(ParseDecimal("1.234,5", true), ConvertError);
}

TEST(NumberParsing, IntegersAreWholeNumbersInRange)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("  -7"), -7);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
    // Leading spaces pass but a trailing one does not, unlike in StrToFloat. 2147483648 is one
    // more than a 32-bit integer holds.
    const char* bad[] = {"x", "", "4.2", "42 ", "2147483648", "+-1", "- 1"};
    for (const char* text : bad)
        EXPECT_THROW(StrToInt(text), ConvertError) << text;
    EXPECT_EQ(StrToIntDef("x", 9), 9);
    EXPECT_EQ(StrToInt64Def("", -1), -1);
    try {
        StrToInt("x");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'x' não é um número inteiro válido");
    }
}
