#pragma once

#include "platform/text/Currency.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

enum class VarType { Empty, Null, SmallInt, Integer, Int64, Double, Currency, DateTime, String, Boolean };

// A value of one of the platform's kinds, or Null (no value) or Empty (never assigned).
// Conversions follow the platform: strings parse with the Brazilian settings, numbers
// to integers round ties to even, True is -1 as a number, and every impossible
// conversion is a ConvertError naming the value.
class Variant {
public:
    Variant() = default;
    Variant(int value) : type_(VarType::Integer), int_(value) {}
    Variant(std::int64_t value) : type_(VarType::Int64), int_(value) {}
    // SQLite's 64-bit integers are long long, a type apart from int64_t here.
    Variant(long long value) : type_(VarType::Int64), int_(static_cast<std::int64_t>(value)) {}
    Variant(double value) : type_(VarType::Double), double_(value) {}
    Variant(bool value) : type_(VarType::Boolean), int_(value ? 1 : 0) {}
    Variant(Currency value) : type_(VarType::Currency), int_(value.Scaled()) {}
    Variant(DateTime value) : type_(VarType::DateTime), double_(value.Value()) {}
    Variant(const char* value) : type_(VarType::String), string_(value) {}
    Variant(std::string_view value) : type_(VarType::String), string_(value) {}
    Variant(std::string value) : type_(VarType::String), string_(std::move(value)) {}
    Variant(const void*) = delete;

    static Variant Null();
    static Variant SmallInt(std::int16_t value);
    // A string of bytes, which the database stores as a BLOB.
    static Variant Bytes(std::string value)
    {
        Variant v(std::move(value));
        v.bytes_ = true;
        return v;
    }

    VarType Type() const { return type_; }
    bool IsNull() const { return type_ == VarType::Null; }
    bool IsBytes() const { return bytes_; }
    bool IsEmpty() const { return type_ == VarType::Empty; }
    bool IsNumeric() const;

    // Null raises on every conversion; Empty reads as "", 0 and False.
    std::string AsString() const;
    int AsInteger() const;
    // The kinds held as they are read inline; the others are converted out of line.
    std::int64_t AsInt64() const
    {
        if (type_ == VarType::Int64 || type_ == VarType::Integer)
            return int_;
        return ConvertedInt64();
    }
    double AsFloat() const
    {
        if (type_ == VarType::Double)
            return double_;
        return ConvertedFloat();
    }
    Currency AsCurrency() const;
    DateTime AsDateTime() const;
    bool AsBoolean() const;
    // The text of a String value in place, without a copy; valid while the value lives unchanged.
    std::string_view StringView() const { return string_; }

private:
    [[noreturn]] void FailCast(VarType target) const;
    std::int64_t ConvertedInt64() const;
    double ConvertedFloat() const;

    VarType type_ = VarType::Empty;
    std::int64_t int_ = 0;
    double double_ = 0.0;
    std::string string_;
    bool bytes_ = false;
};

// Name of a kind as the platform reports it in conversion errors ("Null", "Double").
const char* VarTypeName(VarType type);

// The value as text, Null and Empty as "".
std::string VarToStr(const Variant& value);
inline bool VarIsNull(const Variant& value) { return value.IsNull(); }

// Null equals only Null. Numbers compare by value across kinds, a string against a
// number by its numeric value (ConvertError when it is none), strings byte by byte.
bool operator==(const Variant& a, const Variant& b);

// Orders Null and Empty before any value; otherwise as for equality. Returns <0, 0, >0.
int CompareVariants(const Variant& a, const Variant& b);

}
