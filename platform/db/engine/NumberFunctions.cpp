#include "platform/db/engine/NumberFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace platform::db::engine {

namespace {

void Divisor(sqlite3_context* context, int, sqlite3_value** values)
{
    sqlite3_value* value = values[0];
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const int type = sqlite3_value_numeric_type(value);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return sqlite3_result_error(context, "ORA-01722: invalid number", -1);
    const double divisor = sqlite3_value_double(value);
    if (divisor == 0)
        return sqlite3_result_error(context, "ORA-01476: divisor is equal to zero", -1);
    sqlite3_result_double(context, divisor);
}

// A value as Oracle compares it: numbers by value whatever their storage, texts by their bytes.
struct Key {
    int kind = 0;
    double number = 0;
    std::string bytes;
    bool operator<(const Key& other) const
    {
        return std::tie(kind, number, bytes) < std::tie(other.kind, other.number, other.bytes);
    }
};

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
    auto found = state->find(key);
    if (found != state->end() && --found->second == 0)
        state->erase(found);
}

void DistinctValue(sqlite3_context* context)
{
    auto** state = static_cast<Distinct**>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, state && *state ? static_cast<sqlite3_int64>((*state)->size()) : 0);
}

void DistinctFinal(sqlite3_context* context)
{
    DistinctValue(context);
    auto** state = static_cast<Distinct**>(sqlite3_aggregate_context(context, 0));
    if (state) {
        delete *state;
        *state = nullptr;
    }
}

// LISTAGG's values in the order of their keys (its WITHIN GROUP orders by the value itself), the
// separator of the first row; DISTINCT keeps one of each.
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
        if (argc > 1 && sqlite3_value_type(values[1]) != SQLITE_NULL)
            state->separador = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    }
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    state->valores.emplace_back(std::move(key), texto ? texto : "");
}

template <bool Distinto> void ListaFinal(sqlite3_context* context)
{
    auto** state = static_cast<Lista**>(sqlite3_aggregate_context(context, 0));
    if (!state || !*state)
        return sqlite3_result_null(context);
    auto& valores = (*state)->valores;
    std::stable_sort(valores.begin(), valores.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (Distinto)
        valores.erase(std::unique(valores.begin(), valores.end(),
                                  [](const auto& a, const auto& b) { return !(a.first < b.first) && !(b.first < a.first); }),
                      valores.end());
    std::string junto;
    for (std::size_t i = 0; i < valores.size(); ++i)
        junto += (i ? (*state)->separador : std::string()) + valores[i].second;
    delete *state;
    *state = nullptr;
    sqlite3_result_text(context, junto.data(), static_cast<int>(junto.size()), SQLITE_TRANSIENT);
}

}

void RegisterNumberFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "ora_divisor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Divisor, nullptr,
                               nullptr, nullptr);
    sqlite3_create_window_function(db, "ora_count_distinct", 1, SQLITE_UTF8, nullptr, DistinctStep, DistinctFinal,
                                   DistinctValue, DistinctInverse, nullptr);
    for (int args : {1, 2}) {
        sqlite3_create_function_v2(db, "ora_listagg", args, SQLITE_UTF8, nullptr, nullptr, ListaStep,
                                   ListaFinal<false>, nullptr);
        sqlite3_create_function_v2(db, "ora_listagg_distinct", args, SQLITE_UTF8, nullptr, nullptr, ListaStep,
                                   ListaFinal<true>, nullptr);
    }
}

}
