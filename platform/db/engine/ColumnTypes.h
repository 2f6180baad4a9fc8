#pragma once

#include "platform/text/Variant.h"

#include <sqlite3.h>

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
    std::string name;
};

// The fit of a column by its declared type; none for types that take any value.
std::optional<ColumnFit> ColumnFitOf(const std::string& column, const std::string& declared);
// The text that the triggers of a table pass to ora_misfit and ora_fit.
std::string ColumnFitLayout(const std::string& table, const std::vector<ColumnFit>& columns);
// A number bound straight into a typed column, fitted before it is written (so that the
// row needs no second write): rounded to the scale, or refused with ORA-01438. Other
// values are left to the triggers.
text::Variant FitBoundNumber(const ColumnFit& column, const text::Variant& value);

// ora_misfit(layout, values...) and ora_fit(layout, index, value).
void RegisterColumnFits(sqlite3* db);

}
