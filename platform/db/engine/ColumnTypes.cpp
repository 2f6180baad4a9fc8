/*
 * Turns a value on its way into a typed column into what that column holds, or throws the Oracle
 * error that refuses it. ColumnFitOf reads a declared type into a ColumnFit; Fit, FitWritten,
 * FitBoundNumber and BindFittedNumber then apply it to SQLite values, host values and binds,
 * sharing FitNumber, FitInteger and CheckLength for the rules. A Fitted of kind Same means the
 * given value stands, so the caller passes on its original with its type intact. The SQL functions
 * find their column by number in the ColumnFits handed to RegisterWriteFits, which must outlive
 * their use.
 */
#include "platform/db/engine/ColumnTypes.h"

#include "platform/db/engine/Format.h"
#include "platform/db/engine/SessionImpl.h"

#include <array>
#include <cmath>
#include <cstring>

// Column types applied on write. The engine fits what its statements write: a parameter
// before it is bound, any other value through ora_fit(n, value) in the statement's text
// (see Session::Impl::PlanWriteFits), so the cost of a write grows with the columns it writes.

namespace platform::db::engine {

namespace {

std::string TrimmedBase(const std::string& upper)
{
    // Without a parenthesis find gives npos and the whole text is kept. "NUMBER (10,2)" is cut to
    // "NUMBER " and the loop drops the blank left at the end.
    std::string base = upper.substr(0, upper.find('('));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    return base;
}

bool OneOf(const std::string& word, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}

// The table's Oracle name quoted as Oracle's messages print it: "TALVO"."ITEM"."VALOR".
std::string QuotedColumn(std::string_view table, const std::string& column)
{
    std::string quoted;
    // The bound is inclusive so that the part after the last dot is written too: "TALVO.ITEM"
    // gives "TALVO"."ITEM". and the column name follows.
    std::size_t start = 0;
    while (start <= table.size()) {
        std::size_t dot = table.find('.', start);
        if (dot == std::string_view::npos)
            dot = table.size();
        quoted += '"';
        quoted += table.substr(start, dot - start);
        quoted += "\".";
        start = dot + 1;
    }
    return quoted + '"' + column + '"';
}

std::size_t CharCount(const unsigned char* text, int bytes)
{
    // UTF-8 continuation bytes have 10 as their top bits and are not counted, so "ação" is 6 bytes
    // but 4 characters.
    std::size_t count = 0;
    for (int i = 0; i < bytes; ++i)
        count += (text[i] & 0xc0) != 0x80;
    return count;
}

[[noreturn]] void TooManyDigits()
{
    throw OracleError(ora::kPrecision, "value larger than specified precision allowed for this column");
}

// A fitted value: what the column holds after Oracle's conversion of the value written.
struct Fitted {
    // Same comes first and is the default, so returning {} means the value stands as given. A Date
    // carries its value in real, as Real does.
    enum class Kind { Same, Integer, Real, Date } kind = Kind::Same;
    sqlite3_int64 integer = 0;
    double real = 0;
};

// 10^n for the integer digits a precision allows.
double Power10(int n)
{
    // Built on the first call; index i holds 10^(i-40), so 10^2 is at 42. Exponents outside -40 to
    // 39 are computed each time.
    static const auto powers = [] {
        std::array<double, 80> table{};
        for (int i = 0; i < static_cast<int>(table.size()); ++i)
            table[static_cast<std::size_t>(i)] = std::pow(10.0, i - 40);
        return table;
    }();
    return n >= -40 && n < 40 ? powers[static_cast<std::size_t>(n + 40)] : std::pow(10.0, n);
}

// Rounds first and checks the precision on the rounded number. written is true when the number
// came from text: the result must then be numeric even if rounding changed nothing, or the text
// itself would be stored.
Fitted FitNumber(const ColumnFit& column, double value, bool written)
{
    // A value already at the column's scale skips the rounding. HasScale says no for NaN and for
    // scaled magnitudes from 1e15 up, so those go through the checked path.
    const double fitted =
        column.unit > 0 && HasScale(value, column.unit)
            ? value
            : CheckedNumber(column.hasScale ? RoundDecimal(value, column.scale) : CanonicalNumber(value));
    // NUMBER(3,1) has the limit 100: 99.96 is below it but rounds to 100.0 and is refused. Written
    // as a negated comparison so that NaN is refused as well.
    if (column.precision > 0 && !(std::fabs(fitted) < column.limit))
        TooManyDigits();
    Fitted result;
    if (fitted == value && !written)
        return result;
    // Below 9e15 a whole double converts to a 64-bit integer without loss, so the text "12.00" is
    // stored as the integer 12.
    if (fitted == std::trunc(fitted) && std::fabs(fitted) < 9e15) {
        result.kind = Fitted::Kind::Integer;
        result.integer = static_cast<sqlite3_int64>(fitted);
    } else {
        result.kind = Fitted::Kind::Real;
        result.real = fitted;
    }
    return result;
}

std::string ValueText(sqlite3_value* value)
{
    // The length is taken from SQLite rather than from a terminator, so a zero byte inside the
    // text does not cut it short.
    return std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                       static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

// An integer held as it is, unless the column's precision refuses it or its negative scale rounds it.
Fitted FitInteger(const ColumnFit& column, sqlite3_int64 integer)
{
    // NUMBER(5) has the limit 100000, so 99999 passes and 100000 is refused. With a negative scale
    // the check waits for FitNumber, since it applies to the rounded number: in NUMBER(3,-2) 12345
    // becomes 12300.
    if (column.precision > 0 && column.scale >= 0 && !(std::fabs(static_cast<double>(integer)) < column.limit))
        TooManyDigits();
    if (column.scale >= 0)
        return {};
    return FitNumber(column, static_cast<double>(integer), false);
}

// Text longer than the column is refused; a number is counted as the text the column stores.
void CheckLength(const ColumnFit& column, std::size_t count)
{
    // A length of 0 sets no limit. Both figures in the message are characters, not bytes.
    if (column.length > 0 && count > static_cast<std::size_t>(column.length))
        throw OracleError(ora::kValueTooLarge, "value too large for column " + QuotedColumn(column.table, column.name) +
                                                   " (actual: " + std::to_string(count) +
                                                   ", maximum: " + std::to_string(column.length) + ")");
}

Fitted Fit(const ColumnFit& column, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    // NULL and BLOB values pass through every kind of column untouched.
    if (type == SQLITE_NULL || type == SQLITE_BLOB)
        return {};
    switch (column.kind) {
    case ColumnFit::Kind::Number:
        // Integers keep to their own path so that one beyond 2^53 does not lose digits by passing
        // through a double.
        if (type == SQLITE_INTEGER)
            return FitInteger(column, sqlite3_value_int64(value));
        if (type == SQLITE_TEXT)
            return FitNumber(column, TextToNumber(ValueText(value)), true);
        return FitNumber(column, sqlite3_value_double(value), false);
    case ColumnFit::Kind::Date:
        // Text in a date column is replaced by the parsed date even when it parses cleanly; a
        // number there is left as it is.
        if (type == SQLITE_TEXT)
            return Fitted{Fitted::Kind::Date, 0, ParseDate(ValueText(value))};
        return {};
    case ColumnFit::Kind::Text:
        // SQLite makes the text of a number here, so 1234 is refused by VARCHAR2(3).
        if (column.length > 0)
            CheckLength(column, CharCount(sqlite3_value_text(value), sqlite3_value_bytes(value)));
        return {};
    }
    return {};
}

text::Variant AsVariant(const Fitted& fitted, const text::Variant& value)
{
    // Same hands back the caller's own variant, so a Currency that needed no change stays a
    // Currency.
    switch (fitted.kind) {
    case Fitted::Kind::Integer:
        return text::Variant(static_cast<std::int64_t>(fitted.integer));
    case Fitted::Kind::Real:
        return text::Variant(fitted.real);
    case Fitted::Kind::Date:
        return text::Variant(text::DateTime(fitted.real));
    case Fitted::Kind::Same:
        break;
    }
    return value;
}

bool IsNumeric(text::VarType type)
{
    return type == text::VarType::Double || type == text::VarType::Currency || type == text::VarType::Int64 ||
           type == text::VarType::Integer || type == text::VarType::SmallInt;
}

// The characters of a number bound into a text column, as SQLite stores it (%!.15g).
std::size_t StoredLength(const text::Variant& value)
{
    // The type decides the count: the integer 3 is one character, while the double 3 prints as
    // "3.0" and counts three. Other types count 0 and so are never refused for length.
    switch (value.Type()) {
    case text::VarType::SmallInt:
    case text::VarType::Integer:
    case text::VarType::Int64:
        return std::to_string(value.AsInt64()).size();
    case text::VarType::Double:
    case text::VarType::Currency: {
        char text[64];
        sqlite3_snprintf(sizeof text, text, "%!.15g", CanonicalNumber(CheckedNumber(value.AsFloat())));
        return std::strlen(text);
    }
    default:
        return 0;
    }
}

void Fail(sqlite3_context* context, const std::exception& e)
{
    // An exception must not travel through SQLite's C frames, so it becomes the statement's error.
    // SQLite copies the message before the temporary that holds it is destroyed.
    sqlite3_result_error(context, AsOracleError(e).what(), -1);
}

// The n-th column of the connection's fits, n the first argument of ora_fit and ora_fits.
const ColumnFit& FitOf(sqlite3_context* context, sqlite3_value* number)
{
    // The pointer is the one given at registration. at() throws for a number out of range, and the
    // callers' try blocks turn that into an SQL error.
    const auto& fits = *static_cast<const ColumnFits*>(sqlite3_user_data(context));
    return fits.at(static_cast<std::size_t>(sqlite3_value_int64(number)));
}

// ora_fits(n, value): 1 when the n-th column of the connection's fits holds the value as it is.
void FitsValue(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        // A value the column refuses makes Fit throw, so the statement fails instead of reading 0.
        sqlite3_result_int(context, FitsAsIs(FitOf(context, values[0]), values[1]) ? 1 : 0);
    } catch (const std::exception& e) {
        Fail(context, e);
    }
}

// ora_fit(n, value): the value the n-th column of the connection's fits holds.
void FitValue(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        const Fitted fitted = Fit(FitOf(context, values[0]), values[1]);
        // Same returns the argument itself, which keeps NULL, BLOB and the storage class as they
        // came.
        switch (fitted.kind) {
        case Fitted::Kind::Same:
            sqlite3_result_value(context, values[1]);
            break;
        case Fitted::Kind::Integer:
            sqlite3_result_int64(context, fitted.integer);
            break;
        case Fitted::Kind::Real:
        case Fitted::Kind::Date:
            sqlite3_result_double(context, fitted.real);
            break;
        }
    } catch (const std::exception& e) {
        Fail(context, e);
    }
}

}

std::optional<ColumnFit> ColumnFitOf(const std::string& column, const std::string& declared)
{
    // NUMBER(10,2) gives precision 10, scale 2, unit 100 and limit 10^8. A plain NUMBER has size 0
    // and keeps the defaults: no scale, unit 0 and an infinite limit, so FitNumber only brings it
    // to its canonical form.
    int size = 0;
    int scale = 0;
    const std::string upper = Upper(declared);
    const FieldType type = TypeFromDeclared(declared, size, scale);
    const std::string base = TrimmedBase(upper);
    ColumnFit fit;
    fit.name = column;
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
        fit.kind = ColumnFit::Kind::Number;
        if (OneOf(base, {"NUMBER", "NUMERIC", "DECIMAL"}) && size > 0) {
            fit.precision = size;
            fit.scale = scale;
            fit.hasScale = true;
        } else if (OneOf(base, {"INTEGER", "INT", "SMALLINT"})) {
            // The integer types act as a NUMBER of 38 digits and scale 0, so 2.5 written into one
            // is rounded to 3.
            fit.precision = 38;
            fit.hasScale = true;
        }
        // For scales outside 0 to 15 unit stays 0, which turns off the shortcut in HeldAsIs and
        // FitNumber and leaves the value to rounding.
        if (fit.hasScale && fit.scale >= 0 && fit.scale <= 15)
            fit.unit = Power10(fit.scale);
        // A negative scale widens the limit: NUMBER(3,-2) refuses from 10^5.
        if (fit.precision > 0)
            fit.limit = Power10(fit.precision - fit.scale);
        return fit;
    case FieldType::Date:
        fit.kind = ColumnFit::Kind::Date;
        return fit;
    case FieldType::Text:
        // Text types without a length, or with another name, have nothing to check and get no fit.
        if (!OneOf(base, {"VARCHAR2", "VARCHAR", "CHAR", "NVARCHAR2", "NCHAR"}) || size <= 0)
            return std::nullopt;
        fit.kind = ColumnFit::Kind::Text;
        fit.length = size;
        return fit;
    default:
        return std::nullopt;
    }
}

text::Variant FitBoundNumber(const ColumnFit& column, const text::Variant& value)
{
    const text::VarType type = value.Type();
    // NULL, text and dates go back unchanged, as does any value for a column that is not a number.
    if (column.kind != ColumnFit::Kind::Number || !IsNumeric(type))
        return value;
    if (type != text::VarType::Double && type != text::VarType::Currency)
        return AsVariant(FitInteger(column, value.AsInt64()), value);
    return AsVariant(FitNumber(column, value.AsFloat(), false), value);
}

int BindFittedNumber(sqlite3_stmt* statement, int index, const ColumnFit& column, const text::Variant& value)
{
    const text::VarType type = value.Type();
    // -1 is no SQLite result code: it tells the caller that nothing was bound and that the value
    // must be bound another way. Currency values end there too.
    if (column.kind != ColumnFit::Kind::Number)
        return -1;
    Fitted fitted;
    if (type == text::VarType::Double) {
        const double number = value.AsFloat();
        // the common case, a decimal already at the column's scale and within its precision, is held as it is
        if (HeldAsIs(column, number))
            return sqlite3_bind_double(statement, index, number);
        // Reached when HeldAsIs cannot vouch for the number, which does not mean that it changes:
        // a plain NUMBER has unit 0 and comes this way each time, often to return Same.
        fitted = FitNumber(column, number, false);
        if (fitted.kind == Fitted::Kind::Same)
            return sqlite3_bind_double(statement, index, number);
    } else if (type == text::VarType::Int64 || type == text::VarType::Integer || type == text::VarType::SmallInt) {
        const std::int64_t integer = value.AsInt64();
        if (HeldAsIs(column, integer))
            return sqlite3_bind_int64(statement, index, integer);
        // Here the integer is beyond the precision, and this throws, or the scale is negative: in
        // NUMBER(3,-2) 1200 stays as it is and 1234 becomes 1200.
        fitted = FitInteger(column, integer);
        if (fitted.kind == Fitted::Kind::Same)
            return sqlite3_bind_int64(statement, index, integer);
    } else {
        return -1;
    }
    // a number the column changes: already the decimal it stands for
    return fitted.kind == Fitted::Kind::Integer ? sqlite3_bind_int64(statement, index, fitted.integer)
                                                : sqlite3_bind_double(statement, index, fitted.real);
}

text::Variant FitWritten(const ColumnFit& column, text::Variant value)
{
    const text::VarType type = value.Type();
    if (value.IsNull())
        return value;
    if (type == text::VarType::String) {
        const std::string text = value.AsString();
        // Oracle takes an empty string for NULL, so it is kept away from the number and date
        // parsers.
        if (text.empty())
            return value;
        switch (column.kind) {
        case ColumnFit::Kind::Number:
            return AsVariant(FitNumber(column, TextToNumber(text), true), value);
        case ColumnFit::Kind::Date:
            return text::Variant(text::DateTime(ParseDate(text)));
        case ColumnFit::Kind::Text:
            CheckTextFits(column, text);
            return value;
        }
    }
    switch (column.kind) {
    case ColumnFit::Kind::Number:
        // A DateTime is not among the types FitBoundNumber accepts, so its numeric value is fitted
        // here.
        if (type == text::VarType::DateTime)
            return AsVariant(FitNumber(column, value.AsFloat(), false), value);
        return FitBoundNumber(column, value);
    case ColumnFit::Kind::Text:
        // Strings have returned above; this measures numbers by the text they will be stored as.
        CheckLength(column, StoredLength(value));
        return value;
    case ColumnFit::Kind::Date:
        break;
    }
    return value;
}

void CheckTextLength(const ColumnFit& column, std::string_view text)
{
    CheckLength(column, CharCount(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())));
}

bool FitsAsIs(const ColumnFit& column, sqlite3_value* value)
{
    // Text for a number or date column is never Same, even when its value would not change,
    // because its storage class does.
    return Fit(column, value).kind == Fitted::Kind::Same;
}

namespace {

// ora_type_part(declared, part): DATA_TYPE, DATA_LENGTH, DATA_PRECISION or DATA_SCALE of
// a declared type, as the data dictionary shows them.
void TypePart(sqlite3_context* context, int, sqlite3_value** values)
{
    // A missing or non-text declaration is read as empty, which gets no fit, so its length,
    // precision and scale come out NULL.
    const std::string declared = values[0] && sqlite3_value_type(values[0]) == SQLITE_TEXT ? ValueText(values[0]) : "";
    const std::string part = ValueText(values[1]);
    const std::string upper = Upper(declared);
    const std::string base = TrimmedBase(upper);
    const auto fit = ColumnFitOf("", declared);
    // INTEGER, INT and SMALLINT show as NUMBER with scale 0 but no precision, although their fit
    // holds 38.
    const bool integer = OneOf(base, {"INTEGER", "INT", "SMALLINT"});
    if (part == "DATA_TYPE") {
        const std::string type = integer || OneOf(base, {"NUMERIC", "DECIMAL"}) ? "NUMBER" : base;
        // The string dies with this call, so SQLite is told to take a copy.
        sqlite3_result_text(context, type.c_str(), -1, SQLITE_TRANSIENT);
    } else if (part == "DATA_LENGTH") {
        // Text shows its declared length; numbers and dates show the fixed byte sizes of Oracle's
        // dictionary.
        if (fit && fit->kind == ColumnFit::Kind::Text)
            sqlite3_result_int(context, fit->length);
        else if (fit && fit->kind == ColumnFit::Kind::Number)
            sqlite3_result_int(context, 22);
        else if (fit && fit->kind == ColumnFit::Kind::Date)
            sqlite3_result_int(context, 7);
        else
            sqlite3_result_null(context);
    } else if (fit && fit->kind == ColumnFit::Kind::Number && part == "DATA_PRECISION" && fit->precision > 0 &&
               !integer) {
        sqlite3_result_int(context, fit->precision);
    } else if (fit && fit->kind == ColumnFit::Kind::Number && part == "DATA_SCALE" && fit->hasScale) {
        sqlite3_result_int(context, fit->scale);
    } else {
        sqlite3_result_null(context);
    }
}

}

void RegisterColumnFits(sqlite3* db)
{
    // This function works from its arguments alone, so it can be registered without the
    // connection's fits.
    sqlite3_create_function_v2(db, "ora_type_part", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TypePart, nullptr,
                               nullptr, nullptr);
}

void RegisterWriteFits(sqlite3* db, const ColumnFits& fits)
{
    // SQLite keeps this address, not a copy, and FitOf looks the column up at each call, so fits
    // added later are found. Entries must not be renumbered or removed while statements refer to
    // them.
    void* const data = const_cast<void*>(static_cast<const void*>(&fits));
    sqlite3_create_function_v2(db, "ora_fit", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, FitValue, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_fits", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, FitsValue, nullptr, nullptr,
                               nullptr);
}

}
