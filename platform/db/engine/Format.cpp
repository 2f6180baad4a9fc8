/*
 * Converts numbers and dates to and from text by Oracle format masks, with Brazilian separators
 * and names, and does decimal arithmetic on doubles. Numbers pass through a 15-digit integer
 * mantissa, so that rounding, sums and printing follow the decimal a person wrote and not its
 * binary approximation; values of few decimals take a shorter path through Scaled. Dates are
 * doubles counting days from 30/12/1899, with the time as the fraction. FormatDate and ParseDate
 * read their masks left to right from one shared element table, and bad input is raised as
 * OracleError.
 */
#include "platform/db/engine/Format.h"

#include "platform/db/engine/Error.h"
#include "platform/db/engine/Tokenizer.h"
#include "platform/text/DateTime.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>

namespace platform::db::engine {

namespace {

constexpr char kDecimal = ',';
constexpr char kGroup = '.';

// Indexed by month - 1. The text is UTF-8, where MARÇO has 5 characters in 6 bytes, so padding
// counts characters while ParseDate advances by bytes.
const std::array<const char*, 12> kMonths = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                             "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
// Each name is three ASCII letters, which lets ParseDate compare and skip exactly 3 bytes.
const std::array<const char*, 12> kShortMonths = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                  "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Sunday comes first because weekday 1 reads entry 0.
const std::array<const char*, 7> kDays = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                          "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const std::array<const char*, 7> kShortDays = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// A decimal of 15 significant digits survives the trip through a double and back, which is why the
// mantissa stops there. 10^15 is also below 2^53, so each mantissa converts to a double exactly.
constexpr int kSignificant = 15;
constexpr std::int64_t kMantissaLimit = 1'000'000'000'000'000;  // 10^15

// 10^n as a double, exact up to 10^22.
double Power10(int n)
{
    // Exact entries matter because one multiplication or division of exact operands is rounded
    // once, to the nearest double. Past 22 a double no longer holds 10^n exactly and std::pow
    // gives an approximation.
    static const std::array<double, 23> exact = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n <= 22 ? exact[static_cast<std::size_t>(n)] : std::pow(10.0, n);
}

std::int64_t IntegerPower10(int n)
{
    // Zero or a negative n gives 1. An int64 holds powers up to 10^18, and the callers here stay
    // at 15 or less.
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// value * 10^scale when that is a whole number below 10^15 whose decimal the value is: the value then
// has at most scale decimals.
std::optional<std::int64_t> Scaled(double value, int scale)
{
    const double p = Power10(scale);
    const double scaled = std::rint(value * p);
    // Dividing back proves the match: 1999.99 at scale 2 gives 199999, and 199999 / 100 is the
    // same double. 0.1 + 0.2 at scale 6 gives 300000, but 0.3 is a different double, so there is
    // no result. The negated comparison also turns NaN away.
    if (!(std::fabs(scaled) < 1e15) || scaled / p != value)
        return std::nullopt;
    return static_cast<std::int64_t>(scaled);
}

// mantissa * 10^exponent divided or multiplied so that the double is the nearest to the decimal.
double FromDecimal(bool negative, std::int64_t mantissa, int exponent)
{
    const double m = static_cast<double>(mantissa);
    // A negative exponent divides by a positive power because 10^-2 has no exact double: 199999 /
    // 100 is rounded once, while 199999 * 0.01 would be rounded twice.
    const double value = exponent >= 0 ? m * Power10(exponent) : m / Power10(-exponent);
    return negative ? -value : value;
}

// |value| as Oracle's NUMBER keeps it: 15 significant digits, mantissa * 10^exponent
// with 10^14 <= mantissa < 10^15 (or 0).
struct Decimal {
    bool negative = false;
    std::int64_t mantissa = 0;
    int exponent = 0;
};

Decimal ToDecimal(double value)
{
    Decimal d;
    d.negative = value < 0;
    const double a = std::fabs(value);
    // Zero, NaN and infinity also come back with mantissa 0, so a caller that must tell them apart
    // has to test the value itself first.
    if (a < 1e-130 || !std::isfinite(a))
        return d;  // below the smallest NUMBER

    // the decimal exponent from the binary one, floor((binary - 1) * log10(2)) in integers (the loop
    // corrects it when off); a is normal here, so its exponent bits are frexp's less 1022
    const int binary = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1022;
    // For 1999.99 binary is 11, and 10 * 78913 >> 18 gives e = 3; shift is then 11 and the
    // mantissa 199999000000000 with exponent -11. For negative products the shift rounds down, as
    // the floor needs. For 12 the estimate is 0, one too low, and the loop raises it.
    int e = ((binary - 1) * 78913) >> 18;
    for (;;) {
        const int shift = kSignificant - 1 - e;
        const double scaled = shift >= 0 ? a * Power10(shift) : a / Power10(-shift);
        // rounded half away from zero: adding the half is exact below 2^52, and above it m passes the
        // limit either way
        const auto m = static_cast<std::int64_t>(scaled + 0.5);
        // Rounding can carry into a 16th digit too: 9.999999999999999 reaches 10^15 at e = 0, and
        // the next pass at e = 1 gives 10^14, which is in range.
        if (m >= kMantissaLimit) {
            ++e;
        } else if (m < kMantissaLimit / 10) {
            --e;
        } else {
            d.mantissa = m;
            d.exponent = -shift;
            return d;
        }
    }
}

// The decimal kept to 10^-digits, rounded half away from zero or truncated.
double ShiftDecimal(double value, int digits, bool round)
{
    // Infinity and NaN must leave here, because ToDecimal would turn them into zero.
    if (!std::isfinite(value) || value == 0)
        return value;
    const Decimal d = ToDecimal(value);
    // The count of mantissa digits to cut. 1999.995 to 2 digits has exponent -11, so drop is 9:
    // 199999500000000 splits into 199999 and a remainder of exactly half, which rounds up to
    // 200000, that is 2000. Negative digits cut to the left of the point.
    const int drop = -digits - d.exponent;
    // Nothing to cut, but the value still comes back as the double nearest to its 15 digits;
    // CanonicalNumber relies on this.
    if (drop <= 0)
        return FromDecimal(d.negative, d.mantissa, d.exponent);
    // With 16 or more digits to cut the mantissa is below half a unit, so the result is zero.
    // Exactly 15 must go on: 70 to -2 digits has mantissa 7 * 10^14, more than half of 10^15, and
    // rounds to 100.
    if (drop > kSignificant)
        return 0.0;
    const std::int64_t p = IntegerPower10(drop);
    std::int64_t kept = d.mantissa / p;
    if (round && 2 * (d.mantissa % p) >= p)
        ++kept;
    // A plain 0.0 keeps a small negative value from becoming negative zero.
    return kept == 0 ? 0.0 : FromDecimal(d.negative, kept, -digits);
}

// The decimal digits of |value| without leading or trailing zeros, and the count of
// digits before the point (negative or zero when the value is below 1).
void DecimalDigits(double value, std::string& digits, int& intDigits)
{
    // 1999.99 gives digits 199999 with 4 before the point; 0.05 gives 5 with -1, meaning one zero
    // stands between the point and the first digit. Zero gives no digits at all, which callers
    // must expect.
    Decimal d = ToDecimal(value);
    if (d.mantissa == 0) {
        digits.clear();
        intDigits = 0;
        return;
    }
    while (d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    digits = std::to_string(d.mantissa);
    intDigits = static_cast<int>(digits.size()) + d.exponent;
    // Whole numbers get back the zeros up to the point, so 1500 is stored as 1500 and not 15, and
    // callers can cut the string at intDigits.
    if (intDigits > static_cast<int>(digits.size()))
        digits.append(static_cast<std::size_t>(intDigits) - digits.size(), '0');
}

[[noreturn]] void InvalidNumber()
{
    throw OracleError(ora::kInvalidNumber, "invalid number");
}

std::string Cased(std::string_view name, std::string_view element)
{
    // The case of the mask's first two letters decides: MONTH gives MARÇO, Month gives Março and
    // month gives março.
    const bool firstUpper = !element.empty() && std::isupper(static_cast<unsigned char>(element[0]));
    const bool secondUpper = element.size() > 1 && std::isupper(static_cast<unsigned char>(element[1]));
    if (firstUpper && secondUpper)
        return std::string(name);
    const std::string lower = text::LowerCase(name);
    if (!firstUpper)
        return lower;
    // Capitalise the first letter only.
    const std::string first = text::Copy(name, 1, 1);
    return first + text::Copy(lower, 2, text::Utf8Length(lower));
}

std::string Padded(std::string text, int width, bool fill)
{
    if (fill) {
        // Length is counted in characters, since a byte count would leave names with Ç or Á one
        // blank short.
        const int length = text::Utf8Length(text);
        if (length < width)
            text += std::string(width - length, ' ');
    }
    return text;
}

std::string Number(int value, int width, bool fill)
{
    std::string text = std::to_string(value);
    if (fill && static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// at must not be past the end of format: the unsigned subtraction would wrap round and let the
// test through to substr, which would throw.
bool Starts(std::string_view format, std::size_t at, std::string_view element)
{
    return format.size() - at >= element.size() && EqualsNoCase(format.substr(at, element.size()), element);
}

// The first match wins, so an element must stand before any shorter one that begins it: DDD, DD,
// then D, with DAY and DY also ahead of D. A new element also needs a branch in FormatDate and in
// ParseDate.
const char* const kDateElements[] = {"YYYY", "RRRR", "YYY", "YY", "RR", "Y",   "MONTH", "MON", "MM",
                                     "MI",   "DDD",  "DD",  "DAY", "DY", "D",  "HH24",  "HH12", "HH",
                                     "SS",   "AM",   "PM",  "Q",  "WW", "J",   "FM"};

// The date element that starts at the position, longest first, or nullptr; only a letter can start
// one, so separators cost no comparison.
const char* DateElementAt(std::string_view format, std::size_t at)
{
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(format[at])));
    if (first < 'A' || first > 'Z')
        return nullptr;
    // The entry returned is in upper case whatever the mask's case, so callers compare it directly
    // and go back to the mask when the written case matters.
    for (const char* e : kDateElements)
        if (e[0] == first && Starts(format, at, e))
            return e;
    return nullptr;
}

}

bool IsNumberModel(std::string_view format)
{
    // A 9 or a 0 marks a number mask; the digits inside date elements such as HH24 and HH12 are 1,
    // 2 and 4.
    return format.find_first_of("90") != std::string_view::npos;
}

double RoundDecimal(double value, int digits)
{
    // a value of at most six decimals, the common amount, rounds as the whole number of its millionths
    constexpr int kMillionths = 6;
    // Zero, digits outside 0 to 5, and values with more decimals or too large for Scaled go to the
    // general path.
    const std::optional<std::int64_t> millionths =
        digits >= 0 && digits < kMillionths && value != 0 ? Scaled(value, kMillionths) : std::nullopt;
    if (!millionths)
        return ShiftDecimal(value, digits, true);
    // 1.005 to 2 digits is 1005000 millionths with a unit of 10000: 100 units and a remainder of
    // 5000, exactly half, so the result is 1.01. The double itself lies just below 1.005 and would
    // round down.
    const std::int64_t unit = IntegerPower10(kMillionths - digits);
    const std::int64_t magnitude = *millionths < 0 ? -*millionths : *millionths;
    const std::int64_t kept = magnitude / unit + (2 * (magnitude % unit) >= unit ? 1 : 0);
    return kept == 0 ? 0.0 : FromDecimal(*millionths < 0, kept, -digits);
}

double CheckedNumber(double value)
{
    // Written as a negated comparison so that NaN fails along with infinity and values from 10^126
    // up.
    if (!(std::fabs(value) < 1e126))
        throw OracleError(ora::kNumericOverflow, "numeric overflow");
    return value;
}

// Both bounds are exclusive, and the negated test refuses NaN as well as days out of range.
double CheckedDate(double day)
{
    // 01/01/0001 to the last instant of 31/12/9999
    if (!(day > -693594.0 && day < 2958466.0))
        throw OracleError(ora::kYearOutOfRange, "(full) year must be between -4713 and +9999, and not be 0");
    return day;
}

double CanonicalNumber(double value)
{
    // a whole number, or one of at most 6 decimals (or cents) within 15 digits, is the nearest double to
    // its own decimal
    if ((value == std::trunc(value) && std::fabs(value) < 1e15) || Scaled(value, 6) || Scaled(value, 2))
        return value;
    // The 400 digits asked for lie beyond the last digit of any value, so nothing is cut and only
    // the snap to 15 digits remains: 0.1 * 3, which is 0.30000000000000004, becomes 0.3. Infinity
    // and NaN pass through unchanged.
    return ShiftDecimal(value, 400, true);
}

namespace {

// value to the digits kept by a magnitude whose decimal exponent is given.
double AtScale(double value, double magnitude, int exponent)
{
    // A tiny magnitude gives no useful scale, so the value keeps its own 15 digits. From 10^15 up,
    // or for NaN, the value is returned as it is.
    if (!(magnitude >= 1e-100 && magnitude < 1e15))
        return magnitude < 1e-100 ? CanonicalNumber(value) : value;
    return ShiftDecimal(value, -exponent, true);
}

// The exponent of the last significant digit of a value whose decimal is d, when its 15 digits hold
// the value exactly, or nothing for a value they do not hold (a date's time, a binary result): -2
// for 1999.99.
std::optional<int> LastDigit(Decimal d, double value)
{
    if (d.mantissa == 0 || FromDecimal(d.negative, d.mantissa, d.exponent) != value)
        return std::nullopt;
    // At most 14 zeros can trail a mantissa, so steps of 8, 4, 2 and 1 remove them all with four
    // tests. For 1999.99 the nine zeros go as 8 and 1, taking the exponent from -11 to -2.
    for (int zeros : {8, 4, 2, 1}) {
        const std::int64_t p = IntegerPower10(zeros);
        if (d.mantissa % p == 0) {
            d.mantissa /= p;
            d.exponent += zeros;
        }
    }
    return d.exponent;
}

}

// Removes the noise a subtraction of large values leaves in a small result: 1000000.1 - 1000000
// gives 0.09999999997671694, and at the scale of 1000000.1, whose 15th digit is the 8th decimal,
// it becomes 0.1. Pass the magnitude without a sign, since a negative one is treated as tiny.
double DecimalAtScaleOf(double value, double magnitude)
{
    return AtScale(value, magnitude, ToDecimal(magnitude).exponent);
}

double DecimalSum(double a, double b)
{
    const double sum = a + b;
    // Whole operands add exactly while the sum stays below 10^15, so no decimal correction is
    // needed.
    if (a == std::trunc(a) && b == std::trunc(b) && std::fabs(sum) < 1e15)
        return sum;
    // Decimal when both operands are decimals whose sum the 15 digits of the larger hold; a date plus
    // hours, or values of more digits, add as the doubles they are.
    const bool aLarger = std::fabs(a) >= std::fabs(b);
    const double larger = aLarger ? a : b;
    const double smaller = aLarger ? b : a;
    // Adding zero leaves the other operand as it was, digits beyond the 15th included.
    if (smaller == 0)
        return sum;
    // Operands of few decimals add as whole numbers of their last place, exact below 10^15: millionths
    // first, which most operands hold (a sum of cents comes out the same either way).
    for (const int scale : {6, 2}) {
        // 0.1 + 0.2 becomes 100000 + 200000 millionths, divided once to give 0.3. Scale 6 serves
        // magnitudes below 10^9; scale 2 then extends this to amounts in cents below 10^13.
        const std::optional<std::int64_t> x = Scaled(a, scale);
        const std::optional<std::int64_t> y = x ? Scaled(b, scale) : std::nullopt;
        if (y && std::abs(*x + *y) < kMantissaLimit)
            return static_cast<double>(*x + *y) / Power10(scale);
    }
    const Decimal large = ToDecimal(larger);
    const std::optional<int> last = LastDigit(ToDecimal(smaller), smaller);
    // Both operands must be true decimals, and the smaller must end no further right than the 15th
    // digit of the larger, or rounding would lose part of it. One hour, 1/24, is not held by 15
    // digits, so a date plus an hour keeps the plain sum.
    if (!last || !LastDigit(large, larger) || *last < large.exponent)
        return sum;
    return AtScale(sum, std::fabs(larger), large.exponent);
}

double DecimalProduct(double a, double b)
{
    return CanonicalNumber(a * b);
}

double DecimalQuotient(double a, double b)
{
    // The divisor is not tested here: dividing by zero gives infinity or NaN, which
    // CanonicalNumber passes on, so a caller that wants an error for it must test b first.
    return CanonicalNumber(a / b);
}

double DecimalMod(double m, double n)
{
    // As in Oracle, the remainder by zero is the dividend.
    if (n == 0)
        return m;
    // The quotient must be made decimal before it is truncated: 0.3 / 0.1 is 2.9999999999999996 as
    // a double, which would truncate to 2; corrected to 3, it leaves a remainder of 0. The result
    // takes the sign of m, so -7 and 3 give -1.
    return DecimalSum(m, -DecimalProduct(n, std::trunc(DecimalQuotient(m, n))));
}

double TruncDecimal(double value, int digits)
{
    // Cuts toward zero, but from the 15-digit decimal: 0.29 * 100, which is 28.999999999999996 as
    // a double, truncates to 29 and not 28.
    return ShiftDecimal(value, digits, false);
}

std::string NumberToText(double value)
{
    // Called for its exception alone. It bounds the text too, since large numbers are written with
    // all their digits and no exponent.
    CheckedNumber(value);
    std::string d;
    int intDigits = 0;
    DecimalDigits(value, d, intDigits);
    if (d.empty())
        return "0";
    std::string text = value < 0 ? "-" : "";
    // No zero is written before the point, as in Oracle: 0.05 has digits 5 and count -1, giving
    // ,05, and -0.5 gives -,5.
    if (intDigits <= 0) {
        text += kDecimal;
        text.append(static_cast<std::size_t>(-intDigits), '0');
        text += d;
    } else {
        text += d.substr(0, static_cast<std::size_t>(intDigits));
        if (static_cast<std::size_t>(intDigits) < d.size())
            text += kDecimal + d.substr(static_cast<std::size_t>(intDigits));
    }
    return text;
}

std::string FormatNumber(double value, std::string_view model)
{
    std::string m(model);
    bool fm = false;
    if (Starts(m, 0, "FM")) {
        fm = true;
        m = m.substr(2);
    }
    bool signPrefix = false;
    bool signSuffix = false;
    bool minusSuffix = false;
    std::string currency;
    // The order of these steps matters: FM is taken off before a leading S is looked for, and the
    // sign marks go before the loop below, which would reject the letters S, M and I.
    if (!m.empty() && (m[0] == 'S' || m[0] == 's')) {
        signPrefix = true;
        m = m.substr(1);
    }
    if (m.size() >= 2 && EqualsNoCase(m.substr(m.size() - 2), "MI")) {
        minusSuffix = true;
        m.resize(m.size() - 2);
    } else if (!m.empty() && (m.back() == 'S' || m.back() == 's')) {
        signSuffix = true;
        m.pop_back();
    }
    std::string intModel;
    std::string fracModel;
    bool inFraction = false;
    // Splits the mask at its decimal mark. The mark itself is kept as the first character of
    // fracModel, so D and the literal point can print differently later, and a second mark is an
    // error.
    for (char c : m) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == '$') {
            currency.assign(1, '$');
        } else if (u == 'L') {
            currency.assign("R$", 2);
        } else if (u == 'D' || u == '.') {
            if (inFraction)
                throw OracleError(ora::kInvalidNumber, "invalid number format model");
            inFraction = true;
            fracModel += u;
        } else if (u == '9' || u == '0' || u == 'G' || u == ',') {
            (inFraction ? fracModel : intModel) += u;
        } else if (u == 'B') {
            // blank for zero: not used by the host's masks
            throw OracleError(ora::kNotImplemented, "unimplemented feature: number format element B");
        } else {
            throw OracleError(ora::kInvalidNumber, "invalid number format model");
        }
    }
    int fracDigits = 0;
    for (char c : fracModel)
        if (c == '9' || c == '0')
            ++fracDigits;
    // The sign is set aside and the value rounded before its digits are counted, because rounding
    // can add one: 99.999 to 2 decimals is 100 and needs three integer positions.
    const double rounded = RoundDecimal(std::fabs(value), fracDigits);
    std::string d;
    int intDigitCount = 0;
    DecimalDigits(rounded, d, intDigitCount);
    // 0.05 arrives as digit 5 with count -1; the zero put in front makes the fraction 05 and
    // leaves the integer part empty.
    if (intDigitCount < 0) {
        d.insert(0, static_cast<std::size_t>(-intDigitCount), '0');
        intDigitCount = 0;
    }
    std::string intDigits = d.substr(0, intDigitCount);
    std::string fraction = d.substr(intDigitCount);
    fraction.resize(fracDigits, '0');
    int positions = 0;
    for (char c : intModel)
        if (c == '9' || c == '0')
            ++positions;
    // Zero has no digits, so a mask without decimals would print blank. With decimals the integer
    // part may stay empty: 0.5 through 999D99 prints ,50 after its blanks.
    if (intDigits.empty() && fracDigits == 0 && positions > 0)
        intDigits = "0";
    // The test of the rounded value keeps -0.004 with two decimals from printing a minus before
    // zeros.
    const bool negative = value < 0 && (rounded != 0);
    // A number too long for the mask prints as # signs, never as cut digits: 1234 through 999
    // gives four of them, one being the place of the sign.
    if (static_cast<int>(intDigits.size()) > positions) {
        const std::size_t width = intModel.size() + fracModel.size() + 1 + currency.size();
        return std::string(width, '#');
    }
    // Integer part from the right.
    const auto firstZero = intModel.find('0');
    std::string whole(intModel.size(), ' ');
    int used = 0;
    bool digitsLeft = false;
    // 1234.5 through 9G990D00 places 4, 3 and 2, then the separator because the digit 1 is still
    // to come, then 1: 1.234. For 5 the separator and the three 9 positions stay blank.
    for (int k = static_cast<int>(intModel.size()) - 1; k >= 0; --k) {
        const char c = intModel[k];
        if (c == '9' || c == '0') {
            if (used < static_cast<int>(intDigits.size()))
                whole[k] = intDigits[intDigits.size() - 1 - used];
            else if (firstZero != std::string::npos && static_cast<std::size_t>(k) >= firstZero)
                whole[k] = '0';
            // Counts positions passed, filled or not, so once it reaches the number of digits no
            // digit remains to the left.
            ++used;
        } else {
            // a group separator prints when a digit stands to its left
            digitsLeft = used < static_cast<int>(intDigits.size()) ||
                         (firstZero != std::string::npos && static_cast<std::size_t>(k) > firstZero);
            whole[k] = digitsLeft ? (c == 'G' ? kGroup : ',') : ' ';
        }
    }
    std::string frac;
    int f = 0;
    for (char c : fracModel) {
        if (c == 'D')
            frac += kDecimal;
        else if (c == '.')
            frac += '.';
        else if (c == 'G')
            frac += kGroup;
        else if (c == ',')
            frac += ',';
        else
            frac += fraction[f++];
    }
    if (fm && !frac.empty()) {
        // FM drops the trailing zeros of 9 positions.
        std::size_t end = frac.size();
        std::size_t k = fracModel.size();
        // frac and fracModel have one character per position and shrink together. The loop stops
        // at a 0 position or at the decimal mark, so 1.5 through FM990D99 gives 1,5 while 1 gives
        // 1, with the mark kept.
        while (k > 0 && fracModel[k - 1] == '9' && frac[end - 1] == '0') {
            --k;
            --end;
        }
        frac.resize(end);
    }
    std::string sign = negative ? "-" : (signPrefix || signSuffix ? "+" : (minusSuffix ? "" : " "));
    std::string text;
    if (signSuffix || minusSuffix) {
        text = currency + whole + frac + (minusSuffix ? (negative ? "-" : " ") : sign);
    } else {
        // The sign goes between the leading blanks and the first digit, or before the currency
        // when there is one. Through 9G990D00, 5 gives five blanks and 5,00, and -5 has its minus
        // in the fifth place, so both keep the width of -1.234,50.
        const auto first = whole.find_first_not_of(' ');
        std::string body = currency + (first == std::string::npos ? whole : whole.substr(first)) + frac;
        std::string lead = first == std::string::npos ? whole : whole.substr(0, first);
        text = lead + sign + body;
    }
    if (fm) {
        const auto b = text.find_first_not_of(' ');
        const auto e = text.find_last_not_of(' ');
        text = b == std::string::npos ? "" : text.substr(b, e - b + 1);
    }
    return text;
}

double TextToNumber(std::string_view input, std::string_view model)
{
    std::string text = text::Trim(input);
    std::string m = Upper(model);
    if (Starts(m, 0, "FM"))
        m = m.substr(2);
    char decimal = kDecimal;
    std::string groups;
    if (!m.empty()) {
        // D stands for the local comma and a point in the mask for itself. Through 9,999.99 the
        // text 1,234.50 loses its comma and is read as 1234.50; with no mask the comma is the
        // decimal mark and no grouping is accepted.
        decimal = m.find('D') != std::string::npos ? kDecimal : (m.find('.') != std::string::npos ? '.' : kDecimal);
        if (m.find('G') != std::string::npos)
            groups += kGroup;
        if (m.find(',') != std::string::npos)
            groups += ',';
        if (decimal == ',' && groups.find(',') != std::string::npos)
            groups.erase(groups.find(','), 1);
        std::string cleaned;
        for (char c : text)
            if (groups.find(c) == std::string::npos && c != '$')
                cleaned += c;
        if (cleaned.size() > 2 && cleaned.compare(0, 2, "R$") == 0)
            cleaned = cleaned.substr(2);
        text = cleaned;
        // With a mask a trailing minus is accepted, and moved to the front where the parser below
        // expects the sign: 100- becomes -100.
        if (!text.empty() && text.back() == '-') {
            text.pop_back();
            text.insert(text.begin(), '-');
        }
    }
    if (text.empty())
        InvalidNumber();
    // Rewritten with a point for strtod, which expects the decimal mark of the C locale. Building
    // it character by character also keeps out forms strtod would take, such as hexadecimal, inf
    // and nan.
    std::string normal;
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+')
        normal += text[i++];
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            normal += c;
            digits = true;
        } else if (c == decimal && !point) {
            normal += '.';
            // An exponent needs a digit before it and something after it. The loop does not check
            // the rest, so 1e5e5 gets through it and is refused when strtod stops at the second e.
            point = true;
        } else if ((c == 'e' || c == 'E') && digits && i + 1 < text.size()) {
            normal += 'e';
            if (text[i + 1] == '-' || text[i + 1] == '+')
                normal += text[++i];
        } else {
            InvalidNumber();
        }
    }
    // A sign or a decimal mark alone is not a number.
    if (!digits)
        InvalidNumber();
    char* end = nullptr;
    const double value = std::strtod(normal.c_str(), &end);
    if (end == normal.c_str() || *end)
        InvalidNumber();
    // strtod returns infinity when the text is too large, and this turns it into the overflow
    // error.
    return CheckedNumber(value);
}

std::string FormatDate(double day, std::string_view format)
{
    const text::DateTime moment(day);
    int year = 0, month = 0, dom = 0, hour = 0, minute = 0, second = 0, msec = 0;
    text::DecodeDate(moment, year, month, dom);
    text::DecodeTime(moment, hour, minute, second, msec);
    const int weekday = text::DayOfWeek(moment);
    bool fill = true;
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Quoted text is copied as it stands, without the quotes; if the closing quote is missing
        // it runs to the end of the mask.
        if (c == '"') {
            const auto close = format.find('"', i + 1);
            const auto end = close == std::string_view::npos ? format.size() : close;
            out += format.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const char* element = DateElementAt(format, i);
        if (!element) {
            // A letter that starts no element is an error, while punctuation, blanks and digits
            // are copied to the output.
            if (std::isalpha(static_cast<unsigned char>(c)))
                throw OracleError(1821, "date format not recognized");
            out += c;
            ++i;
            continue;
        }
        const std::string_view e = element;
        // The element as the mask spells it, kept because its case decides the case of month and
        // day names.
        const std::string_view written = format.substr(i, e.size());
        i += e.size();
        // FM is a switch: a second one turns the padding on again for what follows.
        if (e == "FM") {
            fill = !fill;
        } else if (e == "YYYY" || e == "RRRR") {
            out += Number(year, 4, fill);
        } else if (e == "YYY") {
            // Years cut to their last digits keep their zeros even under FM, since 5 for 2005
            // would lose the two-digit form.
            out += Number(year % 1000, 3, true);
        } else if (e == "YY" || e == "RR") {
            out += Number(year % 100, 2, true);
        } else if (e == "Y") {
            out += Number(year % 10, 1, true);
        } else if (e == "MONTH") {
            // Nine characters is the length of FEVEREIRO, the longest month, as 13 below is that
            // of SEGUNDA-FEIRA, so columns line up.
            out += Padded(Cased(kMonths[month - 1], written), 9, fill);
        } else if (e == "MON") {
            out += Cased(kShortMonths[month - 1], written);
        } else if (e == "MM") {
            out += Number(month, 2, fill);
        } else if (e == "MI") {
            out += Number(minute, 2, fill);
        } else if (e == "DDD") {
            const double first = text::EncodeDate(year, 1, 1).Value();
            // The day of the year counts from 1: 1 February is 31 days after 1 January and gives
            // 032.
            out += Number(static_cast<int>(std::floor(day) - first) + 1, 3, fill);
        } else if (e == "DD") {
            out += Number(dom, 2, fill);
        } else if (e == "DAY") {
            out += Padded(Cased(kDays[weekday - 1], written), 13, fill);
        } else if (e == "DY") {
            out += Cased(kShortDays[weekday - 1], written);
        } else if (e == "D") {
            out += std::to_string(weekday);
        } else if (e == "HH24") {
            out += Number(hour, 2, fill);
        } else if (e == "HH" || e == "HH12") {
            // Midnight and noon both show as 12, and 13 shows as 1.
            const int h = hour % 12 == 0 ? 12 : hour % 12;
            out += Number(h, 2, fill);
        } else if (e == "SS") {
            out += Number(second, 2, fill);
        } else if (e == "AM" || e == "PM") {
            out += hour < 12 ? "AM" : "PM";
        } else if (e == "Q") {
            out += std::to_string((month - 1) / 3 + 1);
        } else if (e == "WW") {
            const double first = text::EncodeDate(year, 1, 1).Value();
            // Weeks are counted in sevens from 1 January, whatever its weekday: days 1 to 7 are
            // week 1 and day 8 starts week 2.
            out += Number(static_cast<int>(std::floor(day) - first) / 7 + 1, 2, fill);
        } else if (e == "J") {
            // Julian day: 30/12/1899 is day 2415019.
            out += std::to_string(static_cast<long long>(std::floor(day)) + 2415019);
        }
    }
    return out;
}

double ParseDate(std::string_view input, std::string_view format)
{
    const bool defaultFormat = format.empty();
    const std::string fmt = defaultFormat ? "DD/MM/YYYY HH24:MI:SS" : std::string(format);
    int year = 1, month = 0, dom = 1, hour = 0, minute = 0, second = 0;
    // Oracle defaults a missing month to the current one; the host's masks always carry it.
    bool pm = false, hour12 = false, sawMonth = false;
    const text::DateTime today = text::Today();
    int curYear = 0, curMonth = 0, curDay = 0;
    text::DecodeDate(today, curYear, curMonth, curDay);
    // A mask without a year takes the current one. The day defaults to 1 and the time to midnight.
    year = curYear;
    std::size_t at = 0;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (at < input.size() && input[at] == ' ')
            ++at;
    };
    // Reads up to maxDigits digits after any blanks and stops at the first other character, so
    // 5/3/2024 needs no leading zeros. The limit also lets 05032024 be split by DD/MM/YYYY, and
    // keeps the number within an int.
    auto readNumber = [&](int maxDigits) {
        skipBlanks();
        const std::size_t start = at;
        while (at < input.size() && at - start < static_cast<std::size_t>(maxDigits) &&
               std::isdigit(static_cast<unsigned char>(input[at])))
            ++at;
        if (at == start)
            throw OracleError(1858, "a non-numeric character was found where a numeric was expected");
        return std::atoi(std::string(input.substr(start, at - start)).c_str());
    };
    while (i < fmt.size()) {
        // The date part, DD/MM/YYYY, fills the first 10 characters of the default mask. Text may
        // end anywhere after it, so 05/03/2024 14 is also accepted, with zero minutes and seconds.
        if (defaultFormat && at >= input.size() && i >= 10)
            break;  // the time is optional in the default format
        if (fmt[i] == '"') {
            const auto close = fmt.find('"', i + 1);
            // Quoted text is passed over by its length in bytes and is not compared with the
            // input.
            const std::size_t length = (close == std::string::npos ? fmt.size() : close) - i - 1;
            at += length;
            i += length + 2;
            continue;
        }
        const char* element = DateElementAt(fmt, i);
        if (!element) {
            // Punctuation in the format matches any punctuation (or none) in the text.
            if (at < input.size() && !std::isalnum(static_cast<unsigned char>(input[at])))
                ++at;
            ++i;
            continue;
        }
        const std::string_view e = element;
        i += e.size();
        if (e == "FM") {
            continue;
        }
        // Placed after the FM test, because FM consumes no text and may stand at the end of the
        // mask.
        if (at >= input.size())
            throw OracleError(1840, "input value not long enough for date format");
        if (e == "YYYY" || e == "RRRR") {
            year = readNumber(4);
        } else if (e == "YY" || e == "RR") {
            const std::size_t start = at;
            const int value = readNumber(e == "RR" ? 4 : 2);
            // With RR, 49 is 2049 and 50 is 1950, and a year written with four digits is taken as
            // it is. YY puts its two digits in the current century.
            if (at - start <= 2)
                year = e == "RR" ? (value < 50 ? 2000 + value : 1900 + value) : curYear / 100 * 100 + value;
            else
                year = value;
        } else if (e == "MM") {
            month = readNumber(2);
            sawMonth = true;
        } else if (e == "MON" || e == "MONTH") {
            std::string rest = text::UpperCase(input.substr(at));
            int found = 0;
            for (int k = 0; k < 12 && !found; ++k) {
                const std::string full = kMonths[k];
                // The full name is tried before the short one, or MARÇO would advance by only 3
                // bytes and leave the rest unread. MONTH still accepts the short form; MON reads
                // just the three letters.
                if (e == "MONTH" && rest.compare(0, full.size(), full) == 0) {
                    found = k + 1;
                    at += full.size();
                } else if (rest.compare(0, 3, kShortMonths[k]) == 0) {
                    found = k + 1;
                    at += 3;
                }
            }
            if (!found)
                throw OracleError(ora::kInvalidMonth, "not a valid month");
            month = found;
            sawMonth = true;
        } else if (e == "DD") {
            dom = readNumber(2);
        } else if (e == "HH24") {
            hour = readNumber(2);
            if (hour > 23)
                throw OracleError(1850, "hour must be between 0 and 23");
        } else if (e == "HH" || e == "HH12") {
            hour = readNumber(2);
            hour12 = true;
            if (hour < 1 || hour > 12)
                throw OracleError(1849, "hour must be between 1 and 12");
        } else if (e == "MI") {
            minute = readNumber(2);
            if (minute > 59)
                throw OracleError(1851, "minutes must be between 0 and 59");
        } else if (e == "SS") {
            second = readNumber(2);
            if (second > 59)
                throw OracleError(1852, "seconds must be between 0 and 59");
        } else if (e == "AM" || e == "PM") {
            // The text and not the mask says which half of the day it is, so a mask with AM also
            // reads PM.
            skipBlanks();
            pm = Starts(input, at, "PM");
            at += 2;
        } else if (e == "J") {
            const int julian = readNumber(7);
            // The inverse of J in FormatDate: 2451545 gives 36526, which is 01/01/2000. It returns
            // at once, since a Julian day is a complete date.
            return static_cast<double>(julian - 2415019);
        } else {
            throw OracleError(ora::kNotImplemented, "unimplemented feature: date format element " + std::string(e) + " in TO_DATE");
        }
    }
    skipBlanks();
    if (at < input.size())
        throw OracleError(ora::kDateFormat, "date format picture ends before converting entire input string");
    // Done after the loop because AM or PM may come before or after the hour. 12 AM becomes 0, 12
    // PM stays 12, and without either mark the hour counts as morning.
    if (hour12)
        hour = hour % 12 + (pm ? 12 : 0);
    if (!sawMonth)
        month = curMonth;
    if (year < 1 || year > 9999)
        throw OracleError(ora::kYearOutOfRange, "(full) year must be between -4713 and +9999, and not be 0");
    // Year and month are checked before the month's length is asked for below. 32 is refused as no
    // day of any month, and 31/04 with the separate error for a day the month does not have.
    if (month < 1 || month > 12)
        throw OracleError(ora::kInvalidMonth, "not a valid month");
    if (dom < 1 || dom > 31)
        throw OracleError(ora::kDayOfMonth, "day of month must be between 1 and last day of month");
    if (dom > text::DaysInAMonth(year, month))
        throw OracleError(ora::kDayOfMonthInvalid, "date not valid for month specified");
    return text::EncodeDateTime(year, month, dom, hour, minute, second).Value();
}

double ParseDateLiteral(std::string_view text, bool timestamp)
{
    // The expressions are static because compiling one is costly, and each is built once, on first
    // use. In the second, group 2 is hours and minutes and group 3 the seconds with their colon.
    static const std::regex date(R"((\d{1,4}-\d{1,2}-\d{1,2}))");
    static const std::regex moment(R"((\d{1,4}-\d{1,2}-\d{1,2})(?: (\d{1,2}:\d{1,2})(?:(:\d{1,2})(?:\.\d{1,9})?)?)?)");
    // A named copy is needed: the match results point into this string and are read until the
    // return.
    const std::string literal(text);
    std::smatch m;
    if (!std::regex_match(literal, m, timestamp ? moment : date))
        throw OracleError(ora::kLiteralFormat, "literal does not match format string");
    // A timestamp may lack its time and is then midnight. '2024-03-05 14:30:15.5' yields the date,
    // 14:30 and :15, which are joined again and read with the mask that has seconds; the range
    // checks are left to ParseDate.
    if (!timestamp || !m[2].matched)
        return ParseDate(m.str(1), "YYYY-MM-DD");
    // Dates hold whole seconds, as a DATE column does: the fraction is dropped.
    return ParseDate(m.str(1) + ' ' + m.str(2) + m.str(3), m[3].matched ? "YYYY-MM-DD HH24:MI:SS" : "YYYY-MM-DD HH24:MI");
}

double TruncDate(double day, std::string_view unit)
{
    const text::DateTime moment(day);
    int year = 0, month = 0, dom = 0, hour = 0, minute = 0, second = 0, msec = 0;
    text::DecodeDate(moment, year, month, dom);
    text::DecodeTime(moment, hour, minute, second, msec);
    // The unit is compared in upper case, and an empty one means the day. Each branch encodes the
    // date again from its decoded parts, which drops the smaller ones.
    const std::string u = Upper(unit);
    if (u.empty() || u == "DD" || u == "DDD" || u == "J")
        return text::EncodeDate(year, month, dom).Value();
    if (u == "MM" || u == "MON" || u == "MONTH" || u == "RM")
        return text::EncodeDate(year, month, 1).Value();
    if (u == "YYYY" || u == "YEAR" || u == "YYY" || u == "YY" || u == "Y" || u == "RRRR" || u == "RR" || u == "SYYYY")
        return text::EncodeDate(year, 1, 1).Value();
    // Integer division finds the quarter's first month: August gives 7 / 3 * 3 + 1 = 7, July.
    if (u == "Q")
        return text::EncodeDate(year, (month - 1) / 3 * 3 + 1, 1).Value();
    if (u == "HH" || u == "HH24" || u == "HH12")
        return text::EncodeDateTime(year, month, dom, hour, 0, 0).Value();
    if (u == "MI")
        return text::EncodeDateTime(year, month, dom, hour, minute, 0).Value();
    // Weeks start on Sunday, weekday 1, from which nothing is subtracted; a Saturday goes back 6
    // days.
    if (u == "D" || u == "DY" || u == "DAY")
        return text::EncodeDate(year, month, dom).Value() - (text::DayOfWeek(moment) - 1);
    throw OracleError(1898, "too many precision specifiers");
}

double RoundDate(double day, std::string_view unit)
{
    const text::DateTime moment(day);
    int year = 0, month = 0, dom = 0;
    text::DecodeDate(moment, year, month, dom);
    const std::string u = Upper(unit);
    // Half a unit is added and the rest truncated, so noon already goes to the next day. Hours and
    // minutes below do the same with 1/48 and 1/2880 of a day.
    if (u.empty() || u == "DD" || u == "DDD" || u == "J")
        return TruncDate(day + 0.5, "DD");
    // The 16th rounds up whatever the month's length. The month is added to day 1, which exists in
    // each month, and December passes into January of the next year.
    if (u == "MM" || u == "MON" || u == "MONTH" || u == "RM")
        return dom >= 16 ? text::IncMonth(text::EncodeDate(year, month, 1), 1).Value() : TruncDate(day, "MM");
    // July is the first month that rounds up to the next 1 January.
    if (u == "YYYY" || u == "YEAR" || u == "YYY" || u == "YY" || u == "Y" || u == "RRRR" || u == "RR" || u == "SYYYY")
        return text::EncodeDate(month >= 7 ? year + 1 : year, 1, 1).Value();
    if (u == "HH" || u == "HH24" || u == "HH12")
        return TruncDate(day + 1.0 / 48, "HH24");
    if (u == "MI")
        return TruncDate(day + 1.0 / 2880, "MI");
    // Units that TruncDate accepts but that have no rounding here, such as Q and DAY, end in this
    // error too.
    throw OracleError(ora::kNotImplemented, "unimplemented feature: ROUND of a date to '" + u + "'");
}

}
