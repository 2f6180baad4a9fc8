/*
 * Runs Oracle-style SQL on a SQLite connection and gives rows, types and errors back in Oracle's
 * terms. Execute looks for the text in the statement cache; on a miss the text is tokenized,
 * blocks and special statements run on the spot, and the rest is rewritten, prepared and cached. A
 * run binds the parameters, steps the statement and hands each row to a sink. The transaction
 * state (savepoints, recorded autonomous writes, drawn sequence values) is shared by these steps,
 * so a rollback has to go through RollbackWork or RollbackToSavepoint, which write the autonomous
 * work again.
 */
#include "platform/db/engine/Session.h"

#include "platform/db/engine/Format.h"
#include "platform/db/engine/ResultTypes.h"
#include "platform/db/engine/Script.h"
#include "platform/db/engine/SessionImpl.h"
#include "platform/text/LocalTime.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <exception>

namespace platform::db::engine {

using text::Variant;
using text::VarType;

namespace {

// Once the cache holds this many statements, preparing a new one empties it whole, apart from
// statements still running; there is no dropping of the oldest.
constexpr std::size_t kCacheLimit = 512;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::string After(std::string_view text, std::string_view marker)
{
    // The first marker counts, and a text without it comes back whole, so an error message of
    // unexpected shape is still shown.
    const auto at = text.find(marker);
    return at == std::string_view::npos ? std::string(text) : std::string(text.substr(at + marker.size()));
}

// "TALVO.LOG_TALVO.USUARIO" -> "TALVO"."LOG_TALVO"."USUARIO" as Oracle quotes it.
std::string OracleQuoted(std::string_view dotted)
{
    std::string result;
    std::size_t start = 0;
    // The test is <= so that the last part is taken too: for "A.B" start goes 0, 2, 4 and the loop
    // ends past the size of 3. An empty name gives one empty pair of quotes.
    while (start <= dotted.size()) {
        std::size_t dot = dotted.find('.', start);
        if (dot == std::string_view::npos)
            dot = dotted.size();
        if (!result.empty())
            result += '.';
        result += '"' + std::string(dotted.substr(start, dot - start)) + '"';
        start = dot + 1;
    }
    return result;
}

bool IsBlockStart(const std::vector<Token>& tokens)
{
    return tokens[0].IsWord("BEGIN") || tokens[0].IsWord("DECLARE");
}

}

// Turns a SQLite failure into the Oracle error it corresponds to. The order of the tests matters:
// a message that already carries an ORA number passes through, then come storage failures, lock
// and constraint codes, and last the wording of SQLite's message. It reads the connection's
// current message, so it must be called before another call on that connection replaces it.
OracleError TranslateSqliteError(sqlite3* db, int rc, std::size_t position)
{
    // With extended result codes on, the low byte is the primary code: 2067, a failed UNIQUE,
    // gives 19, SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // For "ORA-01400: text" the digits are at 4 to 8, the colon at 9 and the text from 11, giving
    // number 1400. The size test keeps substr(11) within the string.
    if (StartsWith(message, "ORA-") && message.size() > 10 && message[9] == ':' &&
        std::all_of(message.begin() + 4, message.begin() + 9, [](char c) { return c >= '0' && c <= '9'; }))
        return OracleError(std::atoi(message.substr(4, 5).c_str()), message.substr(11), position);
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (auto storage = StorageError(rc, file ? file : "", position))
        return *storage;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return OracleError(ora::kResourceBusy, "resource busy and acquire with NOWAIT specified or timeout expired",
                           position);
    // SQLite names the columns after "failed: ", so "UNIQUE constraint failed: T.A" becomes
    // "unique constraint (T.A) violated". NOT NULL also quotes each part of the name, as "T"."A".
    if (primary == SQLITE_CONSTRAINT) {
        if (StartsWith(message, "UNIQUE constraint failed: ") || StartsWith(message, "PRIMARY KEY"))
            return OracleError(ora::kUniqueConstraint,
                               "unique constraint (" + After(message, "failed: ") + ") violated", position);
        if (StartsWith(message, "NOT NULL constraint failed: "))
            return OracleError(ora::kCannotInsertNull,
                               "cannot insert NULL into (" + OracleQuoted(After(message, "failed: ")) + ")", position);
        if (StartsWith(message, "CHECK constraint failed: "))
            return OracleError(ora::kCheckConstraint, "check constraint (" + After(message, "failed: ") + ") violated",
                               position);
        return OracleError(ora::kCheckConstraint, message, position);
    }
    // The name is whatever follows the first ": ", put in capitals and quoted part by part: "no
    // such table: main.t" names "MAIN"."T".
    if (StartsWith(message, "no such table: ") || StartsWith(message, "no such view: "))
        return OracleError(ora::kTableNotFound,
                           "table or view " + OracleQuoted(Upper(After(message, ": "))) + " does not exist", position);
    if (StartsWith(message, "no such column: "))
        return OracleError(ora::kInvalidIdentifier, "\"" + Upper(After(message, "column: ")) + "\": invalid identifier",
                           position);
    if (StartsWith(message, "no such function: "))
        return OracleError(ora::kInvalidIdentifier, "\"" + Upper(After(message, "function: ")) + "\": invalid identifier",
                           position);
    if (StartsWith(message, "wrong number of arguments to function "))
        return OracleError(909, "invalid number of arguments (" + After(message, "function ") + ")", position);
    if (message.find("already exists") != std::string::npos)
        return OracleError(955, "name is already used by an existing object (" + message + ")", position);
    // A limit of -1 asks SQLite for the present value without changing it, so the message shows
    // the limit the connection really has.
    if (message == "too many terms in compound SELECT")
        return OracleError(ora::kNotImplemented,
                           "consulta com mais de " + std::to_string(sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, -1)) +
                               " SELECT unidos por UNION, INTERSECT ou MINUS, o máximo do banco de dados local: "
                               "divida-a",
                           position);
    if (StartsWith(message, "more than ") && message.find(" aggregate terms") != std::string::npos)
        return OracleError(ora::kNotImplemented,
                           "consulta com mais de " + std::to_string(sqlite3_limit(db, SQLITE_LIMIT_COLUMN, -1)) +
                               " funções de grupo ou colunas distintas numa agregação, o máximo do banco de dados "
                               "local: divida-a",
                           position);
    if (StartsWith(message, "too many FROM clause terms") || StartsWith(message, "at most 64 tables in a join"))
        return OracleError(ora::kNotImplemented,
                           "consulta que junta mais de 64 tabelas, visões ou subconsultas, o máximo do banco de dados "
                           "local: divida-a",
                           position);
    if (message == "too many columns in result set" || StartsWith(message, "too many columns on "))
        return OracleError(ora::kTooManyColumns, "maximum number of columns in a table or view is 1000", position);
    if (message.find("syntax error") != std::string::npos || message.find("incomplete input") != std::string::npos ||
        message.find("unrecognized token") != std::string::npos)
        return OracleError(ora::kInvalidSql, "invalid SQL statement (" + message + ")", position);
    // A message that no test above knows is kept whole inside the internal error, so its cause can
    // still be read.
    return OracleError(600, "internal error code, arguments: [" + message + "]", position);
}

// Maps a declared SQL type to a field type and reads its size and scale. NUMBER(10) gives size 10,
// scale 0 and Integer; NUMBER(10,2) gives scale 2 and Float; a bare NUMBER is Float, as it has no
// precision. Both numbers are set to 0 first, so they hold a value for types without arguments
// too.
FieldType TypeFromDeclared(const std::string& declared, int& size, int& scale)
{
    size = 0;
    scale = 0;
    const std::string upper = Upper(declared);
    const auto open = upper.find('(');
    const std::string base = upper.substr(0, open);
    bool hasPrecision = false;
    if (open != std::string::npos) {
        const std::string args = upper.substr(open + 1);
        // atoi stops at the first character that is no digit, so "10,2)" gives 10 and "30 CHAR)"
        // gives 30.
        size = std::atoi(args.c_str());
        hasPrecision = true;
        const auto comma = args.find(',');
        if (comma != std::string::npos)
            scale = std::atoi(args.c_str() + comma + 1);
    }
    auto trimmed = base;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    if (trimmed == "NUMBER" || trimmed == "NUMERIC" || trimmed == "DECIMAL")
        return hasPrecision && scale == 0 ? FieldType::Integer : FieldType::Float;
    if (trimmed == "INTEGER" || trimmed == "INT" || trimmed == "SMALLINT")
        return FieldType::Integer;
    if (trimmed == "FLOAT" || trimmed == "REAL" || trimmed == "DOUBLE" || trimmed == "BINARY_DOUBLE")
        return FieldType::Float;
    if (trimmed == "DATE" || StartsWith(trimmed, "TIMESTAMP"))
        return FieldType::Date;
    if (trimmed == "BLOB" || trimmed == "RAW" || trimmed == "LONG RAW")
        return FieldType::Blob;
    // Any other name counts as text. An empty declaration, as an expression column has, stays
    // Unknown, which tells the callers to look for the type elsewhere.
    if (!trimmed.empty())
        return FieldType::Text;
    return FieldType::Unknown;
}

namespace {

// The type that the statement's text gives a column without a declared type: by
// position when the select list gave every column, else by name.
FieldType TextType(const std::vector<ResultColumn>& columns, int index, int count, const std::string& name)
{
    // Unequal counts mean that positions do not line up, so only an equal name links the two
    // lists; columns without a name are passed over.
    if (static_cast<int>(columns.size()) == count)
        return columns[static_cast<std::size_t>(index)].type;
    for (const ResultColumn& column : columns)
        if (!column.name.empty() && column.name == name)
            return column.type;
    return FieldType::Unknown;
}

// The type of an expression column from its value in the current row. A number is a NUMBER
// without precision, as Oracle types an expression: a whole value in the first row does not make
// the column whole.
FieldType ValueType(sqlite3_stmt* statement, int column)
{
    sqlite3_value* value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Dates are held as numbers, so the storage class cannot tell them apart; the subtype that
        // marks a date value does.
        return sqlite3_value_subtype(value) == kDateSubtype ? FieldType::Date : FieldType::Float;
    case SQLITE_TEXT:
        return FieldType::Text;
    case SQLITE_BLOB:
        return FieldType::Blob;
    // A NULL says nothing about the type, so the column stays Unknown for this run.
    default:
        return FieldType::Unknown;
    }
}

}

// Finds a column's type for typing a select list. A table's declaration answers first; a view's
// computed column has none, so ENGINE$VIEW_COLUMN is asked next, where a row for the view and
// column means a date.
FieldType Session::Impl::DeclaredColumnType(const std::string& table, const std::string& column)
{
    const char* declared = nullptr;
    if (sqlite3_table_column_metadata(session.db_, nullptr, table.c_str(), column.c_str(), &declared, nullptr, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
        declared && *declared) {
        int size = 0;
        int scale = 0;
        return TypeFromDeclared(declared, size, scale);
    }
    Prepared& find = Prepare("SELECT 1 FROM \"ENGINE$VIEW_COLUMN\" WHERE VIEW_NAME = :1 AND COLUMN_NAME = :2");
    bool date = false;
    // The sink is also called once with an empty row when nothing is found, so only a row with
    // values counts as a match.
    Run(find, Positionally({Variant(table), Variant(column)}),
        [&](const std::vector<Column>&, const std::vector<Variant>& row) { date = date || !row.empty(); });
    return date ? FieldType::Date : FieldType::Unknown;
}

ColumnKind ColumnKindOf(sqlite3* db, const std::string& table, const std::string& column)
{
    // Without a column name the call tells whether the table exists, which keeps an unknown table
    // apart from a known table that lacks the column.
    if (sqlite3_table_column_metadata(db, nullptr, table.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr) != SQLITE_OK)
        return ColumnKind::NoTable;
    const char* declared = nullptr;
    if (sqlite3_table_column_metadata(db, nullptr, table.c_str(), column.c_str(), &declared, nullptr, nullptr,
                                      nullptr, nullptr) != SQLITE_OK)
        return ColumnKind::Missing;
    int size = 0;
    int scale = 0;
    // A column declared without a type gives a null pointer here; the empty text makes it Unknown
    // and so Other.
    switch (TypeFromDeclared(declared ? declared : "", size, scale)) {
    case FieldType::Integer:
    case FieldType::Float:
        return ColumnKind::Number;
    case FieldType::Date:
        return ColumnKind::Date;
    default:
        return ColumnKind::Other;
    }
}

namespace {

// A whole number a double holds exactly; a longer one stays whole, as a NUMBER keeps its digits.
bool ExactDouble(std::int64_t value)
{
    // Up to 2^53 = 9007199254740992 each whole number has its own double; 9007199254740993 would
    // already be rounded to its neighbour.
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    return value >= -kExact && value <= kExact;
}

}

namespace {

// Makes the value of a column of the current row through make(arguments of a Variant's constructor),
// so that a row's vector constructs it in place.
template <typename Make>
decltype(auto) MakeColumnValue(sqlite3_stmt* statement, int column, FieldType type, Make&& make)
{
    // One call into the connection per value; the value stays valid until the next step.
    sqlite3_value* value = sqlite3_column_value(statement, column);
    // The value's storage class picks the branch and the column's type refines it: a number in a
    // Date column becomes a DateTime, and a whole number in a Float column becomes a double so
    // that rows of 1 and 1.5 have one type.
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return make(Variant::Null());
    case SQLITE_INTEGER:
        if (type == FieldType::Date)
            return make(text::DateTime(CheckedDate(static_cast<double>(sqlite3_value_int64(value)))));
        if (type == FieldType::Float && ExactDouble(sqlite3_value_int64(value)))
            return make(static_cast<double>(sqlite3_value_int64(value)));
        // Reached by whole columns, by columns of other types, and by Float columns whose value is
        // too long for a double.
        return make(static_cast<std::int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        if (type == FieldType::Date)
            return make(text::DateTime(CheckedDate(sqlite3_value_double(value))));
        return make(CanonicalNumber(CheckedNumber(sqlite3_value_double(value))));
    default: {
        // text and bytes as they stand (the connection's text is UTF-8): no terminator is added to a
        // function's result to read it
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
        return make(std::string_view(data ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value))));
    }
    }
}

}

Variant ColumnValue(sqlite3_stmt* statement, int column, FieldType type)
{
    return MakeColumnValue(statement, column, type,
                           [](auto&& argument) { return Variant(std::forward<decltype(argument)>(argument)); });
}

// Binds one value without regard to a target column. Index counts from 1, as SQLite's parameters
// do, and text is copied, so the Variant may be gone before the statement runs.
void BindValue(sqlite3_stmt* statement, int index, const Variant& value)
{
    int rc = SQLITE_OK;
    switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null:
        rc = sqlite3_bind_null(statement, index);
        break;
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
        rc = sqlite3_bind_int64(statement, index, value.AsInt64());
        break;
    case VarType::Boolean:
        rc = sqlite3_bind_int64(statement, index, value.AsBoolean() ? 1 : 0);
        break;
    case VarType::Double:
    case VarType::Currency:
        // a binary double becomes the decimal NUMBER it stands for, as the host's driver converts it
        rc = sqlite3_bind_double(statement, index, CanonicalNumber(CheckedNumber(value.AsFloat())));
        break;
    case VarType::DateTime:
        // A date goes in as its number unchanged; the decimal clean-up above is for plain numbers.
        rc = sqlite3_bind_double(statement, index, value.AsFloat());
        break;
    case VarType::String: {
        const std::string text = value.AsString();
        // Oracle: the empty string is NULL.
        rc = text.empty() ? sqlite3_bind_null(statement, index)
                          : sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                              SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw TranslateSqliteError(sqlite3_db_handle(statement), rc);
}

namespace {

// Kept out of line so that Check, which is inlined at its many call sites, adds just a comparison
// to a bind that succeeds.
[[noreturn, gnu::noinline]] void Fail(sqlite3_stmt* statement, int rc)
{
    throw TranslateSqliteError(sqlite3_db_handle(statement), rc);
}

inline void Check(sqlite3_stmt* statement, int rc)
{
    if (rc != SQLITE_OK) [[unlikely]]
        Fail(statement, rc);
}

// Text and bytes bound in place: the value lives unchanged until the run ends, and every parameter is
// bound again before the next. Oracle's empty string is NULL.
inline void BindInPlace(sqlite3_stmt* statement, int index, std::string_view bytes, bool blob)
{
    const int size = static_cast<int>(bytes.size());
    Check(statement, bytes.empty() ? sqlite3_bind_null(statement, index)
                     : blob        ? sqlite3_bind_blob(statement, index, bytes.data(), size, SQLITE_STATIC)
                                   : sqlite3_bind_text(statement, index, bytes.data(), size, SQLITE_STATIC));
}

// A parameter's value, fitted first to the typed column it alone is written into (fit null: none).
[[gnu::always_inline]] inline void BindParameter(sqlite3_stmt* statement, int index, const ColumnFit* fit,
                                                 const Variant& value)
{
    // The tests go from the common cases that bind directly to the general one: bytes and text in
    // place, values without a fit, numbers the column holds unchanged, and last a conversion
    // through FitWritten. Each branch that binds returns at once, so a parameter is bound a single
    // time.
    const VarType type = value.Type();
    if (type == VarType::String) {
        // bytes are held as text marked as such
        if (value.IsBytes())
            return BindInPlace(statement, index, value.StringView(), true);
        // Text written to a column that is not text falls through here, since it must first be
        // turned into that column's kind of value.
        if (!fit || fit->kind == ColumnFit::Kind::Text) {
            if (fit)
                CheckTextFits(*fit, value.StringView());
            return BindInPlace(statement, index, value.StringView(), false);
        }
    }
    const bool integer = type == VarType::Int64 || type == VarType::Integer;
    if (!fit) {
        if (integer)
            return Check(statement, sqlite3_bind_int64(statement, index, value.AsInt64()));
        return BindValue(statement, index, value);
    }
    // the common typed write, a number the column holds as it is, is bound here
    if (fit->kind == ColumnFit::Kind::Number) {
        if (type == VarType::Double) {
            if (const double number = value.AsFloat(); HeldAsIs(*fit, number))
                return Check(statement, sqlite3_bind_double(statement, index, number));
        } else if (integer) {
            if (const std::int64_t number = value.AsInt64(); HeldAsIs(*fit, number))
                return Check(statement, sqlite3_bind_int64(statement, index, number));
        }
    }
    // A negative result means that nothing was bound and the general way below is needed; SQLite's
    // own result codes are not negative.
    if (const int rc = BindFittedNumber(statement, index, *fit, value); rc >= 0)
        return Check(statement, rc);
    const Variant fitted = FitWritten(*fit, value);
    // a number fitted to its column is already the decimal it stands for
    if (fit->kind == ColumnFit::Kind::Number && fitted.Type() == VarType::Double)
        return Check(statement, sqlite3_bind_double(statement, index, fitted.AsFloat()));
    // fitted is a local value, so it goes through BindValue, which copies its text; binding it in
    // place would leave SQLite with a dangling pointer.
    BindValue(statement, index, fitted);
}

// Binds every parameter of a run, the n-th from valueOf(n).
template <typename ValueOf>
[[gnu::always_inline]] inline void BindAll(sqlite3_stmt* statement, const Prepared& prepared, ValueOf&& valueOf)
{
    // the lists read once: a wide write binds hundreds of values
    const std::size_t parameters = prepared.rewritten.binds.size();
    const ColumnFit* const* fits = prepared.bindFits.data();
    const std::size_t fitted = prepared.bindFits.size();
    // SQLite counts parameters from 1 and the lists here from 0. The list of fits may be shorter
    // than the parameters, and those past its end are bound without a fit.
    for (std::size_t i = 0; i < parameters; ++i)
        BindParameter(statement, static_cast<int>(i + 1), i < fitted ? fits[i] : nullptr, valueOf(i));
}

// The columns of a run whose expression columns take their types from its first row: the last run's
// list when they are the same, else a new one (a result may still share the old).
void ResolveTypes(Prepared& prepared, sqlite3_stmt* statement)
{
    const std::vector<Column>& declared = prepared.columns;
    const std::vector<Column>& last = prepared.resolved;
    bool same = last.size() == declared.size();
    std::vector<FieldType> types(declared.size());
    for (std::size_t c = 0; c < declared.size(); ++c) {
        types[c] = declared[c].type == FieldType::Unknown ? ValueType(statement, static_cast<int>(c)) : declared[c].type;
        // same is tested first, so last is not indexed when its length differs from the declared
        // list.
        same = same && last[c].type == types[c];
    }
    if (same)
        return;
    std::vector<Column> resolved = declared;
    for (std::size_t c = 0; c < resolved.size(); ++c)
        resolved[c].type = types[c];
    prepared.resolved = Columns(std::move(resolved));
}

}

const std::vector<Column>& Columns::None()
{
    static const std::vector<Column> none;
    return none;
}

int Result::ColumnIndex(std::string_view name) const
{
    // Case is ignored and the first match wins, so a later column of the same name cannot be
    // reached by name.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (EqualsNoCase(columns[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// Reads one cell by column name. An unknown name raises Oracle's invalid identifier error, while a
// row past the end is caught by at(), so no reference outside the result is returned.
const Variant& Result::Value(std::size_t row, std::string_view column) const
{
    const int index = ColumnIndex(column);
    if (index < 0)
        throw OracleError(ora::kInvalidIdentifier, "\"" + Upper(column) + "\": invalid identifier");
    return rows.at(row).at(static_cast<std::size_t>(index));
}

// ---------------------------------------------------------------------------

Session::Impl::Impl(Session& owner) : session(owner) {}

Session::Impl::~Impl()
{
    ClearCache();
}

// Finalizes the cached and kept statements and forgets the table fits. A reference from Prepare is
// invalid after this unless its statement is running, so callers must not hold one across another
// Prepare.
void Session::Impl::ClearCache()
{
    // A statement still running (its routine ran this one) stays until it ends.
    for (auto entry = cache.begin(); entry != cache.end();) {
        if (entry->second->running > 0) {
            ++entry;
            continue;
        }
        // Either pointer may be null, for a lock-only statement or a direct form not yet needed;
        // sqlite3_finalize does nothing with null.
        sqlite3_finalize(entry->second->statement);
        sqlite3_finalize(entry->second->direct);
        entry = cache.erase(entry);
    }
    // These two point into the cache, so they would dangle once their entry is erased.
    last_ = nullptr;
    lastKey_ = nullptr;
    for (auto* statements : {&fitRowStatements_, &keptStatements_}) {
        for (const auto& [text, statement] : *statements)
            sqlite3_finalize(statement);
        statements->clear();
    }
    tableFits_.clear();
}

void Session::Impl::Exec(const std::string& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(session.db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The text is freed unread because TranslateSqliteError takes the message from the
        // connection.
        sqlite3_free(error);
        throw TranslateSqliteError(session.db_, rc);
    }
}

// Gives the engine's own statement for a text, prepared at the first request and kept until
// ClearCache. It is not reset here; whoever steps it does that.
sqlite3_stmt* Session::Impl::KeptStatement(const std::string& sql)
{
    sqlite3_stmt*& statement = keptStatements_[sql];
    if (!statement)
        if (const int rc = sqlite3_prepare_v3(session.db_, sql.c_str(), static_cast<int>(sql.size()),
                                              SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            rc != SQLITE_OK) {
            // The lookup above has already made an entry holding null, which is taken out again so
            // that the map holds prepared statements and nothing else.
            keptStatements_.erase(sql);
            throw TranslateSqliteError(session.db_, rc);
        }
    return statement;
}

void Session::Impl::ExecKept(const std::string& sql)
{
    sqlite3_stmt* statement = KeptStatement(sql);
    const int rc = sqlite3_step(statement);
    // Reset before the result is looked at, so that a failed step does not leave the statement
    // open and holding its locks. A returned row also counts as a failure, so this suits
    // statements that give none.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        throw TranslateSqliteError(session.db_, rc);
}

Prepared* Session::Impl::Find(std::string_view sql)
{
    // Inside a routine the key includes the site, since the rewriting depends on it and the same
    // text may become different SQL there.
    auto found = site.empty() ? cache.find(sql) : cache.find(SiteKey(sql));
    if (found == cache.end())
        return nullptr;
    // The shortcut to the last entry is kept for plain texts alone, as a key with a site would not
    // equal the text asked for.
    if (site.empty()) {
        lastKey_ = &found->first;
        last_ = found->second.get();
    }
    return found->second.get();
}

Prepared& Session::Impl::Prepare(std::string_view sql)
{
    if (Prepared* prepared = Cached(sql))
        return *prepared;
    return PrepareTokens(std::string(sql), Tokenize(sql));
}

// Turns tokens into a cached, runnable statement: own names are qualified, the text is rewritten
// to SQLite's dialect, what it refers to is put in place, and SQLite prepares it. The entry enters
// the cache at the very end, so a failure on the way leaves no half-made one behind.
Prepared& Session::Impl::PrepareTokens(const std::string& text, const std::vector<Token>& tokens)
{
    const std::string& key = site.empty() ? text : SiteKey(text);
    if (auto found = cache.find(key); found != cache.end())
        return *found->second;
    auto prepared = std::make_unique<Prepared>();
    const auto& routines = session.routines_;
    // Empty when there was nothing to qualify; the caller's tokens are then used as they are,
    // without a copy.
    const std::optional<std::vector<Token>> qualified = QualifyOwnNames(tokens);
    const std::vector<Token>& source = qualified ? *qualified : tokens;
    prepared->rewritten = RewriteTokens(
        source, [&](const std::string& name) { return routines.Contains(name); },
        [&](const std::string& table, const std::string& column) { return ColumnKindOf(session.db_, table, column); },
        site, [this](const std::string& link, const std::string& table) { return linkTemporary_.contains({link, table}); });
    prepared->bindNames.assign(prepared->rewritten.binds.begin(), prepared->rewritten.binds.end());
    // Links and row routines must be in place before sqlite3_prepare_v3, which has to find each
    // table the text names.
    for (const std::string& link : prepared->rewritten.links)
        AttachLink(link);
    for (const std::string& routine : prepared->rewritten.rowRoutines)
        EnsureRowsModule(session.db_, session, routine);
    PlanWriteFits(*prepared);
    // Queries alone have a result list to type. The types found here serve columns for which
    // SQLite reports no declaration.
    if (!tokens.empty() && (tokens[0].IsWord("SELECT") || tokens[0].IsWord("WITH")))
        for (const ResultColumn& column : ResultColumns(source, [&](const std::string& t, const std::string& c) {
                 return DeclaredColumnType(t, c);
             }))
            prepared->textColumns.push_back(column);
    // A lock-only statement has no SQLite statement at all; its whole effect is the write lock
    // taken when it runs.
    if (!prepared->rewritten.lockOnly) {
        const std::string& text = prepared->rewritten.sql;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v3(session.db_, text.c_str(), static_cast<int>(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &prepared->statement, &tail);
        if (rc != SQLITE_OK)
            throw TranslateSqliteError(session.db_, rc, tokens.empty() ? 0 : tokens[0].position);
        if (!prepared->statement)
            throw OracleError(ora::kInvalidSql, "invalid SQL statement (empty statement)");
        // SQLite prepares the first statement and points tail at the rest. "SELECT 1 ;" leaves
        // nothing after this loop, while "SELECT 1; SELECT 2" leaves the second query and is
        // refused.
        while (tail && *tail && (std::isspace(static_cast<unsigned char>(*tail)) || *tail == ';'))
            ++tail;
        if (tail && *tail) {
            // Finalized by hand, because the entry is not in the cache yet and ClearCache would
            // not come across it.
            sqlite3_finalize(prepared->statement);
            throw OracleError(933, "SQL command not properly ended");
        }
        prepared->directSql = WithoutConversions(text, prepared->converted);
    }
    // Emptied before the new entry goes in; doing it afterwards would finalize the statement about
    // to be returned.
    if (cache.size() >= kCacheLimit)
        ClearCache();
    auto& slot = cache[key];
    slot = std::move(prepared);
    return *slot;
}

namespace {

// Whether a run hands its rows over: a sink held by reference may be empty.
template <typename Sink>
bool Wants(const Sink& sink)
{
    // A sink that can be tested as a bool, such as a std::function, may be empty, and then no row
    // is built for it; another kind of callable counts as wanting rows.
    if constexpr (std::is_constructible_v<bool, const Sink&>)
        return static_cast<bool>(sink);
    else
        return true;
}

}

// Runs a prepared statement with the bookkeeping around it: it is marked as running, the statement
// clock is held, and a write that is hooked or needs its rows fitted takes the longer way through
// RunWithHooks. Both counters are restored by destructors, so an exception leaves them right.
template <typename Sink>
[[gnu::always_inline]] inline std::int64_t Session::Impl::RunWith(Prepared& prepared, const BindSource& binds,
                                                                  Sink& sink)
{
    struct Running {
        Prepared& p;
        // ClearCache skips entries with a count above 0. It is a count and not a flag because a
        // statement may run again inside itself through a routine.
        explicit Running(Prepared& prepared) : p(prepared) { ++p.running; }
        ~Running() { --p.running; }
    } running(prepared);
    // SYSDATE is one instant for the whole statement, the statements it runs inside included;
    // the clock is read only when the statement asks for it
    struct StatementClock {
        Session& s;
        explicit StatementClock(Session& session) : s(session) { ++s.statementsRunning_; }
        ~StatementClock()
        {
            // Nested statements share the outer one's instant; the last to end drops it, so the
            // next statement reads the clock anew.
            if (--s.statementsRunning_ == 0)
                s.statementNow_.reset();
        }
    } clock(session);
    // Looked up also for a write whose rows are fitted after it: only the statement rules found here run.
    // each registered hook counts a generation: none yet, no statement is hooked
    const bool hooked = hooksGeneration > 0 && prepared.statement && UpdatesHookedTable(prepared);
    if (hooked || prepared.fitRows)
        return RunWithHooks(prepared, binds, RowSink(sink));
    return RunPlainWith(prepared, binds, sink);
}

// Runs the statement itself: takes a lock if asked, binds, reads the column list on the first run,
// then steps and hands over the rows. It gives the number of rows changed, or 0 for a query.
template <typename Sink>
[[gnu::always_inline]] inline std::int64_t Session::Impl::RunPlainWith(Prepared& prepared, const BindSource& binds,
                                                                       Sink& sink)
{
    const Rewritten& rewritten = prepared.rewritten;
    // Outside a transaction the lock would end with the very update that takes it, so it is not
    // taken there.
    if (rewritten.writeLock && SqliteInTransaction())
        AcquireWriteLock(rewritten.nowait);
    if (rewritten.lockOnly)
        return 0;
    sqlite3_stmt* statement = StatementFor(prepared, binds);
    // Every parameter is bound again on each run, so resetting is enough.
    struct ResetGuard {
        sqlite3_stmt* s;
        // Runs on exceptions from a bind, a step or the sink too; a statement left without a reset
        // would keep its read transaction open.
        ~ResetGuard() { sqlite3_reset(s); }
    } guard{statement};
    // Binds that stand in the statement's order are read by index; otherwise each parameter is
    // looked up by its name.
    if (const Bind* given = binds.InOrder(rewritten.binds.size()))
        BindAll(statement, prepared, [given](std::size_t i) -> const Variant& { return given[i].value; });
    else
        BindAll(statement, prepared,
                [&binds, names = rewritten.binds.data()](std::size_t i) -> const Variant& { return binds(names[i], i); });

    // Names and declared types are read once and kept with the prepared statement. A type comes
    // from the declaration, else from the statement's text; if one is still Unknown,
    // typesFromValues makes each run look at its first row.
    if (!prepared.columnsRead) {
        const int count = sqlite3_column_count(statement);
        std::vector<Column> columns(static_cast<std::size_t>(count));
        prepared.typesFromValues = false;
        for (int c = 0; c < count; ++c) {
            Column& column = columns[c];
            column.name = sqlite3_column_name(statement, c);
            const char* declared = sqlite3_column_decltype(statement, c);
            column.declaredType = declared ? declared : "";
            column.type = TypeFromDeclared(column.declaredType, column.size, column.scale);
            if (column.type == FieldType::Unknown)
                column.type = TextType(prepared.textColumns, c, count, column.name);
            prepared.typesFromValues = prepared.typesFromValues || column.type == FieldType::Unknown;
        }
        prepared.columns = Columns(std::move(columns));
        prepared.readOnly = sqlite3_stmt_readonly(statement);
        prepared.columnsRead = true;
    }
    const int count = static_cast<int>(prepared.columns.size());
    // Columns without a declared type take theirs from the first row of each run.
    const Columns* columns = &prepared.columns;
    std::vector<Variant> row;
    bool typesKnown = false;
    const bool wanted = Wants(sink);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw TranslateSqliteError(session.db_, rc);
        // The types can be settled only now, with a row at hand, and they then hold for the rest
        // of the run.
        if (!typesKnown) {
            typesKnown = true;
            if (prepared.typesFromValues) {
                ResolveTypes(prepared, statement);
                columns = &prepared.resolved;
            }
        }
        if (wanted) {
            // the values are made in place: a row the sink moved away leaves an empty one behind
            row.clear();
            row.reserve(count);
            for (int c = 0; c < count; ++c)
                MakeColumnValue(statement, c, (*columns)[c].type,
                                [&row](auto&& argument) { row.emplace_back(std::forward<decltype(argument)>(argument)); });
            sink(*columns, row);
        }
    }
    // A query without rows still calls the sink once, with an empty row, so that the caller learns
    // its columns. Every sink must therefore test row.empty() before reading a value.
    if (count > 0 && !typesKnown && wanted) {
        row.clear();
        sink(*columns, row);
    }
    // A query changes nothing, and sqlite3_changes64 would still give the count of an earlier
    // write.
    if (prepared.readOnly)
        return 0;
    return sqlite3_changes64(session.db_);
}

std::int64_t Session::Impl::Run(Prepared& prepared, const BindSource& binds, const RowSink& sink)
{
    return RunWith(prepared, binds, sink);
}

// Leaves out the running count, the statement clock and the hook lookup of Run, so it does not go
// back into RunWithHooks.
std::int64_t Session::Impl::RunPlain(Prepared& prepared, const BindSource& binds, const RowSink& sink)
{
    return RunPlainWith(prepared, binds, sink);
}

// Chooses between the two forms of a statement. If a parameter that gets a conversion holds text,
// the full form is needed; with numbers, dates, bytes or NULL in all of them, the form without
// conversions gives the same and is used.
sqlite3_stmt* Session::Impl::DirectFor(Prepared& prepared, const BindSource& binds)
{
    for (const std::size_t i : prepared.converted) {
        const Variant& value = binds(prepared.rewritten.binds[i], i);
        if (value.Type() == VarType::String && !value.IsBytes())
            return prepared.statement;
    }
    // Prepared at the first run that can use it and kept beside the full form until ClearCache.
    if (!prepared.direct) {
        const std::string& text = prepared.directSql;
        if (const int rc = sqlite3_prepare_v3(session.db_, text.c_str(), static_cast<int>(text.size()),
                                              SQLITE_PREPARE_PERSISTENT, &prepared.direct, nullptr);
            rc != SQLITE_OK)
            throw TranslateSqliteError(session.db_, rc);
    }
    return prepared.direct;
}

bool Session::Impl::SqliteInTransaction() const
{
    // SQLite switches autocommit off for as long as a transaction or an outermost savepoint is
    // open.
    return sqlite3_get_autocommit(session.db_) == 0;
}

void Session::Impl::Begin()
{
    // A transaction already open is joined, so calling this twice does no harm.
    if (SqliteInTransaction())
        return;
    AttachNamedLinks();
    // A plain BEGIN is deferred: the write lock is taken by the first write, not here.
    Exec("BEGIN");
}

// Commits and then forgets all that a rollback would have needed. The lists are cleared after
// COMMIT has succeeded; if it fails, for instance because the file is busy, they are still there
// for another attempt or a rollback.
void Session::Impl::CommitWork()
{
    // A full or failing disk can make SQLite undo the whole transaction: the commit must not pass for one.
    if (session.explicitTransaction_ && !SqliteInTransaction()) {
        RollbackWork();
        throw OracleError(ora::kTransactionRolledBack,
                          "a transação foi desfeita por uma falha anterior do banco de dados (disco cheio ou erro de "
                          "disco): nada do que ela gravou ficou salvo");
    }
    if (SqliteInTransaction())
        Exec("COMMIT");
    savepoints_.clear();
    autonomous_.clear();
    drawn_.clear();
    routedChanges_.clear();
    explicitLock_ = false;
    session.explicitTransaction_ = false;
}

// Undoes the transaction, then writes again what has to outlive it: autonomous writes and sequence
// positions. The replay comes after ROLLBACK, which would otherwise undo it as well.
void Session::Impl::RollbackWork()
{
    if (SqliteInTransaction())
        Exec("ROLLBACK");
    // Reset ahead of the replay, so that the statements it runs find no savepoint or explicit
    // transaction left over.
    savepoints_.clear();
    session.explicitTransaction_ = false;
    explicitLock_ = false;
    // The rollback ends even when writing the autonomous writes again fails: none is tried twice.
    std::exception_ptr failure;
    try {
        ReplayAutonomous(0);
    } catch (...) {
        failure = std::current_exception();
    }
    autonomous_.clear();
    drawn_.clear();
    UndoRoutedWrites();
    // The failure is raised last, when the lists are empty and the routed writes undone, so the
    // session is ready for new work.
    if (failure)
        std::rethrow_exception(failure);
}

// Opens a block's savepoint and returns its depth, counted from 1, which the caller gives back to
// release it or roll back to it. The names follow the depth, such as engine_block_3, so the same
// few kept statements serve again and again.
std::size_t Session::Impl::Savepoint()
{
    // The number of autonomous writes recorded so far; those from this index on belong to the
    // block and are replayed if it is undone.
    const std::size_t mark = autonomous_.size();
    savepoints_.push_back(mark);
    ExecKept("SAVEPOINT engine_block_" + std::to_string(savepoints_.size()));
    return savepoints_.size();
}

void Session::Impl::ReleaseSavepoint(std::size_t depth)
{
    if (savepoints_.size() < depth)
        return;  // a COMMIT or ROLLBACK inside the block ended it
    ExecKept("RELEASE engine_block_" + std::to_string(depth));
    // Releasing a savepoint also ends those opened inside it: with three open, releasing depth 2
    // leaves one.
    savepoints_.resize(depth - 1);
}

void Session::Impl::RollbackToSavepoint(std::size_t depth)
{
    if (savepoints_.size() < depth)
        return;
    const std::string name = "engine_block_" + std::to_string(depth);
    ExecKept("ROLLBACK TO " + name);
    // ROLLBACK TO undoes the work but leaves the savepoint open, so it has to be released as well.
    ExecKept("RELEASE " + name);
    const std::size_t mark = savepoints_[depth - 1];
    savepoints_.resize(depth - 1);
    // The records stay in the list after the replay, because a rollback further out would undo
    // these writes once more.
    ReplayAutonomous(mark);
}

// Takes SQLite's write lock by an update that changes no value. With nowait the busy timeout is 0
// during the update, so a lock held elsewhere fails at once instead of after the usual wait.
void Session::Impl::AcquireWriteLock(bool nowait)
{
    explicitLock_ = true;
    if (nowait)
        sqlite3_busy_timeout(session.db_, 0);
    try {
        ExecKept("UPDATE \"ENGINE$LOCK\" SET N = N");
    } catch (...) {
        // The timeout belongs to the connection, so it is put back on this way out too; later
        // statements would otherwise stop waiting for locks.
        if (nowait)
            sqlite3_busy_timeout(session.db_, busyTimeout);
        throw;
    }
    if (nowait)
        sqlite3_busy_timeout(session.db_, busyTimeout);
}

void Session::Impl::RecordAutonomous(std::string sql, std::vector<Binds> runs)
{
    // Outside a transaction nothing can undo the write, so there is nothing to record. During a
    // replay the write is in the list already, and adding it again would make the list grow while
    // it is being read.
    if (!replaying_ && SqliteInTransaction())
        autonomous_.push_back(AutonomousWrite{std::move(sql), std::move(runs), {}});
}

void Session::Impl::RecordSequenceDraw(const std::string& name, std::int64_t value)
{
    if (!SqliteInTransaction())
        return;
    auto& drawn = drawn_[name];
    // The highest value is enough: after draws of 5, 6 and 7 the sequence has to be put back to 7.
    drawn = std::max(drawn, value);
}

// Writes again the recorded work from the given index on, in the order it was first done, so that
// a write which builds on an earlier one finds it. The guard clears replaying_ even when a write
// fails.
void Session::Impl::ReplayAutonomous(std::size_t from)
{
    replaying_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{replaying_};
    if (from == 0) {
        // Sequence values are never handed out twice.
        for (const auto& [key, value] : drawn_) {
            const auto [name, table] = SequenceTable(key);
            // MAX keeps the table from going backwards: with 10 stored and 7 recorded, it stays at
            // 10.
            Prepared& update = Prepare("UPDATE " + table + " SET LAST_VALUE = MAX(LAST_VALUE, :1) WHERE NAME = :2");
            Run(update, Positionally({Variant(value), Variant(name)}), nullptr);
        }
    }
    for (std::size_t i = from; i < autonomous_.size(); ++i) {
        const auto& write = autonomous_[i];
        for (const Binds& binds : write.runs)
            session.Execute(write.sql, binds);
        ApplyRows(write.rows, false);
    }
}

// ---------------------------------------------------------------------------

Session::Session(const std::string& file, const std::string& user, int userId)
    : user_(Upper(user)), userId_(userId), impl_(std::make_unique<Impl>(*this))
{
    // Opens the file and then sets the connection up step by step; a failure at any step leaves by
    // an exception with the connection closed.
    const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand out a connection even when opening fails. Its message is read first, and
        // then it must be closed all the same.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw OracleError(12154, "TNS:could not resolve the connect identifier specified (" + file + ": " + message + ")");
    }
    // A setup step that fails (a read-only folder, a full disk) leaves no connection behind its error.
    struct CloseUnlessOpened {
        sqlite3*& db;
        bool opened = false;
        ~CloseUnlessOpened()
        {
            if (!opened) {
                // impl_ is destroyed after this guard and may still hold statements;
                // sqlite3_close_v2 puts off the real closing until they are finalized.
                sqlite3_close_v2(db);
                db = nullptr;
            }
        }
    } closing{db_};
    sqlite3_extended_result_codes(db_, 1);
    // Without these two settings SQLite takes a double-quoted name that matches no column for a
    // string, and a misspelt name would pass as a value.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    SetBusyTimeout(impl_->busyTimeout);
    RegisterFunctions(db_, *this);
    RegisterWriteFits(db_, impl_->columnFits);
    impl_->Exec("PRAGMA case_sensitive_like = ON");
    // Sorts, groupings and materialised sub-selects of one statement stay in memory, not in temporary files.
    impl_->Exec("PRAGMA temp_store = MEMORY");
    // A write-ahead log needs a real file, which an in-memory database and the temporary one
    // opened by an empty name do not offer.
    if (file != ":memory:" && !file.empty())
        impl_->Exec("PRAGMA journal_mode = WAL");
    impl_->DropFitTriggers("main");
    impl_->Exec("CREATE TABLE IF NOT EXISTS \"ENGINE$SEQUENCE\" (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL, "
                "INCREMENT_BY INTEGER NOT NULL)");
    impl_->Exec("CREATE TABLE IF NOT EXISTS \"ENGINE$TEMPORARY\" (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL)");
    impl_->Exec("CREATE TABLE IF NOT EXISTS \"ENGINE$VIEW_COLUMN\" (VIEW_NAME TEXT NOT NULL, COLUMN_NAME TEXT NOT NULL, "
                "PRIMARY KEY (VIEW_NAME, COLUMN_NAME))");
    impl_->Exec("CREATE TABLE IF NOT EXISTS \"ENGINE$LOCK\" (N INTEGER)");
    // A read-only file is opened for reading; its writes are refused one by one.
    if (!sqlite3_db_readonly(db_, "main"))
        impl_->Exec("INSERT INTO \"ENGINE$LOCK\" SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM \"ENGINE$LOCK\")");
    // DUAL is a temporary table, so each connection has its own and nothing of it goes into the
    // file.
    impl_->Exec("CREATE TEMP TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X')");
    impl_->InstallTemporaryTables();
    impl_->InstallDictionary();
    impl_->Register(file);
    // Set as the last step; an exception before it makes the guard close the connection.
    closing.opened = true;
}

Session::~Session()
{
    impl_->Unregister();
    // Done while the connection is still open; impl_ itself is destroyed after this body and then
    // finds little or nothing left to finalize.
    impl_->ClearCache();
    if (db_) {
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

void Session::SetBusyTimeout(int milliseconds)
{
    // Remembered as well as set, because AcquireWriteLock restores it after a nowait request.
    impl_->busyTimeout = milliseconds;
    sqlite3_busy_timeout(db_, milliseconds);
}

text::DateTime Session::ServerNow() const
{
    if (statementNow_)
        return *statementNow_;
    const text::DateTime now = serverClock_ ? serverClock_->Now() : text::Now();
    // The instant is held while a statement runs, so that its later calls agree; outside one, each
    // call reads the clock again.
    if (statementsRunning_ > 0)
        statementNow_ = now;
    return now;
}

std::string Session::TimeZone() const
{
    if (!timeZone_.empty())
        return timeZone_;
    // Without a zone of its own the session uses the host's present offset, which can change with
    // daylight saving time.
    return text::UtcOffsetText(text::UtcOffsetMinutes(std::time(nullptr)));
}

Variant Session::PackageValue(const std::string& name) const
{
    // Names are put in capitals both here and when stored, so case does not matter; a value that
    // was not set reads as NULL.
    auto found = packageState_.find(Upper(name));
    return found == packageState_.end() ? Variant::Null() : found->second;
}

void Session::SetPackageValue(const std::string& name, const Variant& value)
{
    packageState_[Upper(name)] = value;
}

// Calls a registered routine. The arguments are passed by reference, so what the body writes into
// them is seen by the caller.
Variant Session::Call(const std::string& name, std::vector<Variant>& args)
{
    const Routine* routine = routines_.Find(name);
    if (!routine)
        throw OracleError(ora::kRoutineNotFound, "PLS-00201: identifier '" + Upper(name) + "' must be declared");
    if (args.size() < routine->requiredArgs || args.size() > routine->params.size())
        throw OracleError(ora::kRoutineNotFound, "PLS-00306: wrong number or types of arguments in call to '" +
                                                     routine->name + "'");
    // Parameters left out are filled with NULL: with three declared and one required, a call with
    // one argument grows to three, and the body may index them all.
    args.resize(routine->params.size(), Variant::Null());
    return impl_->OnSite(name, [&] { return routine->body(*this, args); });
}

// Draws the next value of a sequence, stores it for CurrentValue and records it, so that a
// rollback does not hand it out a second time. With LAST_VALUE 7 and INCREMENT_BY 1 it writes and
// returns 8.
std::int64_t Session::NextValue(const std::string& sequence)
{
    const std::string key = impl_->SequenceKey(sequence);
    const auto [name, table] = impl_->SequenceTable(key);
    const std::vector<Variant> names{Variant(name)};
    std::optional<std::int64_t> value;
    const auto read = [&](const std::vector<Column>&, const std::vector<Variant>& row) {
        // A sequence that does not exist gives one call with an empty row, which leaves value
        // unset and leads to the error below.
        if (!row.empty())
            value = row[0].AsInt64();
    };
    const std::string draw = "UPDATE " + table + " SET LAST_VALUE = LAST_VALUE + INCREMENT_BY WHERE NAME = :1";
    // Inside a transaction the update's write lock keeps the value drawn until the transaction ends, so it
    // is read back by its key; outside one the update hands it back itself, through a temporary table.
    if (!impl_->SqliteInTransaction())
        impl_->Run(impl_->Prepare(draw + " RETURNING LAST_VALUE"), Positionally(names), read);
    else if (impl_->Run(impl_->Prepare(draw), Positionally(names), nullptr) > 0)
        impl_->Run(impl_->Prepare("SELECT LAST_VALUE FROM " + table + " WHERE NAME = :1"), Positionally(names), read);
    if (!value)
        throw OracleError(ora::kSequenceNotFound, "sequence does not exist");
    impl_->currentValues[key] = *value;
    impl_->RecordSequenceDraw(key, *value);
    return *value;
}

std::int64_t Session::CurrentValue(const std::string& sequence) const
{
    const std::string name = impl_->SequenceKey(sequence);
    auto found = impl_->currentValues.find(name);
    // The values belong to this session: until it has drawn from the sequence itself there is no
    // current value, whatever the table holds.
    if (found == impl_->currentValues.end())
        throw OracleError(ora::kCurrvalNotDefined, "sequence " + name + ".CURRVAL is not yet defined in this session");
    return found->second;
}

namespace {

// A bind's name as the caller wrote it (":id", "ID") against the statement's parameter name in capitals:
// compared letter by letter in place, as the names are a few letters long.
inline bool NamedAs(const Bind& bind, const std::string& upper)
{
    // A leading ':' is dropped and a to z compare as capitals, so ":id" equals "ID". The second
    // name has to be in capitals already, as its letters are not changed.
    const char* given = bind.name.data();
    std::size_t size = bind.name.size();
    if (size > 0 && given[0] == ':') {
        ++given;
        --size;
    }
    if (size != upper.size())
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = given[i];
        if (c != upper[i] && !(c >= 'a' && c <= 'z' && static_cast<char>(c - 'a' + 'A') == upper[i]))
            return false;
    }
    return true;
}

// Whether the binds name the statement's parameters in their order, each the first of its name, or
// name none: the n-th bind is then the n-th parameter's. A name written as the statement has it is
// the same bytes.
[[gnu::always_inline]] inline bool ByPosition(BindList binds, const Prepared& prepared)
{
    // the lists read once, not again after each compare
    const std::size_t count = prepared.bindNames.size();
    const BindName* expected = prepared.bindNames.data();
    const Bind* given = binds.data();
    // Further binds after the matching ones do no harm, as the parameters are read by index from
    // the front.
    if (binds.size() >= count) {
        std::size_t i = 0;
        while (i < count && (given[i].name == expected[i] || NamedAs(given[i], prepared.rewritten.binds[i])))
            ++i;
        if (i == count)
            return true;
    }
    // An empty list passes as well, since it holds no bind with a name.
    return std::all_of(binds.begin(), binds.end(), [](const Bind& b) { return b.name.empty(); });
}

// The first bind of the parameter's name.
const Variant& NamedBind(BindList binds, const std::string& name)
{
    for (const Bind& b : binds)
        if (NamedAs(b, name))
            return b.value;
    // Reached when no bind has the name; running on would leave the parameter as NULL and change
    // the statement's meaning.
    throw OracleError(1008, "not all variables bound");
}

}

namespace {

// Runs work of the engine; a failure leaves it as the Oracle error the user sees.
template <typename Work>
auto Guarded(Work work)
{
    try {
        // An OracleError passes unchanged, so guarded calls may be nested without an error being
        // wrapped twice.
        return work();
    } catch (const OracleError&) {
        throw;
    } catch (const std::exception& e) {
        throw AsOracleError(e);
    }
}

}

Result Session::Execute(std::string_view sql, BindList binds)
{
    // The quick way for a cached text: no tokenizing and no copy of the binds. It is left when the
    // work has to go to a writer.
    if (Prepared* prepared = impl_->Cached(sql); prepared && !impl_->ProcessWriter())
        return Guarded([&] { return RunPrepared(*prepared, binds); });
    // The general way may write results into the binds, as a block does; the copy keeps the
    // caller's own untouched.
    Binds copy(binds.begin(), binds.end());
    return ExecuteInOut(sql, copy);
}

template <typename Reader>
[[gnu::always_inline]] inline std::int64_t Session::RunRows(Prepared& prepared, BindList binds, Reader&& reader)
{
    const auto named = [&](const std::string& name, std::size_t) -> const Variant& { return NamedBind(binds, name); };
    // one run of the statement, inlined here
    const BindSource source = ByPosition(binds, prepared) ? BindSource(binds) : BindSource(named);
    rowsAffected_ = impl_->RunWith(prepared, source, reader);
    return rowsAffected_;
}

[[gnu::always_inline]] inline Result Session::RunPrepared(Prepared& prepared, BindList binds)
{
    Result result;
    // The size of the last result is a guess for this one and saves regrowing the list; it does
    // not limit the rows.
    if (prepared.rowsRead > 0)
        result.rows.reserve(prepared.rowsRead);
    result.rowsAffected = RunRows(prepared, binds, [&](const Columns& columns, std::vector<Variant>& row) {
        // Taken from the sink's first call, which comes even for a query without rows, so an empty
        // result still has its columns.
        if (result.columns.empty())
            result.columns = columns;
        if (!row.empty())
            result.rows.push_back(std::move(row));
    });
    prepared.rowsRead = result.rows.size();
    return result;
}

Result Session::ExecuteInOut(std::string_view sql, Binds& binds)
{
    return Guarded([&] {
        if (Impl* writer = impl_->ProcessWriter())
            return impl_->RunShared(*writer, sql, binds);
        return ExecuteGuarded(sql, binds);
    });
}

// A null pointer from PrepareGuarded means that the statement has already run, and done then holds
// its outcome.
Result Session::ExecuteGuarded(std::string_view sql, Binds& binds)
{
    Result done;
    Prepared* prepared = PrepareGuarded(sql, binds, done);
    return prepared ? RunPrepared(*prepared, binds) : done;
}

// Either returns a statement ready to run or, for blocks and special statements, does the work and
// returns null. What it returns points into the cache, so it should be run before anything else is
// prepared.
Prepared* Session::PrepareGuarded(std::string_view sql, Binds& binds, Result& done)
{
    if (Prepared* prepared = impl_->Cached(sql))
        return prepared;
    const std::vector<Token> tokens = Tokenize(sql);
    if (tokens[0].kind == TokenKind::End)
        throw OracleError(ora::kInvalidSql, "invalid SQL statement (empty statement)");
    // parsing and running recurse per level: the bound comes first
    CheckNesting(tokens);
    if (IsBlockStart(tokens)) {
        // The links a text names are attached before it runs or is prepared, here and below for
        // plain statements.
        impl_->AttachLinksOf(tokens);
        RunBlock(*impl_, tokens, binds);
        // The count left by the last statement the block ran becomes the block's own.
        done.rowsAffected = rowsAffected_;
        return nullptr;
    }
    CheckLiterals(tokens, kSqlTextLimit);
    impl_->AttachLinksOf(tokens);
    if (impl_->ExecuteSpecial(tokens, sql))
        return nullptr;
    return &impl_->PrepareTokens(std::string(sql), tokens);
}

std::int64_t Session::ForEachRow(std::string_view sql, const Binds& binds, const RowReader& reader)
{
    return Guarded([&]() -> std::int64_t {
        Prepared* prepared = nullptr;
        Result done;
        if (!impl_->ProcessWriter()) {
            prepared = impl_->Cached(sql);
            if (!prepared) {
                Binds copy = binds;
                prepared = PrepareGuarded(sql, copy, done);
            }
            if (prepared)
                return RunRows(*prepared, binds, reader);
        } else {
            // a statement routed to the writer may run again after a busy answer: it is read whole first
            Binds copy = binds;
            done = ExecuteInOut(sql, copy);
        }
        for (std::vector<Variant>& row : done.rows)
            reader(done.columns, row);
        // Keeps the promise of the streamed way: without rows the reader is called once with an
        // empty row and the columns.
        if (done.rows.empty() && !done.columns.empty()) {
            std::vector<Variant> none;
            reader(done.columns, none);
        }
        return done.rowsAffected;
    });
}

void Session::ExecuteScript(std::string_view script)
{
    // Each statement runs by itself. One that fails stops the script, and no transaction is opened
    // here to undo those before it.
    for (const std::string& statement : SplitScript(script))
        Execute(statement);
}

void Session::AttachLinksOf(std::string_view sql)
{
    Guarded([&] { impl_->AttachLinksOf(Tokenize(sql)); });
}

void Session::StartTransaction()
{
    if (explicitTransaction_)
        throw OracleError(ora::kInvalidSql, "a transaction is already active");
    impl_->Begin();
    // Set once Begin has succeeded. CommitWork relies on it to notice that SQLite has dropped the
    // transaction on its own.
    explicitTransaction_ = true;
}

void Session::Commit()
{
    impl_->CommitWork();
}

std::size_t Session::Savepoint()
{
    return impl_->Savepoint();
}

void Session::ReleaseSavepoint(std::size_t mark)
{
    impl_->ReleaseSavepoint(mark);
}

void Session::RollbackToSavepoint(std::size_t mark)
{
    impl_->RollbackToSavepoint(mark);
}

void Session::Rollback()
{
    impl_->RollbackWork();
}

// Runs a write that must outlast a rollback of the transaction around it. It runs inside that
// transaction and is recorded, and the rollback writes it again; outside a transaction a plain
// Execute does.
Result Session::ExecuteAutonomous(std::string_view sql, const Binds& binds)
{
    if (!impl_->SqliteInTransaction())
        return Execute(sql, binds);
    const std::vector<Token> tokens = Tokenize(sql);
    const bool insert = tokens[0].IsWord("INSERT") && tokens[1].IsWord("INTO") &&
                        (tokens[2].kind == TokenKind::Word || tokens[2].kind == TokenKind::QuotedName);
    if (!insert) {
        Result result = Execute(sql, binds);
        // Recorded after it succeeded, as text and binds, so a replay works it out afresh against
        // the data found then.
        impl_->RecordAutonomous(std::string(sql), {binds});
        return result;
    }
    // The rows written are kept with their values (sequence numbers, SYSDATE), so that
    // a rollback writes exactly them again.
    std::string table = tokens[2].Name();
    if (tokens[3].IsSymbol("."))
        table += "." + tokens[4].Name();
    // RETURNING starts on a line of its own, so that a '--' comment at the end of the text cannot
    // swallow it.
    Result written = Execute(std::string(sql) + "\nRETURNING *", binds);
    std::string columns;
    std::string values;
    for (std::size_t c = 0; c < written.columns.size(); ++c) {
        columns += (c ? ", " : "") + written.columns[c].name;
        // For two columns A and B the lists become "A, B" and ":1, :2".
        values += (c ? ", :" : ":") + std::to_string(c + 1);
    }
    std::vector<Binds> runs;
    for (const auto& row : written.rows) {
        Binds run;
        // The empty names make the binds match by position, in the order of the columns.
        for (const Variant& value : row)
            run.push_back({"", value});
        // One run for each row written: an INSERT from a query that wrote three rows is replayed
        // as three inserts.
        runs.push_back(std::move(run));
    }
    impl_->RecordAutonomous("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")", std::move(runs));
    Result result;
    // The caller gets the count alone, since the returned rows come from the clause added here and
    // were not asked for.
    result.rowsAffected = written.rowsAffected;
    return result;
}

}
