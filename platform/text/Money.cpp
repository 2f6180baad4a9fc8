#include "platform/text/Money.h"

#include "platform/text/ConvertError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform::text {

namespace {

constexpr int kMaxDigits = 18;
// A double holds 15 significant decimal digits faithfully; reading it to 15 digits takes a product such as
// 1.9 * 21.45 (stored as 40.754999999999995) back to the decimal 40.755 it stands for.
constexpr int kSignificantDigits = 15;

// A decimal as its significant digits and the power of ten of the last one: 2.675 is {"2675", -3}.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal DecimalOf(double value)
{
    if (!std::isfinite(value))
        throw ConvertError("Valor inválido para cálculo monetário: " + std::to_string(value));
    // Scientific form: one digit, the point, the other digits, 'e' and the power of the first digit.
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kSignificantDigits - 1).ptr;
    const char* p = text;
    Decimal d;
    d.negative = *p == '-';
    if (d.negative)
        ++p;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.')
            d.digits += *p;
    d.digits.erase(std::max<std::size_t>(1, d.digits.find_last_not_of('0') + 1));
    int power = 0;
    const char* sign = p + 1;
    std::from_chars(*sign == '+' ? sign + 1 : sign, end, power);
    d.exponent = power - static_cast<int>(d.digits.size() - 1);
    return d;
}

std::int64_t FromDigits(const std::string& digits, int zeros, double value)
{
    if (digits.size() + static_cast<std::size_t>(zeros) > kMaxDigits)
        throw ConvertError("Valor fora do limite para cálculo monetário: " + std::to_string(value));
    std::int64_t n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    for (int i = 0; i < zeros; ++i)
        n *= 10;
    return n;
}

// Whether the dropped digits take the kept ones up: above a half always, a half by the tie rule.
bool RoundsUp(const std::string& dropped, std::int64_t kept, Tie tie)
{
    if (dropped.empty() || dropped[0] < '5')
        return false;
    if (dropped[0] > '5' || dropped.find_first_not_of('0', 1) != std::string::npos)
        return true;
    return tie == Tie::AwayFromZero || kept % 2 != 0;
}

std::int64_t SignOf(std::int64_t n) { return n < 0 ? -1 : 1; }

// Round half away from zero of n / d, d > 0.
std::int64_t DivideRounded(__int128 n, __int128 d)
{
    const __int128 magnitude = (n < 0 ? -n : n);
    const __int128 q = (magnitude * 2 + d) / (d * 2);
    return static_cast<std::int64_t>(n < 0 ? -q : q);
}

std::int64_t DivideTruncated(__int128 n, __int128 d)
{
    return static_cast<std::int64_t>(n / d);
}

std::int64_t FloorDivide(std::int64_t n, std::int64_t d)
{
    const std::int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

std::vector<std::int64_t> ShareCents(std::int64_t total, const std::vector<std::int64_t>& weights, std::size_t taker,
                                     std::int64_t (*divide)(__int128, __int128))
{
    __int128 sum = 0;
    for (std::int64_t w : weights)
        sum += w;
    std::vector<std::int64_t> shares(weights.size(), 0);
    std::int64_t given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (i == taker || sum == 0)
            continue;
        shares[i] = divide(static_cast<__int128>(total) * weights[i], sum);
        given += shares[i];
    }
    shares[taker] = total - given;
    return shares;
}

std::vector<double> ToAmounts(const std::vector<std::int64_t>& cents)
{
    std::vector<double> amounts;
    amounts.reserve(cents.size());
    for (std::int64_t c : cents)
        amounts.push_back(FromCents(c));
    return amounts;
}

}

std::int64_t ScaledDecimal(double value, int decimals, Tie tie)
{
    const Decimal d = DecimalOf(value);
    const int shift = d.exponent + decimals;
    std::int64_t n = 0;
    if (shift >= 0) {
        n = FromDigits(d.digits, shift, value);
    } else {
        const std::size_t drop = static_cast<std::size_t>(-shift);
        const std::size_t keep = drop >= d.digits.size() ? 0 : d.digits.size() - drop;
        const std::string dropped = std::string(drop > d.digits.size() ? drop - d.digits.size() : 0, '0') +
                                    d.digits.substr(keep);
        n = FromDigits(d.digits.substr(0, keep), 0, value);
        if (RoundsUp(dropped, n, tie))
            ++n;
    }
    return d.negative ? -n : n;
}

double RoundDecimal(double value, int decimals, Tie tie)
{
    // Past the value's own decimals there is nothing to round (and the scaled integer might not hold it).
    const int places = std::min(decimals, -DecimalOf(value).exponent);
    const double n = static_cast<double>(ScaledDecimal(value, places, tie));
    // Powers of ten up to 10^22 are exact doubles, so one division or product gives the nearest double.
    return places >= 0 ? n / std::pow(10.0, places) : n * std::pow(10.0, -places);
}

std::int64_t ToCents(double amount) { return ScaledDecimal(amount, 2); }

double FromCents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

double Cents(double amount) { return FromCents(ToCents(amount)); }

double PercentOf(double amount, double percent)
{
    // Fifteen digits by fifteen fit in 128 bits; the exponent takes the division by a hundred.
    const Decimal a = DecimalOf(amount);
    const Decimal p = DecimalOf(percent);
    const __int128 product = static_cast<__int128>(FromDigits(a.digits, 0, amount)) * FromDigits(p.digits, 0, percent);
    std::string text;
    for (__int128 n = product; n != 0 || text.empty(); n /= 10)
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    text += 'e' + std::to_string(a.exponent + p.exponent - 2);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return a.negative != p.negative ? -result : result;
}

std::strong_ordering CompareCents(double a, double b) { return ToCents(a) <=> ToCents(b); }

bool SameCents(double a, double b) { return ToCents(a) == ToCents(b); }

std::vector<double> SplitInstalments(double total, int count)
{
    if (count <= 0)
        throw std::invalid_argument("Quantidade de parcelas inválida: " + std::to_string(count));
    const std::int64_t cents = ToCents(total);
    const std::int64_t each = FloorDivide(cents, count);
    std::vector<std::int64_t> parts(static_cast<std::size_t>(count), each);
    parts.back() = cents - each * (count - 1);
    return ToAmounts(parts);
}

std::vector<double> Apportion(double total, std::span<const double> weights, Rest rest)
{
    if (weights.empty())
        throw std::invalid_argument("Rateio sem itens para distribuir o valor");
    std::vector<std::int64_t> scaled;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] < 0)
            throw std::invalid_argument("Rateio com peso negativo: " + std::to_string(weights[i]));
        scaled.push_back(ScaledDecimal(weights[i], 6));
        if (scaled[i] > scaled[largest])
            largest = i;
    }
    const std::size_t taker = rest == Rest::ToLargest ? largest : weights.size() - 1;
    const std::int64_t cents = ToCents(total);
    auto shares = ShareCents(cents, scaled, taker, DivideRounded);
    if (cents != 0 && SignOf(shares[taker]) != SignOf(cents) && shares[taker] != 0)
        shares = ShareCents(cents, scaled, taker, DivideTruncated);
    return ToAmounts(shares);
}

}
