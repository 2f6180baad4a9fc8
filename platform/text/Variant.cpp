/*
 * Converts and compares values whose kind is in type_ and whose payload sits in one of three
 * members: int_ for integers, booleans and scaled currency amounts, double_ for floats and dates,
 * string_ for text. The conversions switch on the kind and read the matching member; Null ends in
 * FailCast. Comparison is built on top of them: Null and Empty are settled first, integers,
 * currencies and strings are compared in their own form, and other pairs meet as doubles.
 */
#include "platform/text/Variant.h"

#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Rounding.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace platform::text {

namespace {

// Boolean belongs here because its payload is also in int_. In CompareVariants this pairs it with
// integers through AsInt64, where True reads as -1, so True equals -1 and not 1.
bool IsIntegerKind(VarType type)
{
    return type == VarType::SmallInt || type == VarType::Integer || type == VarType::Int64
        || type == VarType::Boolean;
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char holding
        // a UTF-8 byte can be.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// Keeps only the direction of the difference. Converting it to int instead would turn 0.25 into 0
// and make unequal values look equal.
int Sign(double difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

}

Variant Variant::Null()
{
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

Variant Variant::SmallInt(std::int16_t value)
{
    // The value is stored as for Integer; only the kind differs, so both share the same conversion
    // branches.
    Variant v(static_cast<int>(value));
    v.type_ = VarType::SmallInt;
    return v;
}

bool Variant::IsNumeric() const
{
    return IsIntegerKind(type_) || type_ == VarType::Double || type_ == VarType::Currency;
}

const char* VarTypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::SmallInt: return "SmallInt";
    case VarType::Integer: return "Integer";
    case VarType::Int64: return "Int64";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::DateTime: return "Date";
    case VarType::String: return "String";
    case VarType::Boolean: return "Boolean";
    }
    return "Unknown";
}

namespace {

// The kind of a value as the clerk's message names it.
const char* ShownKind(VarType type)
{
    switch (type) {
    case VarType::Empty: return "vazio";
    case VarType::Null: return "nulo";
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64: return "número inteiro";
    case VarType::Double: return "número";
    case VarType::Currency: return "valor monetário";
    case VarType::DateTime: return "data";
    case VarType::String: return "texto";
    case VarType::Boolean: return "valor lógico";
    }
    return "desconhecido";
}

}

// Never returns, which is why the Null cases in the switches below need no break: control cannot
// run on into the next case. The message names kinds, not contents: Null read as a date gives "um
// valor nulo em data".
void Variant::FailCast(VarType target) const
{
    throw ConvertError(std::string("Não foi possível converter um valor ") + ShownKind(type_) + " em " + ShownKind(target));
}

std::string Variant::AsString() const
{
    switch (type_) {
    case VarType::Empty: return {};
    case VarType::Null: FailCast(VarType::String);
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64: return IntToStr(int_);
    case VarType::Double: return FloatToStr(double_);
    // int_ holds the amount already multiplied by the currency scale, so it must go back through
    // FromScaled and not be printed as an integer.
    case VarType::Currency: return CurrToStr(Currency::FromScaled(int_));
    case VarType::DateTime: return DateTimeToStr(DateTime(double_));
    case VarType::String: return string_;
    case VarType::Boolean: return int_ ? "True" : "False";
    }
    FailCast(VarType::String);
}

// Reached from AsInt64 for the kinds other than Int64 and Integer, which are answered inline.
std::int64_t Variant::ConvertedInt64() const
{
    switch (type_) {
    case VarType::Empty: return 0;
    case VarType::Null: FailCast(VarType::Int64);
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64: return int_;
    case VarType::Boolean: return int_ ? -1 : 0;
    // The scale is divided out before rounding, so an amount of 2.5 gives 2 and one of 3.5 gives
    // 4.
    case VarType::Currency: return RoundBankers(static_cast<double>(int_) / Currency::kScale);
    case VarType::Double:
    case VarType::DateTime:
        // The bound lies just under 2^63 (about 9.223e18), so the rounded result fits in 64 bits.
        // NaN needs the isfinite test, since it would pass a comparison with the bound.
        if (!std::isfinite(double_) || std::fabs(double_) >= 9.2e18)
            throw ConvertError("Estouro aritmético ao converter " + FloatToStr(double_) + " em número inteiro");
        return RoundBankers(double_);
    case VarType::String: {
        std::int64_t value = 0;
        // Whole numbers are parsed as integers first, because a double cannot hold every digit
        // beyond 2^53. Only text that fails this is tried as a fraction and rounded.
        if (TryStrToInt64(string_, value))
            return value;
        double number = 0;
        if (TryStrToFloat(string_, number) && std::fabs(number) < 9.2e18)
            return RoundBankers(number);
        return StrToInt64(string_);
    }
    }
    FailCast(VarType::Int64);
}

int Variant::AsInteger() const
{
    if (type_ == VarType::Null)
        FailCast(VarType::Integer);
    const std::int64_t value = AsInt64();
    // Narrowing happens only after this check, so 2147483648 raises an error instead of wrapping
    // to a negative number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw ConvertError("Estouro aritmético ao converter " + IntToStr(value) + " em número inteiro");
    return static_cast<int>(value);
}

double Variant::ConvertedFloat() const
{
    switch (type_) {
    case VarType::Empty: return 0.0;
    case VarType::Null: FailCast(VarType::Double);
    case VarType::SmallInt:
    case VarType::Integer:
    // Integers beyond 2^53 may lose their last digits here, which is why CompareVariants does not
    // bring integer pairs through this method.
    case VarType::Int64: return static_cast<double>(int_);
    case VarType::Boolean: return int_ ? -1.0 : 0.0;
    case VarType::Currency: return Currency::FromScaled(int_).ToDouble();
    case VarType::Double:
    case VarType::DateTime: return double_;
    case VarType::String: return StrToFloat(string_);
    }
    FailCast(VarType::Double);
}

// Currency and text are read without a detour through AsFloat. The other kinds take that detour,
// so Empty becomes 0 and True becomes -1. Null is caught here so that the error names the currency
// kind and not the float one.
Currency Variant::AsCurrency() const
{
    switch (type_) {
    case VarType::Null: FailCast(VarType::Currency);
    case VarType::Currency: return Currency::FromScaled(int_);
    case VarType::String: return StrToCurr(string_);
    default: return Currency::FromDouble(AsFloat());
    }
}

DateTime Variant::AsDateTime() const
{
    switch (type_) {
    case VarType::Null: FailCast(VarType::DateTime);
    case VarType::String: return StrToDateTime(string_);
    case VarType::DateTime: return DateTime(double_);
    // A number is taken as the date's own numeric value, the one AsFloat returns for a DateTime.
    default: return DateTime(AsFloat());
    }
}

bool Variant::AsBoolean() const
{
    switch (type_) {
    case VarType::Empty: return false;
    case VarType::Null: FailCast(VarType::Boolean);
    case VarType::String: {
        // The two words are tried before the number, in either letter case; after that "0" is
        // False and "2" is True.
        if (SameText(string_, "True"))
            return true;
        if (SameText(string_, "False"))
            return false;
        double number = 0;
        if (TryStrToFloat(string_, number))
            return number != 0;
        throw ConvertError("'" + string_ + "' não é um valor lógico válido");
    }
    // The scaled amount is tested without rounding, so even the smallest nonzero amount is True.
    case VarType::Currency: return int_ != 0;
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Boolean: return int_ != 0;
    case VarType::Double:
    case VarType::DateTime: return double_ != 0;
    }
    FailCast(VarType::Boolean);
}

std::string VarToStr(const Variant& value)
{
    return value.IsNull() ? std::string() : value.AsString();
}

int CompareVariants(const Variant& a, const Variant& b)
{
    const bool aNone = a.IsNull() || a.IsEmpty();
    const bool bNone = b.IsNull() || b.IsEmpty();
    if (aNone || bNone) {
        // Null sorts before Empty, so the two are not equal to each other although both come
        // before real values.
        if (aNone && bNone)
            return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
        return aNone ? -1 : 1;
    }
    const VarType ta = a.Type();
    const VarType tb = b.Type();
    if (ta == VarType::String && tb == VarType::String) {
        // compare may return a number of any size; it is reduced to -1, 0 or 1 like the other
        // branches. The order is by bytes, so "B" comes before "a".
        const int c = a.AsString().compare(b.AsString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Compared as 64-bit integers: as doubles, 9007199254740993 and 9007199254740992 would come
    // out equal.
    if (IsIntegerKind(ta) && IsIntegerKind(tb)) {
        const auto x = a.AsInt64();
        const auto y = b.AsInt64();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == VarType::Currency && tb == VarType::Currency) {
        const auto x = a.AsCurrency();
        const auto y = b.AsCurrency();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Text facing a date is parsed as a date. The last line would parse it as a plain number
    // instead.
    if (ta == VarType::DateTime && tb == VarType::String)
        return Sign(a.AsFloat() - b.AsDateTime().Value());
    if (ta == VarType::String && tb == VarType::DateTime)
        return Sign(a.AsDateTime().Value() - b.AsFloat());
    // Mixed numeric kinds end here: Integer 2 against Double 2.5 gives -0.5 and so -1. Text
    // against a number is parsed by AsFloat.
    return Sign(a.AsFloat() - b.AsFloat());
}

bool operator==(const Variant& a, const Variant& b)
{
    // Empty is left to CompareVariants, where it equals only another Empty, not 0 or "".
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    return CompareVariants(a, b) == 0;
}

}
