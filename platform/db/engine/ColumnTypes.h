#pragma once

#include "platform/text/Variant.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform::db::engine {

// What a column's declared type makes of a value written into it, as Oracle does:
// NUMBER(p,s) rounds half away from zero to s decimals and refuses more than p-s
// integer digits (ORA-01438); NUMBER(p) holds integers; NUMBER and FLOAT keep 15
// significant digits; VARCHAR2(n) and CHAR(n) refuse more than n characters
// (ORA-12899); text written into NUMBER and DATE columns is converted.
struct ColumnFit {
    enum class Kind { Number, Date, Text };
    Kind kind = Kind::Number;
    int precision = 0;  // 0: no precision given
    int scale = 0;
    bool hasScale = false;
    int length = 0;
    // From precision and scale, for the checks of every write: 10^scale when a bound double is
    // checked against the scale (0: it is rounded instead), and the magnitude the precision refuses.
    double unit = 0;
    double limit = std::numeric_limits<double>::infinity();
    std::string name;
    std::string table;  // the table's SQLite name ("TALVO.ITEM"), for the messages
};

// Whether a double is already the nearest one to a decimal of at most scale places (the common
// case of a bound amount), which rounding to the scale leaves as it is; unit is 10^scale. A value
// whose scaled form is whole needs no rounding to tell.
inline bool HasScale(double value, double unit)
{
    const double x = value * unit;
    if (!(std::fabs(x) < 1e15))
        return false;
    const double scaled = static_cast<double>(static_cast<std::int64_t>(x)) == x ? x : std::rint(x);
    return std::fabs(scaled) < 1e15 && scaled / unit == value;
}

// Whether a number bound into the NUMBER column is held as it is, without rounding or refusal: a
// double at the column's scale within its precision, an integer within its precision.
[[gnu::always_inline]] inline bool HeldAsIs(const ColumnFit& column, double number)
{
    return column.unit > 0 && HasScale(number, column.unit) && std::fabs(number) < column.limit;
}
inline bool HeldAsIs(const ColumnFit& column, std::int64_t integer)
{
    return column.scale >= 0 && (column.precision == 0 || std::fabs(static_cast<double>(integer)) < column.limit);
}

// The fit of a column by its declared type; none for types that take any value.
std::optional<ColumnFit> ColumnFitOf(const std::string& column, const std::string& declared);
// A number bound straight into a typed column, fitted before it is written: rounded to
// the scale, or refused with ORA-01438. Other values are left as they are.
text::Variant FitBoundNumber(const ColumnFit& column, const text::Variant& value);
// A binary double or an integer bound straight into a NUMBER column, fitted as FitBoundNumber does:
// SQLite's answer to the bind, or -1 (nothing bound) for another column or value.
int BindFittedNumber(sqlite3_stmt* statement, int index, const ColumnFit& column, const text::Variant& value);
// Any value written into the column from C++ (a parameter, a row rule's value): the value the
// column holds, or the refusal.
text::Variant FitWritten(const ColumnFit& column, text::Variant value);
// Refuses a text longer than the text column (ORA-12899), counting its characters.
void CheckTextLength(const ColumnFit& column, std::string_view text);
// The same, counting them only when the text's bytes are more than the length.
inline void CheckTextFits(const ColumnFit& column, std::string_view text)
{
    // a character takes at least a byte: a text within the length in bytes is counted no further
    if (column.length > 0 && text.size() > static_cast<std::size_t>(column.length))
        CheckTextLength(column, text);
}
// Whether an SQLite value written into the column is held as it is (it raises the refusal).
bool FitsAsIs(const ColumnFit& column, sqlite3_value* value);

// The fits of the columns a connection's statements write into, by number: ora_fit(n, value)
// is the value written into the n-th. Numbers stay valid while the connection lives.
using ColumnFits = std::deque<ColumnFit>;

// ora_type_part(declared, part).
void RegisterColumnFits(sqlite3* db);
// ora_fit(n, value) over the connection's fits.
void RegisterWriteFits(sqlite3* db, const ColumnFits& fits);

}
