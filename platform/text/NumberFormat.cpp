/*
 * Converts numbers to text and back under given separators. A double or a Currency first becomes a
 * sign, a digit string and a power of ten, so rounding works on decimal characters; the result is
 * then written out plainly or fitted into a mask, which is split into sections, analysed and
 * walked character by character. The first section decides whether a value counts as zero before
 * the section to use is picked. Parsing checks the grammar by hand, passes a normalised text to
 * std::from_chars and reports failure by a bool, a fallback or a ConvertError.
 */
#include "platform/text/NumberFormat.h"

#include "platform/text/ConvertError.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace platform::text {

namespace {

// A decimal number as 0.digits x 10^exponent; no digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// A digit string made up of zeros ends up empty, which the other functions take as zero.
void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Reads a finite value to 15 significant digits: 2.675 prints as 2.67500000000000e+00, which gives
// the digits 2675 and the exponent 1. NaN and infinities have no such text, so callers sort them
// out first.
Decimal DecimalFromDouble(double value)
{
    Decimal d;
    d.negative = value < 0;
    if (value == 0)
        return d;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const std::string text = buf;
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // printf puts the point after the first digit and Decimal puts it before, hence one more on
    // the exponent.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    StripTrailingZeros(d);
    return d;
}

// Works on the integer count of ten-thousandths, so no binary fraction is involved: 1.2345 is
// 12345, five digits, hence the exponent 5 - 4 = 1; 0.0005 gives the digit 5 and the exponent -3.
Decimal DecimalFromCurrency(Currency value)
{
    Decimal d;
    d.negative = value.Scaled() < 0;
    const std::int64_t scaled = value.Scaled();
    // Negating as unsigned keeps the lowest 64-bit value well defined, as it has no positive
    // signed counterpart.
    const auto magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    if (magnitude == 0)
        return d;
    d.digits = std::to_string(magnitude);
    d.exponent = static_cast<int>(d.digits.size()) - 4;
    StripTrailingZeros(d);
    return d;
}

// Keeps `count` leading digits, rounding the rest half away from zero.
void KeepDigits(Decimal& d, int count)
{
    if (count >= static_cast<int>(d.digits.size()))
        return;
    // The first digit lies at least one place below the rounding digit, so the number is under
    // half a unit and becomes zero.
    if (count < 0) {
        d.digits.clear();
        return;
    }
    // The first dropped digit settles the rounding, and as the sign is kept apart, up means away
    // from zero. A count of 0 can still leave a number: 0.06 to one decimal has digit 6 and
    // exponent -1, and turns into digit 1 with exponent 0, that is 0.1.
    const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // The carry ran out at the front: 9.99 to one decimal goes from 99 to 00, then to 100
            // with the exponent raised from 1 to 2, which is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

// The exponent counts the digits before the point, so adding the decimals gives the digits to
// keep: 1.2345 to two decimals keeps 1 + 2 = 3.
void RoundToDecimals(Decimal& d, int decimals)
{
    KeepDigits(d, d.exponent + decimals);
}

// Gives an empty text, not 0, for a number below one; the callers decide whether a zero is shown.
// Digits that stop before the point are filled up: 12 with exponent 4 gives 1200.
std::string IntegerDigits(const Decimal& d)
{
    if (d.exponent <= 0)
        return {};
    std::string result = d.digits.substr(0, static_cast<std::size_t>(std::min<int>(d.exponent, static_cast<int>(d.digits.size()))));
    result.append(static_cast<std::size_t>(d.exponent) - result.size(), '0');
    return result;
}

// Zeros between the point and the first digit are not in the digit string, so a negative exponent
// puts them back: digit 5 with exponent -3 gives 0005.
std::string FractionDigits(const Decimal& d)
{
    if (d.exponent >= static_cast<int>(d.digits.size()))
        return {};
    if (d.exponent <= 0)
        return std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
    return d.digits.substr(static_cast<std::size_t>(d.exponent));
}

// Plain text without thousands separators: "1234,5", "0,001".
std::string FixedText(const Decimal& d, char decimalSeparator)
{
    // Tested before the sign, so a zero is written without a minus.
    if (d.digits.empty())
        return "0";
    std::string result = d.negative ? "-" : "";
    const std::string integer = IntegerDigits(d);
    result += integer.empty() ? "0" : integer;
    const std::string fraction = FractionDigits(d);
    if (!fraction.empty()) {
        result += decimalSeparator;
        result += fraction;
    }
    return result;
}

std::string SpecialText(double value)
{
    // NaN goes first because value < 0 is false for it and it would come out as INF.
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// The mask of one section and what its placeholders ask for.
struct Section {
    // A view into the caller's mask, which must outlive the section.
    std::string_view text;
    int integerPlaces = 0;
    int firstZero = -1;     // index of the first 0 among the integer places
    int decimalPlaces = 0;
    // Index of the last 0 among the decimal places; decimals up to it are printed even when they
    // are zero.
    int lastDecimalZero = -1;
    bool thousands = false;
    bool scientific = false;
};

// Cuts at semicolons outside quotes, at most twice; a further one stays in the third piece. There
// is at least one piece, so the caller may read the first without a check.
std::vector<std::string_view> SplitSections(std::string_view mask)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';' && sections.size() < 2) {
            sections.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(mask.substr(start));
    return sections;
}

// Without a sign behind it an E is a literal, so words in a mask keep theirs.
bool IsExponentAt(std::string_view text, std::size_t i)
{
    return (text[i] == 'E' || text[i] == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-');
}

// Counts the places before anything is written, as the writer needs them to align the digits.
// #,##0.00 gives 4 integer places with the first 0 at index 3, 2 decimal places with the last 0 at
// index 1, and thousands on.
Section AnalyseSection(std::string_view text)
{
    Section s;
    s.text = text;
    bool afterPoint = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                if (c == '0')
                    s.lastDecimalZero = s.decimalPlaces;
                ++s.decimalPlaces;
            } else {
                if (c == '0' && s.firstZero < 0)
                    s.firstZero = s.integerPlaces;
                ++s.integerPlaces;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            s.thousands = true;
        } else if (IsExponentAt(text, i)) {
            s.scientific = true;
            // The zeros behind the exponent sign are exponent places and must not be counted as
            // decimals.
            break;
        }
    }
    return s;
}

// Write prepares the digit strings and the number of printed decimals, then Emit walks the mask
// and uses them. Section and settings are held by reference: a temporary section lasts long enough
// when the writer is created and used in one expression, as in FormatDecimal.
class SectionWriter {
public:
    SectionWriter(const Section& section, const FormatSettings& settings) : section_(section), settings_(settings) {}

    std::string Write(const Decimal& value, bool minus)
    {
        Decimal d = value;
        int exponent = 0;
        if (section_.scientific) {
            const int integerDigits = std::max(section_.integerPlaces, 1);
            KeepDigits(d, integerDigits + section_.decimalPlaces);
            if (!d.digits.empty()) {
                // Taken after the rounding, which may have raised the exponent: 9999 under
                // 0.00E+00 rounds to digit 1 with exponent 5, so the mantissa is 1.00 and the
                // printed exponent 5 - 1 = 4.
                exponent = d.exponent - integerDigits;
                d.exponent = integerDigits;
            }
        } else {
            RoundToDecimals(d, section_.decimalPlaces);
        }
        integer_ = IntegerDigits(d);
        // Places from the first 0 up to the point are filled: #,##0 asks for 4 - 3 = 1 digit,
        // while a mask with # alone asks for none and prints 0.5 with nothing before the
        // separator.
        const int minimum = section_.firstZero < 0 ? 0 : section_.integerPlaces - section_.firstZero;
        if (static_cast<int>(integer_.size()) < minimum)
            integer_.insert(0, static_cast<std::size_t>(minimum) - integer_.size(), '0');
        fraction_ = FractionDigits(d);
        printedDecimals_ = section_.lastDecimalZero + 1;
        // Decimals under a # are printed up to the last one that is not zero: under 0.0## the
        // value 1.25 prints two decimals, and 1 still prints one because of the 0.
        for (int i = static_cast<int>(fraction_.size()) - 1; i >= printedDecimals_; --i) {
            if (fraction_[static_cast<std::size_t>(i)] != '0') {
                printedDecimals_ = i + 1;
                break;
            }
        }
        // Filled to the full number of places so that Emit can index each decimal it prints.
        fraction_.resize(static_cast<std::size_t>(section_.decimalPlaces), '0');

        out_.clear();
        if (minus)
            out_ += '-';
        Emit(exponent);
        return out_;
    }

private:
    void EmitIntegerDigit(std::size_t index)
    {
        out_ += integer_[index];
        // Grouping counts the digits still to come and covers filled-up zeros too: 12 under
        // 000,000 has the digits 000012 and gets a separator after the third.
        const std::size_t right = integer_.size() - 1 - index;
        if (section_.thousands && !section_.scientific && right > 0 && right % 3 == 0)
            out_ += settings_.ThousandSeparator;
    }

    // Digits beyond the mask's places go out at its first place.
    void EmitIntegerPlace(int place)
    {
        // 12345 under #,##0 has 5 - 4 = 1 extra digit: the first place writes digits 0 and 1, the
        // next ones digits 2, 3 and 4. For 5 under ##0 it is -2, and the first two places write
        // nothing.
        const int extra = static_cast<int>(integer_.size()) - section_.integerPlaces;
        if (place == 0) {
            for (int i = 0; i <= extra; ++i)
                EmitIntegerDigit(static_cast<std::size_t>(i));
        } else if (place + extra >= 0) {
            EmitIntegerDigit(static_cast<std::size_t>(place + extra));
        }
    }

    // Expects i at an E with a sign behind it. A minus is written for either form, a plus just for
    // E+; up to four zeros set the least number of exponent digits.
    void EmitExponent(std::string_view text, std::size_t& i, int exponent)
    {
        out_ += text[i];
        const bool alwaysSign = text[i + 1] == '+';
        i += 2;
        int places = 0;
        while (i < text.size() && text[i] == '0' && places < 4) {
            ++places;
            ++i;
        }
        // Back to the last character used, because the loop in Emit steps on.
        --i;
        if (exponent < 0)
            out_ += '-';
        else if (alwaysSign)
            out_ += '+';
        std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
        if (static_cast<int>(digits.size()) < places)
            digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
        out_ += digits;
    }

    void Emit(int exponent)
    {
        const std::string_view text = section_.text;
        int integerPlace = 0;
        int decimalPlace = 0;
        bool afterPoint = false;
        bool exponentDone = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\'' || c == '"') {
                const auto close = text.find(c, i + 1);
                // A quote without its partner takes the rest of the section as literal text.
                const auto end = close == std::string_view::npos ? text.size() : close;
                out_.append(text.substr(i + 1, end - i - 1));
                i = end;
            } else if (c == '0' || c == '#') {
                if (afterPoint) {
                    if (decimalPlace < printedDecimals_)
                        out_ += fraction_[static_cast<std::size_t>(decimalPlace)];
                    ++decimalPlace;
                } else {
                    EmitIntegerPlace(integerPlace++);
                }
            } else if (c == '.' && !afterPoint) {
                // No integer place will write these digits, so a mask such as .00 writes them
                // here: 12.5 puts 12 ahead of the separator.
                if (section_.integerPlaces == 0)
                    out_ += integer_;
                afterPoint = true;
                // The separator needs a decimal behind it: 3 under 0.## prints as 3 alone.
                if (printedDecimals_ > 0)
                    out_ += settings_.DecimalSeparator;
            } else if (c == '.' || c == ',') {
                continue;
            } else if (!exponentDone && section_.scientific && IsExponentAt(text, i)) {
                EmitExponent(text, i, exponent);
                exponentDone = true;
            } else {
                out_ += c;
            }
        }
    }

    const Section& section_;
    const FormatSettings& settings_;
    std::string integer_;
    std::string fraction_;
    int printedDecimals_ = 0;
    std::string out_;
};

// The chosen section gets the unrounded value and rounds it to its own places, so nothing is
// rounded twice. Under 0.00;(0.00) the value -5 goes to the second section without a minus, as
// that section brings its own marks; an empty second section falls back to the first with a minus.
std::string FormatDecimal(std::string_view mask, const Decimal& value, const FormatSettings& settings)
{
    const auto texts = SplitSections(mask);
    const Section first = AnalyseSection(texts[0]);
    Decimal rounded = value;
    // Rounds as the writer would for the first section, so -0.004 under 0.00 is already found to
    // be zero here.
    if (first.scientific)
        KeepDigits(rounded, std::max(first.integerPlaces, 1) + first.decimalPlaces);
    else
        RoundToDecimals(rounded, first.decimalPlaces);

    // A value that rounds to zero is zero: no minus sign, the zero section if any.
    if (rounded.digits.empty()) {
        Decimal zero;
        if (texts.size() > 2 && !texts[2].empty())
            return SectionWriter(AnalyseSection(texts[2]), settings).Write(zero, false);
        return SectionWriter(first, settings).Write(zero, false);
    }
    if (value.negative && texts.size() > 1 && !texts[1].empty())
        return SectionWriter(AnalyseSection(texts[1]), settings).Write(value, false);
    return SectionWriter(first, settings).Write(value, value.negative);
}

// Grammar of the platform's float text: [sign] digits [separator digits] [E [sign] digits].
bool ParseFloatText(std::string_view text, double& value, char separator, bool acceptBoth)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Collects the text in the form std::from_chars reads, with a point as the separator whatever
    // the settings say.
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        plain += text[i++];
        ++digits;
    }
    // One separator at most: with acceptBoth, 1.234 is read as a number between 1 and 2, and
    // 1.234,5 is refused because the comma is left over below.
    if (i < text.size() && (text[i] == separator || (acceptBoth && (text[i] == ',' || text[i] == '.')))) {
        plain += '.';
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            plain += text[i++];
            ++digits;
        }
    }
    // Digits on one side are enough, so ,5 and 5, pass while a lone sign or separator does not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    // std::from_chars takes a leading minus but no plus. At least one digit was collected, so the
    // first character exists.
    const char* begin = plain.data() + (plain[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, plain.data() + plain.size(), value);
    // A number too large for a double, such as 1E400, is a failure and not an infinity.
    return result.ec == std::errc() && std::isfinite(value);
}

std::string Quoted(std::string_view text)
{
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

[[noreturn]] void FailFloat(std::string_view text)
{
    throw ConvertError(Quoted(text) + " não é um número válido");
}

[[noreturn]] void FailInteger(std::string_view text)
{
    throw ConvertError(Quoted(text) + " não é um número inteiro válido");
}

}

std::string FormatFloat(std::string_view mask, double value, const FormatSettings& settings)
{
    // Must come first: a NaN would pass the size test below and reach the digit conversion.
    if (!std::isfinite(value))
        return SpecialText(value);
    // Beyond 18 integer digits the platform gives up the mask.
    if (mask.empty() || std::fabs(value) >= 1e18)
        return FloatToStr(value, settings);
    return FormatDecimal(mask, DecimalFromDouble(value), settings);
}

std::string FormatCurr(std::string_view mask, Currency value, const FormatSettings& settings)
{
    if (mask.empty())
        return CurrToStr(value, settings);
    return FormatDecimal(mask, DecimalFromCurrency(value), settings);
}

std::string FloatToStr(double value, const FormatSettings& settings)
{
    if (!std::isfinite(value))
        return SpecialText(value);
    const Decimal d = DecimalFromDouble(value);
    if (d.digits.empty())
        return "0";
    // The exponent with one digit before the point. From -5 to 14 the text is plain: 0.00001 is
    // written out, 0.000001 becomes 1E-6 and a 1 with fifteen zeros becomes 1E15.
    const int exponent = d.exponent - 1;
    if (exponent < 15 && exponent >= -5)
        return FixedText(d, settings.DecimalSeparator);
    std::string result = d.negative ? "-" : "";
    result += d.digits[0];
    if (d.digits.size() > 1) {
        result += settings.DecimalSeparator;
        result += d.digits.substr(1);
    }
    return result + "E" + std::to_string(exponent);
}

std::string CurrToStr(Currency value, const FormatSettings& settings)
{
    return FixedText(DecimalFromCurrency(value), settings.DecimalSeparator);
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& settings)
{
    return ParseFloatText(text, value, settings.DecimalSeparator, false);
}

double StrToFloat(std::string_view text, const FormatSettings& settings)
{
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        FailFloat(text);
    return value;
}

double StrToFloatDef(std::string_view text, double fallback, const FormatSettings& settings)
{
    double value = 0;
    return TryStrToFloat(text, value, settings) ? value : fallback;
}

Currency StrToCurr(std::string_view text, const FormatSettings& settings)
{
    const double value = StrToFloat(text, settings);
    // Keeps the count of ten-thousandths inside 64 bits, whose largest value stands for
    // 922337203685477.5807. An amount too large gives the same message as a malformed one.
    if (std::fabs(value) >= 922337203685477.0)
        FailFloat(text);
    return Currency::FromDouble(value);
}

double ParseDecimal(std::string_view text, bool acceptBoth, const FormatSettings& settings)
{
    double value = 0;
    if (!ParseFloatText(text, value, settings.DecimalSeparator, acceptBoth))
        FailFloat(text);
    return value;
}

// On a false return the value may have been overwritten: 12abc stores 12 before the check of the
// end fails. The callers below parse into a local for that reason or use it just on success.
bool TryStrToInt64(std::string_view text, std::int64_t& value)
{
    // Leading blanks are skipped as the platform does; anything after the digits is an error.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '+') {
        ++i;
        // std::from_chars accepts a minus, so without this test +-5 would pass as -5.
        if (i < text.size() && text[i] == '-')
            return false;
    }
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Parses in 64 bits and checks the range before the narrowing cast; on failure value keeps its
// content.
bool TryStrToInt(std::string_view text, int& value)
{
    std::int64_t wide = 0;
    if (!TryStrToInt64(text, wide) || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(wide);
    return true;
}

std::int64_t StrToInt64(std::string_view text)
{
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value))
        FailInteger(text);
    return value;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t fallback)
{
    std::int64_t value = 0;
    return TryStrToInt64(text, value) ? value : fallback;
}

int StrToInt(std::string_view text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        FailInteger(text);
    return value;
}

int StrToIntDef(std::string_view text, int fallback)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

}
