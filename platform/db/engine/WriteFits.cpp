// Column types applied by the statements that write: each INSERT ... VALUES and UPDATE ... SET
// is planned once, when it is prepared. A parameter written alone into a typed column is fitted
// before it is bound; any other value is wrapped in ora_fit(n, value), n naming the column's fit
// among the connection's; a write whose values are not listed one per column (INSERT ... SELECT,
// SET (a, b) = (...)) has the rows it wrote fitted again before the statement ends.

#include "platform/db/engine/SessionImpl.h"

#include <algorithm>
#include <cctype>

namespace platform::db::engine {

std::string Quoted(const std::string& name)
{
    std::string result = "\"";
    for (char c : name)
        result += c == '"' ? std::string("\"\"") : std::string(1, c);
    return result + '"';
}

namespace {

// Housekeeping queries straight on the connection: they run while a statement is being prepared.
template <typename Row>
void QueryRows(sqlite3* db, const std::string& sql, const std::vector<std::string>& binds, Row row)
{
    sqlite3_stmt* statement = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr); rc != SQLITE_OK)
        throw TranslateSqliteError(db, rc);
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{statement};
    for (std::size_t i = 0; i < binds.size(); ++i)
        sqlite3_bind_text(statement, static_cast<int>(i + 1), binds[i].data(), static_cast<int>(binds[i].size()),
                          SQLITE_STATIC);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    if (rc != SQLITE_DONE)
        throw TranslateSqliteError(db, rc);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

bool IsName(const Token& t)
{
    return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName;
}

// "?n" at k: the parameter's number, or 0.
std::size_t BindAt(const std::vector<Token>& t, std::size_t k)
{
    if (!t[k].IsSymbol("?") || t[k + 1].kind != TokenKind::Number)
        return 0;
    return static_cast<std::size_t>(std::stoul(t[k + 1].text));
}

// A value written into a column: tokens [from, to) of the statement.
struct Write {
    std::size_t column;  // npos: not a column of the table's (rowid)
    std::size_t from;
    std::size_t to;
};

// The columns and values of INSERT INTO t [(columns)] VALUES (values) from k (after the table);
// false for any other form.
bool InsertedValues(const std::vector<Token>& t, std::size_t k, const TableFits& table,
                    std::vector<Write>& writes)
{
    std::vector<std::size_t> columns;
    if (t[k].IsSymbol("(")) {
        for (const auto& [from, to] : ListItems(t, k + 1, [](const Token& x) { return x.IsSymbol(")"); })) {
            if (to != from + 1 || !IsName(t[from]))
                return false;
            columns.push_back(table.IndexOf(t[from].Name()));  // rowid: none
        }
        k = ClosingOf(t, k);
    } else {
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            columns.push_back(c);
    }
    if (!t[k].IsWord("VALUES") || !t[k + 1].IsSymbol("("))
        return false;
    const std::size_t after = ClosingOf(t, k + 1);
    if (!t[after].Is(TokenKind::End) && !t[after].IsSymbol(";") && !t[after].IsWord("RETURNING"))
        return false;
    const auto values = ListItems(t, k + 2, [](const Token& x) { return x.IsSymbol(")"); });
    if (values.size() != columns.size())
        return false;
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (table.defaultMisfits[c] && std::find(columns.begin(), columns.end(), c) == columns.end())
            return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        writes.push_back({columns[i], values[i].first, values[i].second});
    return true;
}

// The columns and values of UPDATE t [AS a] SET column = value, ... from k (at SET); false when
// some item is not one column and its value.
bool UpdatedValues(const std::vector<Token>& t, std::size_t k, const TableFits& table,
                   std::vector<Write>& writes)
{
    if (!t[k].IsWord("SET"))
        return false;
    auto end = [](const Token& x) {
        return x.IsWord("WHERE") || x.IsWord("RETURNING") || x.IsWord("FROM") || x.IsWord("ORDER") ||
               x.IsWord("LIMIT") || x.IsSymbol(";");
    };
    for (const auto& [from, to] : ListItems(t, k + 1, end)) {
        if (to < from + 3 || !IsName(t[from]) || !t[from + 1].IsSymbol("="))
            return false;
        writes.push_back({table.IndexOf(t[from].Name()), from + 2, to});
    }
    return true;
}

// The parameter that a value is, alone or as the rewriter's conversion of text into the column's
// kind (which a fitted parameter passes unchanged); 0 when it is something else.
std::size_t ParameterValue(const std::vector<Token>& t, const Write& write, ColumnFit::Kind kind)
{
    if (write.to == write.from + 2)
        return BindAt(t, write.from);
    const char* conversion = kind == ColumnFit::Kind::Number ? "ora_number_in" : "ora_date_in";
    if (write.to == write.from + 5 && t[write.from].IsWord(conversion) && t[write.from + 1].IsSymbol("(") &&
        t[write.from + 4].IsSymbol(")") && kind != ColumnFit::Kind::Text)
        return BindAt(t, write.from + 2);
    return 0;
}

}

std::string WithoutConversions(const std::string& sql, std::vector<std::size_t>& converted)
{
    static const char* const conversions[] = {"ora_number_in(?", "ora_date_in(?"};
    if (std::none_of(std::begin(conversions), std::end(conversions),
                     [&](const char* c) { return sql.find(c) != std::string::npos; }))
        return {};
    const std::vector<Token> t = Tokenize(sql);
    std::string text;
    std::size_t copied = 0;
    for (std::size_t k = 0; k + 4 < t.size(); ++k) {
        const std::size_t n = BindAt(t, k + 2);
        if (!(t[k].IsWord("ora_number_in") || t[k].IsWord("ora_date_in")) || !t[k + 1].IsSymbol("(") || n == 0 ||
            !t[k + 4].IsSymbol(")"))
            continue;
        if (std::find(converted.begin(), converted.end(), n - 1) == converted.end())
            converted.push_back(n - 1);
        text.append(sql, copied, t[k].position - copied);
        text += "?" + t[k + 3].text;
        copied = t[k + 4].position + 1;
        k += 4;
    }
    return copied == 0 ? std::string() : text + sql.substr(copied);
}

std::size_t TableFits::IndexOf(const std::string& column) const
{
    const auto found = indexes.find(Upper(column));
    return found == indexes.end() ? std::string::npos : found->second;
}

// Where SQLite finds a table named without its database: a temporary table first, then the file's
// (a linked site's table is always named with its database).
std::string Session::Impl::DatabaseOf(const std::string& table)
{
    std::string database;
    QueryRows(session.db_,
              "SELECT 'temp' FROM sqlite_temp_schema WHERE type = 'table' AND name = ?1 "
              "UNION ALL SELECT 'main' FROM sqlite_schema WHERE type = 'table' AND name = ?1",
              {table}, [&](sqlite3_stmt* row) {
                  if (database.empty())
                      database = ColumnText(row, 0);
              });
    return database;
}

// Whether a column's default (SQLite's text of it) would be changed or refused on write: then the
// rows of an insert that leaves the column out are fitted after it.
bool Session::Impl::DefaultMisfits(const ColumnFit& fit, const std::string& value)
{
    bool misfits = false;
    try {
        QueryRows(session.db_, "SELECT " + value, {},
                   [&](sqlite3_stmt* row) { misfits = !FitsAsIs(fit, sqlite3_column_value(row, 0)); });
    } catch (const OracleError&) {
        misfits = true;
    }
    return misfits;
}

const TableFits& Session::Impl::FitsOfTable(const std::string& database, const std::string& table)
{
    const std::string key = database + '\n' + table;
    if (const auto found = tableFits_.find(key); found != tableFits_.end())
        return found->second;
    TableFits fits;
    fits.database = database.empty() ? DatabaseOf(table) : database;
    if (!fits.database.empty())
        QueryRows(session.db_, "SELECT name, type, dflt_value FROM pragma_table_info(?1, ?2)", {table, fits.database},
                   [&](sqlite3_stmt* row) {
                       const std::string column = ColumnText(row, 0);
                       const std::string declared = ColumnText(row, 1);
                       int fit = -1;
                       if (auto found = ColumnFitOf(column, declared)) {
                           const std::string fitKey = fits.database + '\n' + table + '\n' + column + '\n' + declared;
                           auto [number, added] = fitNumbers_.emplace(fitKey, columnFits.size());
                           if (added) {
                               found->table = table;
                               columnFits.push_back(std::move(*found));
                           }
                           fit = static_cast<int>(number->second);
                       }
                       fits.indexes.emplace(Upper(column), fits.columns.size());
                       fits.columns.push_back(column);
                       fits.fits.push_back(fit);
                       fits.defaultMisfits.push_back(fit >= 0 && sqlite3_column_type(row, 2) != SQLITE_NULL &&
                                                     DefaultMisfits(columnFits[fit], ColumnText(row, 2)));
                       fits.typed = fits.typed || fit >= 0;
                   });
    return tableFits_[key] = std::move(fits);
}

void Session::Impl::PlanWriteFits(Prepared& prepared)
{
    std::string& sql = prepared.rewritten.sql;
    const std::vector<Token> t = Tokenize(sql);
    const bool insert = t[0].IsWord("INSERT");
    if (!insert && !t[0].IsWord("UPDATE"))
        return;
    std::size_t k = t[1].IsWord("OR") ? 3 : 1;
    if (insert && !t[k++].IsWord("INTO"))
        return;
    if (!IsName(t[k]))
        return;
    std::string database;
    std::string name = t[k].Name();
    if (t[k + 1].IsSymbol(".") && IsName(t[k + 2])) {
        database = name;
        name = t[k + 2].Name();
        k += 2;
    }
    ++k;
    // The host's tables are named with their schema; the engine's own and DUAL take what they are given.
    if (name.find('.') == std::string::npos)
        return;
    const TableFits& table = FitsOfTable(database, name);
    if (!table.typed)
        return;
    if (t[k].IsWord("AS"))
        k += 2;
    std::vector<Write> writes;
    if (!(insert ? InsertedValues(t, k, table, writes) : UpdatedValues(t, k, table, writes))) {
        prepared.fitRows = true;
        prepared.fitDatabase = table.database;
        prepared.fitTable = name;
        return;
    }
    // A parameter that stands anywhere else in the statement is fitted where it is written only.
    std::vector<int> uses(prepared.rewritten.binds.size() + 1, 0);
    for (std::size_t j = 0; j + 1 < t.size(); ++j)
        if (const std::size_t n = BindAt(t, j); n > 0 && n < uses.size())
            ++uses[n];
    prepared.bindFits.assign(prepared.rewritten.binds.size(), nullptr);
    std::string fitted;
    std::size_t copied = 0;
    for (const Write& write : writes) {
        const int fit = write.column < table.fits.size() ? table.fits[write.column] : -1;
        if (fit < 0 || (write.to == write.from + 1 && t[write.from].IsWord("NULL")))
            continue;
        const std::size_t n = ParameterValue(t, write, columnFits[fit].kind);
        if (n > 0 && n < uses.size() && uses[n] == 1) {
            prepared.bindFits[n - 1] = &columnFits[fit];
            continue;
        }
        std::size_t end = t[write.to].position;
        while (end > t[write.from].position && std::isspace(static_cast<unsigned char>(sql[end - 1])))
            --end;
        fitted += sql.substr(copied, t[write.from].position - copied);
        fitted += "ora_fit(" + std::to_string(fit) + ", ";
        fitted += sql.substr(t[write.from].position, end - t[write.from].position) + ")";
        copied = end;
    }
    if (copied > 0)
        sql = fitted + sql.substr(copied);
}

void Session::Impl::FitRows(const RowsToFit& rows)
{
    if (rows.rowids.empty())
        return;
    const std::string key = rows.database + '\n' + rows.table;
    sqlite3_stmt*& statement = fitRowStatements_[key];
    if (!statement) {
        const TableFits& table = FitsOfTable(rows.database, rows.table);
        // a row whose every value its column holds as it is stays unwritten
        std::string set;
        std::string fits;
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            if (table.fits[c] >= 0) {
                const std::string column = Quoted(table.columns[c]);
                const std::string fit = std::to_string(table.fits[c]);
                set += (set.empty() ? "" : ", ") + column + " = ora_fit(" + fit + ", " + column + ")";
                fits += (fits.empty() ? "" : " AND ") + std::string("ora_fits(") + fit + ", " + column + ")";
            }
        const std::string sql = "UPDATE " + Quoted(rows.database) + "." + Quoted(rows.table) + " SET " + set +
                                " WHERE rowid = ?1 AND NOT (" + fits + ")";
        if (const int rc = sqlite3_prepare_v3(session.db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                              nullptr);
            rc != SQLITE_OK)
            throw TranslateSqliteError(session.db_, rc);
    }
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() { sqlite3_reset(s); }
    } reset{statement};
    for (const sqlite3_int64 rowid : rows.rowids) {
        sqlite3_bind_int64(statement, 1, rowid);
        if (const int rc = sqlite3_step(statement); rc != SQLITE_DONE)
            throw TranslateSqliteError(session.db_, rc);
        sqlite3_reset(statement);
    }
}

void Session::Impl::DropFitTriggers(const std::string& database)
{
    // A file opened for reading only is read as it is: its triggers run on writes alone, which it refuses.
    if (sqlite3_db_readonly(session.db_, database.c_str()) == 1)
        return;
    const std::string schema = Quoted(database);
    std::vector<std::string> triggers;
    QueryRows(session.db_,
               "SELECT name FROM " + schema +
                   ".sqlite_schema WHERE type = 'trigger' AND (name LIKE '%$INSERT' OR name LIKE '%$UPDATE')",
               {}, [&](sqlite3_stmt* row) { triggers.push_back(ColumnText(row, 0)); });
    if (triggers.empty())
        return;
    Exec("SAVEPOINT \"ENGINE$UPGRADE\"");
    try {
        for (const std::string& trigger : triggers)
            Exec("DROP TRIGGER " + schema + "." + Quoted(trigger));
    } catch (...) {
        Exec("ROLLBACK TO \"ENGINE$UPGRADE\"");
        Exec("RELEASE \"ENGINE$UPGRADE\"");
        throw;
    }
    Exec("RELEASE \"ENGINE$UPGRADE\"");
}

}
