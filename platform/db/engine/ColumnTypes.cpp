#include "platform/db/engine/ColumnTypes.h"

#include "platform/db/engine/Format.h"
#include "platform/db/engine/SessionImpl.h"

#include <cmath>
#include <memory>
#include <unordered_map>

// Column types applied on write. Each table has triggers that run after every
// insert and update: ora_misfit checks the row's typed columns, a slice of them a call
// (raising ORA-01438 and ORA-12899 for values that do not fit), and only a row
// that holds a value to round or convert is written again through ora_fit.

namespace platform::db::engine {

namespace {

std::string TrimmedBase(const std::string& upper)
{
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
    std::size_t count = 0;
    for (int i = 0; i < bytes; ++i)
        count += (text[i] & 0xc0) != 0x80;
    return count;
}

// The column layout of a trigger parsed: "TALVO.ITEM|N12,2 VALOR|T40 NOME|D CADASTRO".
struct TableFit {
    std::string table;
    std::vector<ColumnFit> columns;
};

TableFit ParseLayout(std::string_view layout)
{
    TableFit fit;
    std::size_t bar = layout.find('|');
    fit.table = std::string(layout.substr(0, bar));
    while (bar != std::string_view::npos) {
        const std::size_t start = bar + 1;
        bar = layout.find('|', start);
        const std::string_view item = layout.substr(start, bar == std::string_view::npos ? bar : bar - start);
        const std::size_t blank = item.find(' ');
        ColumnFit column;
        column.name = std::string(item.substr(blank + 1));
        const std::string kind(item.substr(0, blank));
        column.kind = kind[0] == 'N' ? ColumnFit::Kind::Number : kind[0] == 'D' ? ColumnFit::Kind::Date
                                                                                 : ColumnFit::Kind::Text;
        if (kind.size() > 1) {
            const auto comma = kind.find(',');
            const int first = std::atoi(kind.c_str() + 1);
            if (column.kind == ColumnFit::Kind::Text) {
                column.length = first;
            } else {
                column.precision = first;
                column.hasScale = comma != std::string::npos;
                column.scale = column.hasScale ? std::atoi(kind.c_str() + comma + 1) : 0;
            }
        }
        fit.columns.push_back(std::move(column));
    }
    return fit;
}

// The parsed column layout of a trigger's call: kept with the statement while it runs,
// and by its text across statements.
const TableFit& SpecOf(sqlite3_context* context, sqlite3_value* value)
{
    if (auto* cached = static_cast<std::shared_ptr<const TableFit>*>(sqlite3_get_auxdata(context, 0)))
        return **cached;
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                static_cast<std::size_t>(sqlite3_value_bytes(value)));
    thread_local std::unordered_map<std::string, std::shared_ptr<const TableFit>> parsed;
    auto found = parsed.find(std::string(text));
    if (found == parsed.end())
        found = parsed.emplace(std::string(text), std::make_shared<const TableFit>(ParseLayout(text))).first;
    const std::shared_ptr<const TableFit> fit = found->second;
    sqlite3_set_auxdata(context, 0, new std::shared_ptr<const TableFit>(fit),
                        [](void* p) { delete static_cast<std::shared_ptr<const TableFit>*>(p); });
    return *fit;
}

[[noreturn]] void TooManyDigits()
{
    throw OracleError(ora::kPrecision, "value larger than specified precision allowed for this column");
}

// A fitted value: what the column holds after Oracle's conversion of the value written.
struct Fitted {
    enum class Kind { Same, Integer, Real, Date } kind = Kind::Same;
    sqlite3_int64 integer = 0;
    double real = 0;
};

Fitted FitNumber(const ColumnFit& column, double value, bool written)
{
    const double fitted = CheckedNumber(column.hasScale ? RoundDecimal(value, column.scale) : CanonicalNumber(value));
    if (column.precision > 0 && !(std::fabs(fitted) < std::pow(10.0, column.precision - column.scale)))
        TooManyDigits();
    Fitted result;
    if (fitted == value && !written)
        return result;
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
    return std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                       static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

Fitted Fit(const ColumnFit& column, std::string_view table, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL || type == SQLITE_BLOB)
        return {};
    switch (column.kind) {
    case ColumnFit::Kind::Number:
        if (type == SQLITE_INTEGER) {
            const auto integer = sqlite3_value_int64(value);
            if (column.precision > 0 && column.scale >= 0 &&
                !(std::fabs(static_cast<double>(integer)) < std::pow(10.0, column.precision - column.scale)))
                TooManyDigits();
            if (column.scale >= 0)
                return {};
            return FitNumber(column, static_cast<double>(integer), false);
        }
        if (type == SQLITE_TEXT)
            return FitNumber(column, TextToNumber(ValueText(value)), true);
        return FitNumber(column, sqlite3_value_double(value), false);
    case ColumnFit::Kind::Date:
        if (type == SQLITE_TEXT)
            return Fitted{Fitted::Kind::Date, 0, ParseDate(ValueText(value))};
        return {};
    case ColumnFit::Kind::Text:
        if (column.length > 0 && type == SQLITE_TEXT) {
            const std::size_t count = CharCount(sqlite3_value_text(value), sqlite3_value_bytes(value));
            if (count > static_cast<std::size_t>(column.length))
                throw OracleError(ora::kValueTooLarge, "value too large for column " +
                                                           QuotedColumn(table, column.name) + " (actual: " +
                                                           std::to_string(count) + ", maximum: " +
                                                           std::to_string(column.length) + ")");
        }
        return {};
    }
    return {};
}

void Fail(sqlite3_context* context, const std::exception& e)
{
    sqlite3_result_error(context, AsOracleError(e).what(), -1);
}

// ora_misfit(layout, first, values...): 1 when some value of the columns from the first on must
// be rounded or converted.
void Misfit(sqlite3_context* context, int count, sqlite3_value** values)
{
    try {
        const TableFit& fit = SpecOf(context, values[0]);
        const auto first = static_cast<std::size_t>(sqlite3_value_int(values[1]));
        bool misfit = false;
        for (int i = 2; i < count && first + static_cast<std::size_t>(i - 2) < fit.columns.size(); ++i)
            misfit = Fit(fit.columns[first + static_cast<std::size_t>(i - 2)], fit.table, values[i]).kind !=
                         Fitted::Kind::Same ||
                     misfit;
        sqlite3_result_int(context, misfit ? 1 : 0);
    } catch (const std::exception& e) {
        Fail(context, e);
    }
}

// ora_fit(layout, index, value): the value the column holds.
void FitValue(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        const TableFit& fit = SpecOf(context, values[0]);
        const auto index = static_cast<std::size_t>(sqlite3_value_int(values[1]));
        const Fitted fitted = Fit(fit.columns.at(index), fit.table, values[2]);
        switch (fitted.kind) {
        case Fitted::Kind::Same:
            sqlite3_result_value(context, values[2]);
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
            fit.precision = 38;
            fit.hasScale = true;
        }
        return fit;
    case FieldType::Date:
        fit.kind = ColumnFit::Kind::Date;
        return fit;
    case FieldType::Text:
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
    if (column.kind != ColumnFit::Kind::Number ||
        (type != text::VarType::Double && type != text::VarType::Int64 && type != text::VarType::Integer))
        return value;
    const Fitted fitted = FitNumber(column, value.AsFloat(), false);
    switch (fitted.kind) {
    case Fitted::Kind::Integer:
        return text::Variant(static_cast<std::int64_t>(fitted.integer));
    case Fitted::Kind::Real:
        return text::Variant(fitted.real);
    default:
        return value;
    }
}

std::string ColumnFitLayout(const std::string& table, const std::vector<ColumnFit>& columns)
{
    std::string layout = table;
    for (const ColumnFit& c : columns) {
        layout += '|';
        switch (c.kind) {
        case ColumnFit::Kind::Number:
            layout += 'N';
            if (c.precision > 0)
                layout += std::to_string(c.precision) + (c.hasScale ? "," + std::to_string(c.scale) : "");
            break;
        case ColumnFit::Kind::Date:
            layout += 'D';
            break;
        case ColumnFit::Kind::Text:
            layout += 'T' + std::to_string(c.length);
            break;
        }
        layout += ' ' + c.name;
    }
    return layout;
}

namespace {

// ora_type_part(declared, part): DATA_TYPE, DATA_LENGTH, DATA_PRECISION or DATA_SCALE of
// a declared type, as the data dictionary shows them.
void TypePart(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::string declared = values[0] && sqlite3_value_type(values[0]) == SQLITE_TEXT ? ValueText(values[0]) : "";
    const std::string part = ValueText(values[1]);
    const std::string upper = Upper(declared);
    const std::string base = TrimmedBase(upper);
    const auto fit = ColumnFitOf("", declared);
    const bool integer = OneOf(base, {"INTEGER", "INT", "SMALLINT"});
    if (part == "DATA_TYPE") {
        const std::string type = integer || OneOf(base, {"NUMERIC", "DECIMAL"}) ? "NUMBER" : base;
        sqlite3_result_text(context, type.c_str(), -1, SQLITE_TRANSIENT);
    } else if (part == "DATA_LENGTH") {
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
    sqlite3_create_function_v2(db, "ora_type_part", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TypePart, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_misfit", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Misfit, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_fit", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FitValue, nullptr,
                               nullptr, nullptr);
}

}
