/*
 * Gives a dataset column its typed reads, writes, conversion and text forms. A field keeps no
 * value of its own: reads ask the dataset for the current value at the field's index, and writes
 * hand the field and a Variant to the dataset's SetFieldValue, so what a read returns follows the
 * dataset's current row. Convert brings a value to the field's data type, with Typed doing the
 * part that can fail. The text methods build on the same reads and let the OnGetText and OnSetText
 * handlers take over when set.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"
#include "platform/text/EditMask.h"
#include "platform/text/NumberFormat.h"

#include <limits>

namespace platform::db {

using text::Variant;

const char* DataTypeName(DataType type)
{
    switch (type) {
    case DataType::Unknown: return "Unknown";
    case DataType::String: return "String";
    case DataType::Integer: return "Integer";
    case DataType::Float: return "Float";
    case DataType::Currency: return "Currency";
    case DataType::BCD: return "BCD";
    case DataType::DateTime: return "DateTime";
    case DataType::Boolean: return "Boolean";
    case DataType::Memo: return "Memo";
    case DataType::Blob: return "Blob";
    }
    return "Unknown";
}

namespace {

// Text of spaces and tabs counts as blank, and so does an empty string; a line break does not.
// Values that aren't strings are never blank.
bool BlankText(const Variant& value)
{
    if (value.Type() != text::VarType::String) return false;
    return value.AsString().find_first_not_of(" \t") == std::string::npos;
}

}

Field::Field(Dataset& dataset, std::string name, db::DataType type, int size, FieldKind kind)
    : dataset_(dataset), name_(std::move(name)), type_(type), size_(size), kind_(kind)
{
    if (IsNumeric()) FieldAlignment = Alignment::Right;
}

bool Field::IsNumeric() const
{
    return type_ == db::DataType::Integer || type_ == db::DataType::Float || type_ == db::DataType::Currency ||
           type_ == db::DataType::BCD;
}

// Text types are settled before the blank check, so "  " stays two spaces in a String field but
// becomes Null in an Integer one.
Variant Field::Convert(const Variant& value) const
{
    if (value.IsNull() || value.IsEmpty()) return Variant::Null();
    switch (type_) {
    case db::DataType::Unknown: return value;
    case db::DataType::String:
    case db::DataType::Memo:
    case db::DataType::Blob: {
        std::string s = value.AsString();
        // An empty text is Null, as the host database keeps it.
        return s.empty() ? Variant::Null() : Variant(std::move(s));
    }
    default: break;
    }
    if (BlankText(value)) return Variant::Null();
    try {
        return Typed(value);
    } catch (const text::ConvertError& error) {
        // Rethrown with the field's label, since the conversion itself doesn't know which field it
        // serves.
        throw text::ConvertError(std::string(error.what()) + " no campo " + DisplayLabel());
    }
}

Variant Field::Typed(const Variant& value) const
{
    switch (type_) {
    case db::DataType::Integer: {
        std::int64_t n = value.AsInt64();
        // Keeps the narrower int while the number fits: with a 32-bit int, 2147483647 is stored as
        // int and 2147483648 as a 64-bit value.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return Variant(static_cast<int>(n));
        return Variant(n);
    }
    case db::DataType::Float: return Variant(value.AsFloat());
    case db::DataType::Currency:
    case db::DataType::BCD: return Variant(value.AsCurrency());
    case db::DataType::DateTime: return Variant(value.AsDateTime());
    case db::DataType::Boolean: return Variant(value.AsBoolean());
    default: return value;
    }
}

Variant Field::AsVariant() const
{
    return dataset_.CurrentValue(index_);
}

bool Field::IsNull() const
{
    const Variant& v = dataset_.CurrentValue(index_);
    return v.IsNull() || v.IsEmpty();
}

std::string Field::AsString() const
{
    return text::VarToStr(dataset_.CurrentValue(index_));
}

int Field::AsInteger() const
{
    // Null is tested before converting and reads as 0, so a caller that must tell it from a stored
    // 0 has to ask IsNull. The other typed readers follow the same pattern with their own default.
    return IsNull() ? 0 : dataset_.CurrentValue(index_).AsInteger();
}

std::int64_t Field::AsLargeInt() const
{
    return IsNull() ? 0 : dataset_.CurrentValue(index_).AsInt64();
}

double Field::AsFloat() const
{
    return IsNull() ? 0.0 : dataset_.CurrentValue(index_).AsFloat();
}

text::Currency Field::AsCurrency() const
{
    return IsNull() ? text::Currency() : dataset_.CurrentValue(index_).AsCurrency();
}

text::DateTime Field::AsDateTime() const
{
    return IsNull() ? text::DateTime() : dataset_.CurrentValue(index_).AsDateTime();
}

bool Field::AsBoolean() const
{
    return !IsNull() && dataset_.CurrentValue(index_).AsBoolean();
}

void Field::SetAsVariant(const Variant& value)
{
    dataset_.SetFieldValue(*this, value);
}

void Field::SetAsString(const std::string& value)
{
    dataset_.SetFieldValue(*this, Variant(value));
}

void Field::SetAsInteger(int value)
{
    dataset_.SetFieldValue(*this, Variant(value));
}

void Field::SetAsLargeInt(std::int64_t value)
{
    dataset_.SetFieldValue(*this, Variant(value));
}

void Field::SetAsFloat(double value)
{
    dataset_.SetFieldValue(*this, Variant(value));
}

void Field::SetAsCurrency(text::Currency value)
{
    dataset_.SetFieldValue(*this, Variant(value));
}

void Field::SetAsDateTime(text::DateTime value)
{
    dataset_.SetFieldValue(*this, Variant(value));
}

void Field::SetAsBoolean(bool value)
{
    dataset_.SetFieldValue(*this, Variant(value));
}

void Field::Clear()
{
    dataset_.SetFieldValue(*this, Variant::Null());
}

Variant Field::OldValue() const
{
    return dataset_.OldValue(index_);
}

bool Field::Modified() const
{
    return dataset_.FieldModified(index_);
}

// Null gives empty text whatever the format. Only numeric and date types use the format; the rest
// fall back to AsString.
std::string Field::FormattedText(const std::string& format) const
{
    if (IsNull()) return {};
    if (format.empty()) return AsString();
    const Variant& v = dataset_.CurrentValue(index_);
    switch (type_) {
    case db::DataType::Integer:
    case db::DataType::Float: return text::FormatFloat(format, v.AsFloat());
    case db::DataType::Currency:
    case db::DataType::BCD: return text::FormatCurr(format, v.AsCurrency());
    case db::DataType::DateTime: return text::FormatDateTime(format, v.AsDateTime());
    default: return AsString();
    }
}

std::string Field::DisplayText() const
{
    // The handler wins over mask and formats; true asks it for display text, where Text passes
    // false. The cast is needed because the handler takes a non-const field.
    if (OnGetText) return OnGetText(const_cast<Field&>(*this), true);
    // A string field shows its value laid into its input mask, a Null one too.
    if (IsString() && DisplayFormat.empty() && !EditMask.empty())
        return text::FormatMaskText(EditMask, AsString());
    return FormattedText(DisplayFormat);
}

// Unlike DisplayText, this never applies the input mask.
std::string Field::Text() const
{
    if (OnGetText) return OnGetText(const_cast<Field&>(*this), false);
    return FormattedText(EditFormat);
}

void Field::SetText(const std::string& text)
{
    // A set handler replaces the write: the field changes only if the handler assigns it.
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

}
