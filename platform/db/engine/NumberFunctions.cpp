/*
 * Implements the SQL functions that let queries on a SQLite connection follow Oracle's rules for
 * numbers, totals, distinct counts and joined lists. The arithmetic operators share the callback
 * Arithmetic, which finds its operation through the function's user data. Totals live directly in
 * the aggregate memory SQLite hands out, while distinct counts and lists keep only a pointer there
 * to a heap object that the final callback deletes. For a window, the step callback adds a row,
 * the inverse takes one back and the value callback reads the state in between without destroying
 * it.
 */
#include "platform/db/engine/NumberFunctions.h"

#include "platform/db/engine/Format.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace platform::db::engine {

namespace {

// The type of a NUMBER operand: SQLITE_NULL, SQLITE_INTEGER or SQLITE_FLOAT, and 0 for text that
// does not read as a number (ORA-01722).
int OperandType(sqlite3_value* value)
{
    int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_NULL)
        return type;
    // For text, SQLite tries a numeric conversion: '12' comes back as an integer, '1.5' as a
    // float, and 'abc' stays text, which gives 0.
    type = sqlite3_value_numeric_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT ? type : 0;
}

void InvalidNumber(sqlite3_context* context)
{
    sqlite3_result_error(context, "ORA-01722: invalid number", -1);
}

void RealResult(sqlite3_context* context, double value)
{
    // The test is negated so that a NaN, for which each comparison is false, is refused together
    // with infinities and magnitudes from 1e126 up.
    if (!(std::fabs(value) < 1e126))
        return sqlite3_result_error(context, "ORA-01426: numeric overflow", -1);
    sqlite3_result_double(context, value);
}

// One operator of NUMBER arithmetic: integers stay integers while they fit, the rest is decimal.
struct Operator {
    const char* name;
    bool (*integer)(sqlite3_int64, sqlite3_int64, sqlite3_int64*);  // false on overflow; none for a division
    double (*real)(double, double);
};

bool Add(sqlite3_int64 a, sqlite3_int64 b, sqlite3_int64* r) { return !__builtin_add_overflow(a, b, r); }
bool Multiply(sqlite3_int64 a, sqlite3_int64 b, sqlite3_int64* r) { return !__builtin_mul_overflow(a, b, r); }

// ora_add takes the terms of a whole chain (a - b is ora_add(a, -(b))), so that long sums nest no calls.
const Operator kOperators[] = {
    {"ora_add", Add, DecimalSum},
    {"ora_mul", Multiply, DecimalProduct},
    {"ora_div", nullptr, DecimalQuotient},
};

// The operands folded from the left; NULL when one is NULL.
void Arithmetic(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto* op = static_cast<const Operator*>(sqlite3_user_data(context));
    // The operands are all checked before anything is computed, so a NULL decides the result ahead
    // of a zero divisor: ora_div(1, 0, NULL) is NULL.
    for (int i = 0; i < count; ++i) {
        const int type = OperandType(values[i]);
        if (type == SQLITE_NULL)
            return sqlite3_result_null(context);
        if (!type)
            return InvalidNumber(context);
    }
    bool integer = OperandType(values[0]) == SQLITE_INTEGER;
    sqlite3_int64 whole = integer ? sqlite3_value_int64(values[0]) : 0;
    double real = sqlite3_value_double(values[0]);
    for (int i = 1; i < count; ++i) {
        const double x = sqlite3_value_double(values[i]);
        // Only the division has no integer function, so the null pointer is what identifies it
        // here.
        if (!op->integer && x == 0)
            return sqlite3_result_error(context, "ORA-01476: divisor is equal to zero", -1);
        // Once a step leaves the integers, the flag stays false for the rest of the chain. An
        // overflowing step leaves a wrapped value in whole, which is not read again; real still
        // holds the result before that step, so the decimal function repeats it from there. For 2
        // + 3 + 0.5, whole reaches 5 and real 5.0, then the float operand makes real 5.5.
        integer = integer && op->integer && OperandType(values[i]) == SQLITE_INTEGER &&
                  op->integer(whole, sqlite3_value_int64(values[i]), &whole);
        real = integer ? static_cast<double>(whole) : op->real(real, x);
    }
    if (integer)
        return sqlite3_result_int64(context, whole);
    RealResult(context, real);
}

// SUM and AVG: integers add as integers while they fit, other values with a compensated binary sum
// that is rounded at the end to the 15 digits of the largest term or the total (so 0.1 ten times is 1).
struct Total {
    // The struct is used straight from SQLite's zero-filled memory and no constructor runs, so the
    // defaults of these members must stay zero.
    sqlite3_int64 count = 0;
    sqlite3_int64 integer = 0;
    // Set by the first value that is not an integer or by an integer overflow, and not cleared
    // when that value leaves the window. From then on the total is in sum and compensation, and
    // integer is stale.
    bool real = false;
    double sum = 0;
    double compensation = 0;
    double largest = 0;

    void Add(double x)
    {
        const double next = sum + x;
        // Recovers the low digits lost in sum + x by subtracting the larger operand first. With
        // sum 1e16 and x 1, next is still 1e16 and the lost 1 goes into compensation.
        compensation += std::fabs(sum) >= std::fabs(x) ? (sum - next) + x : (x - next) + sum;
        sum = next;
        largest = std::max(largest, std::fabs(x));
    }
    // Sign is 1 to add a value and -1 to take it back. The caller has already ruled out NULL and
    // text that is no number.
    void Take(sqlite3_value* value, int type, int sign)
    {
        count += sign;
        if (!real && type == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_value_int64(value);
            sqlite3_int64 next = 0;
            if (!(sign > 0 ? __builtin_add_overflow(integer, x, &next) : __builtin_sub_overflow(integer, x, &next))) {
                integer = next;
                return;
            }
        }
        // Moves the integer total over before the first real value. After an overflow, integer
        // does not yet contain the current value, so the Add below counts it exactly once.
        if (!real) {
            real = true;
            Add(static_cast<double>(integer));
        }
        Add(sign * sqlite3_value_double(value));
    }
    double Real() const
    {
        const double total = sum + compensation;
        return DecimalAtScaleOf(total, std::max(largest, std::fabs(total)));
    }
};

// Serves as the step with Sign 1 and as the window inverse with Sign -1. NULLs return before the
// aggregate memory is requested, so they change neither the sum nor the count.
template <int Sign> void TotalStep(sqlite3_context* context, int, sqlite3_value** values)
{
    const int type = OperandType(values[0]);
    if (type == SQLITE_NULL)
        return;
    if (!type)
        return InvalidNumber(context);
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, sizeof(Total)));
    if (!total)
        return sqlite3_result_error_nomem(context);
    total->Take(values[0], type, Sign);
}

const Total* TotalOf(sqlite3_context* context)
{
    // A size of zero asks for the existing memory without allocating any, so the result is null
    // when no step stored a value. The count test covers a window whose values have all been taken
    // back: its total is NULL, not 0.
    const auto* total = static_cast<const Total*>(sqlite3_aggregate_context(context, 0));
    return total && total->count > 0 ? total : nullptr;
}

void SumValue(sqlite3_context* context)
{
    const Total* total = TotalOf(context);
    if (!total)
        return sqlite3_result_null(context);
    if (!total->real)
        return sqlite3_result_int64(context, total->integer);
    RealResult(context, total->Real());
}

void AvgValue(sqlite3_context* context)
{
    const Total* total = TotalOf(context);
    if (!total)
        return sqlite3_result_null(context);
    // The division is done on doubles even for an integer total, so the average of 1 and 2 is 3 /
    // 2 = 1.5.
    const double sum = total->real ? total->Real() : static_cast<double>(total->integer);
    RealResult(context, DecimalQuotient(sum, static_cast<double>(total->count)));
}

// A value as Oracle compares it: numbers by value whatever their storage, texts by their bytes.
struct Key {
    // Stays 0 for numbers and is the SQLite type for text and blobs. As it is compared first,
    // numbers sort before both and never equal them.
    int kind = 0;
    double number = 0;
    std::string bytes;
    bool operator<(const Key& other) const
    {
        return std::tie(kind, number, bytes) < std::tie(other.kind, other.number, other.bytes);
    }
};

// Returns false for NULL, which the callers leave out. Integers and floats both end up as a
// double, so 1 and 1.0 share a key, while the text '1' has another.
bool KeyOf(sqlite3_value* value, Key& key)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        key.number = sqlite3_value_double(value);
        return true;
    default: {
        key.kind = sqlite3_value_type(value);
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
        key.bytes.assign(data ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
        return true;
    }
    }
}

// The values of the window with their counts.
using Distinct = std::map<Key, long>;

// The slot is zero-filled on first use, so a null pointer means that no map has been created yet.
Distinct*& State(sqlite3_context* context)
{
    return *static_cast<Distinct**>(sqlite3_aggregate_context(context, sizeof(Distinct*)));
}

void DistinctStep(sqlite3_context* context, int, sqlite3_value** values)
{
    Key key;
    if (!KeyOf(values[0], key))
        return;
    Distinct*& state = State(context);
    if (!state)
        state = new Distinct;
    ++(*state)[key];
}

void DistinctInverse(sqlite3_context* context, int, sqlite3_value** values)
{
    Key key;
    Distinct*& state = State(context);
    if (!state || !KeyOf(values[0], key))
        return;
    // A value leaves the map only with its last row in the window. With 5, 5 and 7, taking back
    // one 5 still leaves two distinct values.
    auto found = state->find(key);
    if (found != state->end() && --found->second == 0)
        state->erase(found);
}

void DistinctValue(sqlite3_context* context)
{
    // Without any counted value the result is 0 rather than NULL.
    auto** state = static_cast<Distinct**>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, state && *state ? static_cast<sqlite3_int64>((*state)->size()) : 0);
}

// The count has to be delivered before the map is deleted. This is the only place that frees it.
void DistinctFinal(sqlite3_context* context)
{
    DistinctValue(context);
    auto** state = static_cast<Distinct**>(sqlite3_aggregate_context(context, 0));
    if (state) {
        delete *state;
        *state = nullptr;
    }
}

// LISTAGG's values in the order of their keys (its WITHIN GROUP orders by the value itself) or, ordered
// by NULL, in the order of the rows; the separator of the first row; DISTINCT keeps one of each.
struct Lista {
    std::vector<std::pair<Key, std::string>> valores;
    std::string separador;
};

void ListaStep(sqlite3_context* context, int argc, sqlite3_value** values)
{
    Key key;
    if (!KeyOf(values[0], key))
        return;
    auto*& state = *static_cast<Lista**>(sqlite3_aggregate_context(context, sizeof(Lista*)));
    if (!state) {
        state = new Lista;
        // Rows with a NULL value have returned above, so the separator comes from the first row
        // that adds a value.
        if (argc > 1 && sqlite3_value_type(values[1]) != SQLITE_NULL)
            state->separador = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    }
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    state->valores.emplace_back(std::move(key), texto ? texto : "");
}

template <bool Distinto, bool Ordena = true> void ListaFinal(sqlite3_context* context)
{
    auto** state = static_cast<Lista**>(sqlite3_aggregate_context(context, 0));
    if (!state || !*state)
        return sqlite3_result_null(context);
    auto& valores = (*state)->valores;
    // The sort is stable because equal keys can carry different texts, such as 1 and 1.0, and
    // these keep the order of the rows.
    if (Ordena)
        std::stable_sort(valores.begin(), valores.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // std::unique drops only neighbours that are equal, so it depends on the sort above: b, a, b
    // becomes a, b, b and then a, b.
    if (Distinto)
        valores.erase(std::unique(valores.begin(), valores.end(),
                                  [](const auto& a, const auto& b) { return !(a.first < b.first) && !(b.first < a.first); }),
                      valores.end());
    std::string junto;
    for (std::size_t i = 0; i < valores.size(); ++i)
        junto += (i ? (*state)->separador : std::string()) + valores[i].second;
    delete *state;
    *state = nullptr;
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because junto ends with this
    // function.
    sqlite3_result_text(context, junto.data(), static_cast<int>(junto.size()), SQLITE_TRANSIENT);
}

}

void RegisterNumberFunctions(sqlite3* db)
{
    constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // The user data points into the static table, so it stays valid for as long as the connection
    // may call the function.
    for (const Operator& op : kOperators)
        sqlite3_create_function_v2(db, op.name, -1, kPure, const_cast<Operator*>(&op), Arithmetic, nullptr, nullptr,
                                   nullptr);
    // SumValue serves as both the final and the value callback because it frees nothing; SQLite
    // releases the aggregate memory itself.
    sqlite3_create_window_function(db, "ora_sum", 1, kPure, nullptr, TotalStep<1>, SumValue, SumValue,
                                   TotalStep<-1>, nullptr);
    sqlite3_create_window_function(db, "ora_avg", 1, kPure, nullptr, TotalStep<1>, AvgValue, AvgValue,
                                   TotalStep<-1>, nullptr);
    sqlite3_create_window_function(db, "ora_count_distinct", 1, SQLITE_UTF8, nullptr, DistinctStep, DistinctFinal,
                                   DistinctValue, DistinctInverse, nullptr);
    // Registering exactly one and two arguments lets SQLite refuse any other number when it
    // prepares the statement.
    for (int args : {1, 2}) {
        sqlite3_create_function_v2(db, "ora_listagg", args, SQLITE_UTF8, nullptr, nullptr, ListaStep,
                                   ListaFinal<false>, nullptr);
        sqlite3_create_function_v2(db, "ora_listagg_distinct", args, SQLITE_UTF8, nullptr, nullptr, ListaStep,
                                   ListaFinal<true>, nullptr);
        sqlite3_create_function_v2(db, "ora_listagg_rows", args, SQLITE_UTF8, nullptr, nullptr, ListaStep,
                                   ListaFinal<false, false>, nullptr);
    }
}

}
