/*
 * Runs the DDL and transaction statements that need more than a plain rewrite for SQLite.
 * ExecuteSpecial is the entry: it recognises a statement by its first words, clears the cache
 * before a schema change and returns false for what it leaves to its caller. The handlers rebuild
 * the tokens in SQLite's form, where an object is one quoted name such as "TALVO.ITEM", and
 * execute the text RewriteTokens makes of them. What SQLite's schema does not keep goes into
 * ENGINE$ tables: temporary table definitions, sequences and the date columns of views.
 * InstallTemporaryTables recreates temporary tables from those definitions.
 */
#include "platform/db/engine/ColumnTypes.h"
#include "platform/db/engine/ResultTypes.h"
#include "platform/db/engine/SessionImpl.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <map>
#include <set>

namespace platform::db::engine {

using text::Variant;

namespace {

// A quote inside the name is doubled, as SQL requires: A"B becomes "A""B".
std::string QuoteName(const std::string& name)
{
    std::string result = "\"";
    for (char c : name) {
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

// The object name that starts at tokens[k] ("S.X" or "X" under the user), advancing k.
std::string ReadObjectName(const std::vector<Token>& tokens, std::size_t& k, const std::string& user)
{
    // The token list must close with an End token, so that looking at the token after a bare name
    // stays inside it.
    if (tokens[k].kind != TokenKind::Word && tokens[k].kind != TokenKind::QuotedName)
        throw OracleError(903, "invalid table name", tokens[k].position);
    std::string first = tokens[k].Name();
    ++k;
    if (tokens[k].IsSymbol(".")) {
        const std::string second = tokens[k + 1].Name();
        k += 2;
        return first + "." + second;
    }
    return user + "." + first;
}

std::int64_t ReadInteger(const std::vector<Token>& tokens, std::size_t& k)
{
    // The minus sign is a token of its own, so it is read before the digits and applied at the
    // end.
    bool negative = false;
    if (tokens[k].IsSymbol("-")) {
        negative = true;
        ++k;
    }
    if (tokens[k].kind != TokenKind::Number)
        throw OracleError(ora::kInvalidNumber, "invalid number", tokens[k].position);
    std::int64_t value = 0;
    const std::string& text = tokens[k].text;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        throw OracleError(ora::kNumericOverflow, "numeric overflow", tokens[k].position);
    // from_chars stops at the first character that is no digit, so "1.5" parses as 1 with text
    // left over and is refused here.
    if (ec != std::errc() || end != text.data() + text.size())
        throw OracleError(ora::kInvalidNumber, "invalid number", tokens[k].position);
    ++k;
    return negative ? -value : value;
}

}

void Session::Impl::CreateTable(const std::vector<Token>& tokens, bool temporary)
{
    std::vector<Token> ddl;
    std::size_t k = 0;
    ddl.push_back(tokens[k++]);  // CREATE
    if (temporary) {
        // Leaves k at TABLE. The TEMP token is a copy of CREATE, which gives it a position in the
        // statement for error messages.
        k += 2;  // GLOBAL TEMPORARY
        Token temp = tokens[0];
        temp.text = "TEMP";
        temp.spaceBefore = true;
        ddl.push_back(temp);
    }
    // The End token is left out here and a new one is added once the tail has been cut.
    std::size_t end = tokens.size() - 1;
    // ON COMMIT PRESERVE ROWS / DELETE ROWS closes the definition of a temporary table.
    for (std::size_t j = k; j + 3 < tokens.size(); ++j)
        if (tokens[j].IsWord("ON") && tokens[j + 1].IsWord("COMMIT")) {
            // Refused rather than ignored, because the rows would otherwise outlive the commit.
            if (tokens[j + 2].IsWord("DELETE"))
                throw OracleError(ora::kNotImplemented,
                                  "unimplemented feature: ON COMMIT DELETE ROWS (use ON COMMIT PRESERVE ROWS)",
                                  tokens[j].position);
            // The ON COMMIT clause and whatever follows it are dropped, since SQLite has no such
            // clause.
            end = j;
            break;
        }
    // The name is read with an index of its own, so that k still stands at TABLE for the copy
    // below.
    std::size_t nameAt = k + 1;
    const std::string name = ReadObjectName(tokens, nameAt, session.user_);
    for (; k < end; ++k)
        ddl.push_back(tokens[k]);
    if (!ddl.empty() && ddl.back().IsSymbol(";"))
        ddl.pop_back();
    ddl.push_back(Token{TokenKind::End, "", tokens[end].position, false});
    // The name without schema is written as "S.X" by the rewriter; a bare name gets the user's schema.
    std::vector<Token> qualified;
    // For user TALVO, TABLE ITEM becomes TABLE "TALVO.ITEM", one quoted name that takes the place
    // of the bare one. A name already followed by a dot is copied as it is.
    for (std::size_t j = 0; j < ddl.size(); ++j) {
        qualified.push_back(ddl[j]);
        if (ddl[j].IsWord("TABLE") && j + 1 < ddl.size() && !(j + 2 < ddl.size() && ddl[j + 2].IsSymbol("."))) {
            qualified.push_back(Token{TokenKind::QuotedName, name, ddl[j + 1].position, true});
            ++j;
        }
    }
    // The predicate answers false for every name, so nothing in a table definition is taken for a
    // host routine.
    const Rewritten rewritten = RewriteTokens(qualified, [](const std::string&) { return false; });
    Exec(rewritten.sql);
    if (temporary) {
        // SQLite drops a temporary table when its connection closes, so the definition is kept for
        // InstallTemporaryTables. It is stored only after Exec has succeeded, so a definition
        // SQLite refuses is never replayed.
        Prepared& insert = Prepare("INSERT OR REPLACE INTO \"ENGINE$TEMPORARY\" (NAME, DDL) VALUES (:1, :2)");
        const std::string text = rewritten.sql;
        Run(insert, Positionally({Variant(name), Variant(text)}), nullptr);
    }
}

// ALTER TABLE name ADD (column, ...) or ADD column: one SQLite ADD COLUMN per column; ALTER
// TABLE name MODIFY (column type, ...): the declared types; ALTER TABLE name RENAME COLUMN a TO b.
void Session::Impl::AlterTable(const std::vector<Token>& tokens)
{
    std::size_t k = 2;
    const std::string name = ReadObjectName(tokens, k, session.user_);
    // The statement must end right after the new name; a rename with anything more falls through
    // to the refusal below.
    if (tokens[k].IsWord("RENAME") && tokens[k + 1].IsWord("COLUMN") && tokens[k + 3].IsWord("TO") &&
        tokens[k + 5].kind == TokenKind::End) {
        Exec("ALTER TABLE " + QuoteName(name) + " RENAME COLUMN " + QuoteName(tokens[k + 2].Name()) + " TO " +
             QuoteName(tokens[k + 4].Name()));
    } else if (tokens[k].IsWord("ADD")) {
        AddColumns(tokens, name, k + 1);
    } else if (tokens[k].IsWord("MODIFY")) {
        ModifyColumns(tokens, name, k + 1);
    } else {
        throw OracleError(ora::kNotImplemented,
                          "unimplemented feature: ALTER TABLE other than ADD, MODIFY or RENAME COLUMN", tokens[k].position);
    }
    // Fits worked out from the old declared types no longer hold once a column is added, renamed
    // or retyped.
    tableFits_.clear();
}

void Session::Impl::AddColumns(const std::vector<Token>& tokens, const std::string& name, std::size_t k)
{
    const bool list = tokens[k].IsSymbol("(");
    // ClosingOf gives the index past the closing parenthesis, so end is the parenthesis itself, or
    // the End token when there is no list.
    const std::size_t end = list ? ClosingOf(tokens, k) - 1 : tokens.size() - 1;
    if (list)
        ++k;
    // The stop test compares addresses, so it matches that one token and not another parenthesis
    // that looks the same.
    for (const auto& [from, to] : ListItems(tokens, k, [&](const Token& t) { return &t == &tokens[end]; })) {
        if (from >= to)
            throw OracleError(ora::kMissingExpression, "missing column definition", tokens[from].position);
        std::vector<Token> ddl = {Token{TokenKind::Word, "ALTER", tokens[0].position, false},
                                  Token{TokenKind::Word, "TABLE", tokens[0].position, true},
                                  Token{TokenKind::QuotedName, name, tokens[0].position, true},
                                  Token{TokenKind::Word, "ADD", tokens[0].position, true},
                                  Token{TokenKind::Word, "COLUMN", tokens[0].position, true}};
        for (std::size_t j = from; j < to; ++j)
            if (!tokens[j].IsSymbol(";"))
                ddl.push_back(tokens[j]);
        // The first token of the column may have followed a parenthesis directly, as in ADD (OBS
        // VARCHAR2(10)). Without this space the text would read COLUMNOBS.
        ddl[5].spaceBefore = true;
        ddl.push_back(Token{TokenKind::End, "", tokens[to].position, false});
        Exec(RewriteTokens(ddl, [](const std::string&) { return false; }).sql);
    }
}

namespace {

// Where the declared type of a column stands in a table's CREATE text: [begin, end) offsets.
std::pair<std::size_t, std::size_t> DeclaredTypeAt(const std::string& create, const std::string& column)
{
    // The offsets returned come from token positions in this very text, so the caller must cut the
    // same string it passed in.
    const std::vector<Token> t = Tokenize(create);
    std::size_t open = 0;
    while (!t[open].IsSymbol("(") && !t[open].Is(TokenKind::End))
        ++open;
    const std::size_t close = ClosingOf(t, open) - 1;
    static const char* const constraints[] = {"PRIMARY", "NOT", "NULL", "DEFAULT", "CHECK", "UNIQUE",
                                              "REFERENCES", "CONSTRAINT", "COLLATE", "GENERATED", "AS"};
    for (const auto& [from, to] : ListItems(t, open + 1, [&](const Token& x) { return &x == &t[close]; })) {
        // Table constraints are items of the list too; they are passed over because their first
        // word is not the column's name.
        if (from >= to || t[from].Name() != column)
            continue;
        // The type runs to the first constraint word or to the end of the item, and a
        // parenthesised group is jumped as a whole. For VALOR NUMBER(10,2) NOT NULL the range
        // starts at NUMBER and stops at NOT, with the blank between them inside it.
        std::size_t end = from + 1;
        while (end < to && !std::any_of(std::begin(constraints), std::end(constraints),
                                        [&](const char* w) { return t[end].IsWord(w); }))
            end = t[end].IsSymbol("(") ? ClosingOf(t, end) : end + 1;
        return {t[from + 1].position, t[end].position};
    }
    throw OracleError(ora::kInvalidIdentifier, "\"" + column + "\": invalid identifier");
}

}

Variant Session::Impl::FirstValue(const std::string& sql, const std::string& parameter)
{
    std::optional<Variant> value;
    // The callback is called for every row, so the test on value keeps the first one. A query
    // without rows gives NULL.
    Run(Prepare(sql), Positionally({Variant(parameter)}),
        [&](const std::vector<Column>&, const std::vector<Variant>& row) {
            if (!row.empty() && !value)
                value = row[0];
        });
    return value.value_or(Variant::Null());
}

void Session::Impl::CheckModifiable(const std::string& table, const std::string& column, const std::string& from,
                                    const std::string& to)
{
    const auto before = ColumnFitOf(column, from);
    const auto after = ColumnFitOf(column, to);
    // Only rows that hold a value count: a column that is entirely NULL may take any type.
    const std::string values = " FROM " + QuoteName(table) + " WHERE " + QuoteName(column) + " IS NOT NULL";
    if (FirstValue("SELECT COUNT(*)" + values).AsFloat() == 0)
        return;
    // Moving between number, date and text, or between a checked type and one without a fit, needs
    // an empty column: VARCHAR2(20) to DATE is refused while a value remains.
    if (before.has_value() != after.has_value() || (before && before->kind != after->kind))
        throw OracleError(1439, "column to be modified must be empty to change datatype");
    if (!after)
        return;
    // The stored values decide, not the declared lengths: with a longest value of 12 characters,
    // VARCHAR2(12) is accepted and VARCHAR2(10) refused.
    if (after->kind == ColumnFit::Kind::Text && after->length > 0 &&
        FirstValue("SELECT MAX(LENGTH(" + QuoteName(column) + "))" + values).AsFloat() > after->length)
        throw OracleError(1441, "cannot decrease column length because some value is too big");
    // Numbers are judged by declaration alone, without looking at the values. NUMBER(10,2) to
    // NUMBER(8,2) is narrower, and so is plain NUMBER to NUMBER(10), because a precision of 0
    // means none was given. before can be read here, as both fits are known to exist.
    const bool narrower = after->kind == ColumnFit::Kind::Number &&
                          ((after->precision && (!before->precision || after->precision < before->precision)) ||
                           after->scale < before->scale);
    if (narrower)
        throw OracleError(1440, "column to be modified must be empty to decrease precision or scale");
}

// Only the declared type changes; the rows stay as they are written, so a narrower or other type
// is refused while a value stands in the way, as Oracle refuses it.
void Session::Impl::ModifyColumns(const std::vector<Token>& tokens, const std::string& name, std::size_t k)
{
    const bool list = tokens[k].IsSymbol("(");
    const std::size_t end = list ? ClosingOf(tokens, k) - 1 : tokens.size() - 1;
    // Every change is made to this copy of the CREATE text, and the schema is written once after
    // the loop, so a refusal on the second column leaves the first unchanged as well.
    std::string create = FirstValue("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = :1", name).AsString();
    for (const auto& [from, to] : ListItems(tokens, k + (list ? 1 : 0), [&](const Token& t) { return &t == &tokens[end]; })) {
        std::size_t last = to;
        while (last > from && tokens[last - 1].IsSymbol(";"))
            --last;
        // An item needs at least a name and a type word.
        if (last < from + 2 || tokens[from + 1].kind != TokenKind::Word)
            throw OracleError(ora::kNotImplemented, "unimplemented feature: ALTER TABLE MODIFY other than a column's type",
                              tokens[from].position);
        std::string type;
        for (std::size_t j = from + 1; j < last; ++j) {
            // A second word would be a constraint or a default, such as NOT NULL, which this does
            // not apply. Numbers and symbols join without blanks, so NUMBER (10, 2) becomes
            // NUMBER(10,2).
            if (tokens[j].kind == TokenKind::Word && j > from + 1)
                throw OracleError(ora::kNotImplemented,
                                  "unimplemented feature: ALTER TABLE MODIFY other than a column's type", tokens[j].position);
            type += tokens[j].text;
        }
        const std::string column = tokens[from].Name();
        // Looked up anew for each column, because replacing an earlier type moves the offsets of
        // the ones after it.
        const auto [begin, stop] = DeclaredTypeAt(create, column);
        CheckModifiable(name, column, create.substr(begin, stop - begin), Upper(type));
        // The range replaced includes the blank before the next word, so one is put back;
        // otherwise NUMBER(12,2) would run into NOT.
        create = create.substr(0, begin) + Upper(type) + " " + create.substr(stop);
    }
    // Raising the schema version makes SQLite read the schema again; without it the connection
    // would go on with the old declaration it has in memory.
    const std::int64_t version = static_cast<std::int64_t>(FirstValue("SELECT schema_version FROM pragma_schema_version").AsFloat());
    // SQLite refuses an UPDATE of sqlite_schema unless this is on, so it surrounds the write and
    // is turned off after it.
    Exec("PRAGMA writable_schema = ON");
    Exec("UPDATE sqlite_schema SET sql = " + platform::text::QuotedStr(create) + " WHERE type = 'table' AND name = " + platform::text::QuotedStr(name));
    Exec("PRAGMA schema_version = " + std::to_string(version + 1));
    Exec("PRAGMA writable_schema = OFF");
}

namespace {

// Whether the connection holds a table or view of that SQLite name, in any case.
bool HasObject(sqlite3* db, const std::string& name)
{
    sqlite3_stmt* statement = nullptr;
    // Looks in the main and temporary schemas only; tables of attached links are not found here.
    const char* sql = "SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE AND type IN ('table', 'view') "
                      "UNION ALL SELECT 1 FROM sqlite_temp_schema WHERE name = ?1 COLLATE NOCASE AND type IN ('table', 'view')";
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); rc != SQLITE_OK)
        throw TranslateSqliteError(db, rc);
    // SQLITE_STATIC avoids a copy and is valid because name outlives the statement, which is
    // finalized below.
    sqlite3_bind_text(statement, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(statement);
    // Finalized before the result is judged, so the statement is released on the error path too.
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw TranslateSqliteError(db, rc);
    return rc == SQLITE_ROW;
}

// The names a statement's WITH clause gives its sub-queries.
std::set<std::string> QueryNames(const std::vector<Token>& t)
{
    std::set<std::string> names;
    // Finds each name followed by AS and an opening parenthesis, as in WITH Q AS (SELECT ...),
    // wherever it stands in the statement.
    for (std::size_t k = 0; k + 2 < t.size(); ++k)
        if ((t[k].kind == TokenKind::Word || t[k].kind == TokenKind::QuotedName) && t[k + 1].IsWord("AS") &&
            t[k + 2].IsSymbol("("))
            names.insert(t[k].Name());
    return names;
}

bool EndsFromList(const Token& t)
{
    // After any of these words a comma no longer separates tables: in FROM A, B ORDER BY C, D only
    // A and B are tables.
    static const char* const clauses[] = {"WHERE", "GROUP",  "ORDER", "HAVING",  "UNION", "INTERSECT", "MINUS",
                                          "EXCEPT", "CONNECT", "START", "FOR", "SET",   "VALUES",    "RETURNING"};
    return std::any_of(std::begin(clauses), std::end(clauses), [&](const char* w) { return t.IsWord(w); });
}

// Whether the name at k stands where a table is named: after FROM, JOIN, INSERT INTO, UPDATE,
// DELETE, TABLE, VIEW or CREATE INDEX ... ON, or after a comma of a FROM list.
bool TablePosition(const std::vector<Token>& t, std::size_t k, bool inFromList)
{
    // Reads the token before the name, so k must be at least 1.
    const Token& previous = t[k - 1];
    // DELETE names a table directly only as the statement's first word, in Oracle's short form
    // DELETE ITEM.
    if (previous.IsWord("FROM") || previous.IsWord("JOIN") || previous.IsWord("UPDATE") || previous.IsWord("TABLE") ||
        previous.IsWord("VIEW") || (previous.IsWord("DELETE") && k == 1))
        return true;
    if (previous.IsWord("INTO"))
        return t[0].IsWord("INSERT");
    // Elsewhere ON opens a join condition. The second test allows for a word between CREATE and
    // INDEX, as in CREATE UNIQUE INDEX.
    if (previous.IsWord("ON"))
        return t[0].IsWord("CREATE") && (t[1].IsWord("INDEX") || t[2].IsWord("INDEX"));
    return previous.IsSymbol(",") && inFromList;
}

}

// An object named without its schema is the session user's, as Oracle resolves it, unless
// SQLite knows the name itself (DUAL, the dictionary's views, a sub-query of the statement);
// a view created without schema is created in the user's.
std::optional<std::vector<Token>> Session::Impl::QualifyOwnNames(const std::vector<Token>& tokens)
{
    // Returning nothing tells the caller to go on with its own tokens; they are copied only once a
    // name has to change.
    if (!IsSchemaName(session.user_))
        return std::nullopt;
    std::optional<std::vector<Token>> qualified;
    std::set<std::string> queries;
    // One flag per open parenthesis, so that a sub-query's FROM does not mark the commas around
    // it. In SELECT F(A, B) FROM T, U the commas in the call belong to a level whose flag is
    // false.
    std::vector<bool> fromList{false};
    bool queriesRead = false;
    // Each lookup reads the whole schema: a name the statement repeats is looked up once.
    std::map<std::string, bool> known;
    auto has = [&](const std::string& object) {
        // try_emplace adds a placeholder only for a new name, and only then is the schema read.
        const auto [at, added] = known.try_emplace(object, false);
        if (added)
            at->second = HasObject(session.db_, object);
        return at->second;
    };
    // Starts at 1 and stops before the last token because both neighbours of each token are read.
    for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.IsSymbol("("))
            fromList.push_back(false);
        else if (t.IsSymbol(")") && fromList.size() > 1)
            fromList.pop_back();
        else if (t.IsWord("FROM"))
            fromList.back() = true;
        else if (EndsFromList(t))
            fromList.back() = false;
        // a call (TABLE(...)) is no table, but INSERT INTO t (columns) and INDEX ... ON t (columns) name one
        const bool call = tokens[k + 1].IsSymbol("(") && !tokens[k - 1].IsWord("INTO") && !tokens[k - 1].IsWord("ON");
        // A name next to a dot already has its schema or is a column reference, and one followed
        // by @ belongs to a link's site.
        const bool name = (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName) && !tokens[k - 1].IsSymbol(".") &&
                          !tokens[k + 1].IsSymbol(".") && !tokens[k + 1].IsSymbol("@") && !call;
        if (!name || !TablePosition(tokens, k, fromList.back()))
            continue;
        // The WITH names are collected at the first candidate, so statements that name no table
        // this way never pay for it.
        if (!queriesRead) {
            queries = QueryNames(tokens);
            queriesRead = true;
        }
        const std::string own = ObjectName(session.user_, t.Name());
        // A view being created does not exist yet, so it takes the user's schema without any
        // lookup.
        const bool created = tokens[0].IsWord("CREATE") && tokens[k - 1].IsWord("VIEW");
        // A WITH name or a name SQLite knows itself comes before the user's own object. If the
        // user has no such object, the name stays as written and SQLite reports it.
        if (!created &&
            (queries.contains(t.Name()) || has(t.Name()) || !has(own)))
            continue;
        if (!qualified)
            qualified = tokens;
        // Each earlier change added two tokens, and the difference in size gives the shift: after
        // one change, the name at 9 is at 11. t belongs to the original list, so the insertion
        // does not disturb it.
        const std::size_t at = k + (qualified->size() - tokens.size());
        (*qualified)[at] = Token{TokenKind::Word, session.user_, t.position, t.spaceBefore};
        qualified->insert(qualified->begin() + static_cast<std::ptrdiff_t>(at) + 1,
                          {Token{TokenKind::Symbol, ".", t.position, false},
                           Token{TokenKind::QuotedName, t.Name(), t.position, false}});
    }
    return qualified;
}

// The columns of a view typed from its query, for the statements that read the view.
void Session::Impl::RecordViewTypes(const std::string& view, const std::vector<Token>& query)
{
    // Old entries go first, so a replaced view does not keep date columns that its new query
    // lacks.
    Prepared& remove = Prepare("DELETE FROM \"ENGINE$VIEW_COLUMN\" WHERE VIEW_NAME = :1");
    Run(remove, Positionally({Variant(view)}), nullptr);
    Prepared& insert = Prepare("INSERT INTO \"ENGINE$VIEW_COLUMN\" (VIEW_NAME, COLUMN_NAME) VALUES (:1, :2)");
    // Only named date columns are recorded: dates are stored as plain numbers, so the values alone
    // would not show that they are dates.
    for (const ResultColumn& column : ResultColumns(query, [&](const std::string& t, const std::string& c) {
             return DeclaredColumnType(t, c);
         }))
        if (column.type == FieldType::Date && !column.name.empty())
            Run(insert, Positionally({Variant(view), Variant(column.name)}), nullptr);
}

// The data dictionary over the host's own schema: ALL_TABLES, ALL_TAB_COLUMNS and
// ALL_USERS (also as SYS.<name>), read from SQLite's catalogue; linked sites' tables are not this site's.
void Session::Impl::InstallDictionary()
{
    // In LIKE the underscore stands for one character, so the pattern wants at least one before a
    // dot. It takes TALVO.ITEM and passes over the engine's own tables, such as ENGINE$SEQUENCE.
    const std::string tables =
        "SELECT name, 'N' AS temporary, 'main' AS db FROM sqlite_schema WHERE type = 'table' AND name LIKE '%_.%' "
        "UNION ALL SELECT name, 'Y', 'temp' FROM sqlite_temp_schema WHERE type = 'table' AND name LIKE '%_.%' "
        "AND name NOT LIKE 'LINK$%'";
    // For TALVO.ITEM the dot is at 6: characters 1 to 5 are the owner and the table starts at 7.
    const std::string owner = "substr(t.name, 1, instr(t.name, '.') - 1)";
    const std::string table = "substr(t.name, instr(t.name, '.') + 1)";
    // The column view also covers views, and counts columns from 1 where SQLite's cid counts from
    // 0. The user view adds the session's user, who may own no table yet. ora_type_part must be
    // registered before the column view is read.
    const std::pair<const char*, std::string> views[] = {
        {"ALL_TABLES", "SELECT " + owner + " AS OWNER, " + table + " AS TABLE_NAME, t.temporary AS TEMPORARY FROM (" +
                           tables + ") t"},
        {"ALL_TAB_COLUMNS",
         "SELECT " + owner + " AS OWNER, " + table + " AS TABLE_NAME, c.name AS COLUMN_NAME, "
         "ora_type_part(c.type, 'DATA_TYPE') AS DATA_TYPE, ora_type_part(c.type, 'DATA_LENGTH') AS DATA_LENGTH, "
         "ora_type_part(c.type, 'DATA_PRECISION') AS DATA_PRECISION, ora_type_part(c.type, 'DATA_SCALE') AS DATA_SCALE, "
         "CASE WHEN c.\"notnull\" OR c.pk > 0 THEN 'N' ELSE 'Y' END AS NULLABLE, c.cid + 1 AS COLUMN_ID FROM (" +
             tables + " UNION ALL SELECT name, 'N', 'main' FROM sqlite_schema WHERE type = 'view' AND name LIKE '%_.%'"
             ") t, pragma_table_info(t.name, t.db) c"},
        {"ALL_USERS", "SELECT OWNER AS USERNAME, row_number() OVER (ORDER BY OWNER) AS USER_ID, NULL AS CREATED FROM "
                      "(SELECT DISTINCT substr(name, 1, instr(name, '.') - 1) AS OWNER FROM (" +
                          tables + ") UNION SELECT ora_user())"},
    };
    // SYS.ALL_TABLES is a single quoted name here, not a schema and a table. The views are
    // temporary because SQLite lets only those read both the main and the temporary schema.
    for (const auto& [name, query] : views)
        for (const std::string& qualified : {std::string(name), "SYS." + std::string(name)})
            Exec("CREATE TEMP VIEW " + QuoteName(qualified) + " AS " + query);
}

void Session::Impl::InstallTemporaryTables(const std::string& link)
{
    // An empty link means the session's own site; otherwise the definitions come from the attached
    // file.
    const std::string registry = link.empty() ? "\"ENGINE$TEMPORARY\"" : QuoteName(LinkSchema(link)) + ".\"ENGINE$TEMPORARY\"";
    // The rows are gathered first, so that no CREATE runs while the SELECT over the registry is
    // still being read.
    std::vector<std::pair<std::string, std::string>> tables;
    Prepared& list = Prepare("SELECT NAME, DDL FROM " + registry + " ORDER BY NAME");
    Run(list, Positionally({}),
        [&](const std::vector<Column>&, const std::vector<Variant>& row) {
            if (!row.empty())
                tables.emplace_back(row[0].AsString(), row[1].AsString());
        });
    for (auto& [name, ddl] : tables) {
        if (!link.empty()) {
            const std::string site = LinkTemporaryTable(link, name);
            // The table's name is the first quoted match in the stored text: with link FILIAL,
            // "TALVO.TMP" becomes "LINK$FILIAL.TALVO.TMP". The rest of the definition is
            // untouched.
            ddl.replace(ddl.find(QuoteName(name)), QuoteName(name).size(), QuoteName(site));
            // The pair keeps the name the site uses, so it must be recorded before name is
            // overwritten.
            linkTemporary_.insert({link, name});
            name = site;
        }
        Exec(ddl);
    }
}

bool Session::Impl::ExecuteSpecial(const std::vector<Token>& tokens, std::string_view)
{
    const Token& first = tokens[0];
    const std::size_t count = tokens.size();
    // Checks the index first, so short statements can be tested at any position.
    auto word = [&](std::size_t k, const char* w) { return k < count && tokens[k].IsWord(w); };
    // A count of 2 is the word and the End token. Longer forms, such as ROLLBACK TO a savepoint,
    // match neither test and are left to the caller.
    if (word(0, "COMMIT") && (count == 2 || tokens[1].IsSymbol(";") || word(1, "WORK"))) {
        session.Commit();
        return true;
    }
    if (word(0, "ROLLBACK") && (count == 2 || tokens[1].IsSymbol(";") || word(1, "WORK"))) {
        session.Rollback();
        return true;
    }
    // The stand-in grants every right to every user: roles have nothing to enable.
    if (word(0, "SET") && word(1, "ROLE"))
        return true;
    if (word(0, "ALTER") && word(1, "TABLE")) {
        // Cleared before the change, so no statement prepared against the old columns is used
        // again.
        ClearCache();
        AlterTable(tokens);
        return true;
    }
    if (!first.IsWord("CREATE") && !first.IsWord("DROP"))
        return false;
    // The index of the word that names the kind of object: 3 after CREATE OR REPLACE, otherwise 1.
    const std::size_t kind = word(1, "OR") && word(2, "REPLACE") ? 3 : 1;
    // Checked before the cache is cleared, so a refused statement costs nothing.
    for (const char* stored : {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE"})
        if (word(0, "CREATE") && word(kind, stored))
            throw OracleError(ora::kNotImplemented,
                              std::string("unimplemented feature: CREATE ") + stored +
                                  " (the host's stored routines are registered in C++)",
                              tokens[kind].position);
    // From here the cache is cleared for every CREATE and DROP, including those that end in false
    // and are executed by the caller.
    ClearCache();
    if (word(0, "CREATE") && word(1, "TABLE")) {
        CreateTable(tokens, false);
        return true;
    }
    if (word(0, "CREATE") && word(1, "GLOBAL") && word(2, "TEMPORARY") && word(3, "TABLE")) {
        CreateTable(tokens, true);
        return true;
    }
    if (word(0, "CREATE") && word(1, "SEQUENCE")) {
        std::size_t k = 2;
        const std::string name = ReadObjectName(tokens, k, session.user_);
        std::int64_t start = 1;
        std::int64_t increment = 1;
        // Options may come in any order. ReadInteger leaves k after the number, so only the
        // unknown words need the step in the last branch.
        while (tokens[k].kind != TokenKind::End && !tokens[k].IsSymbol(";")) {
            if (tokens[k].IsWord("START") && tokens[k + 1].IsWord("WITH")) {
                k += 2;
                start = ReadInteger(tokens, k);
            } else if (tokens[k].IsWord("INCREMENT") && tokens[k + 1].IsWord("BY")) {
                k += 2;
                increment = ReadInteger(tokens, k);
            } else {
                // MINVALUE, MAXVALUE, CACHE, NOCACHE, ORDER, NOCYCLE: no effect on the values drawn here.
                ++k;
            }
        }
        Prepared& insert =
            Prepare("INSERT INTO \"ENGINE$SEQUENCE\" (NAME, LAST_VALUE, INCREMENT_BY) VALUES (:1, :2, :3)");
        try {
            // The value before the first is stored: START WITH 100 INCREMENT BY 10 keeps 90, so
            // that one increment gives 100.
            Run(insert, Positionally({Variant(name), Variant(start - increment), Variant(increment)}), nullptr);
        } catch (const OracleError& e) {
            // A duplicate name shows up as a broken unique constraint and is reported as the error
            // Oracle gives for a name in use; other errors pass on unchanged.
            if (e.Number() == ora::kUniqueConstraint)
                throw OracleError(955, "name is already used by an existing object", first.position);
            throw;
        }
        return true;
    }
    if (word(0, "DROP") && word(1, "SEQUENCE")) {
        std::size_t k = 2;
        const std::string name = ReadObjectName(tokens, k, session.user_);
        Prepared& remove = Prepare("DELETE FROM \"ENGINE$SEQUENCE\" WHERE NAME = :1");
        // Run gives the number of rows deleted, and none means that there was no such sequence.
        if (Run(remove, Positionally({Variant(name)}), nullptr) == 0)
            throw OracleError(ora::kSequenceNotFound, "sequence does not exist", first.position);
        return true;
    }
    if (word(0, "CREATE") && word(kind, "VIEW")) {
        std::size_t k = kind + 1;
        const std::string name = ReadObjectName(tokens, k, session.user_);
        // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped first and the words OR
        // REPLACE are left out of the tokens below.
        if (kind == 3)
            Exec("DROP VIEW IF EXISTS " + QuoteName(name));
        std::vector<Token> rest;
        rest.push_back(tokens[0]);
        rest.insert(rest.end(), tokens.begin() + static_cast<std::ptrdiff_t>(kind), tokens.end());
        // This relies on CREATE being first and VIEW standing right before the name, which is how
        // it knows the view being created from the tables it reads.
        if (auto qualified = QualifyOwnNames(rest))
            rest = std::move(*qualified);
        Exec(RewriteTokens(
                 rest, [&](const std::string& n) { return session.routines_.Contains(n); },
                 [&](const std::string& table, const std::string& column) {
                     return ColumnKindOf(session.db_, table, column);
                 })
                 .sql);
        // k still stands after the view's name in the original tokens, so the query begins one
        // token past AS. The types are recorded only once SQLite has accepted the view.
        if (tokens[k].IsWord("AS"))
            RecordViewTypes(name, std::vector<Token>(tokens.begin() + static_cast<std::ptrdiff_t>(k) + 1, tokens.end()));
        return true;
    }
    // Other statements, such as CREATE INDEX or DROP TABLE, go back to the caller.
    return false;
}

}
