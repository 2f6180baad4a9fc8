// Before-insert, after-update, after-insert and after-write hooks: the host's row and statement rules,
// written in C++ and run by the engine within the write; and the rows of a write fitted after it.

#include "platform/db/engine/SessionImpl.h"
#include "platform/db/engine/Tokenizer.h"

namespace platform::db::engine {

namespace {

// SQLite calls this in the middle of a running statement, when the connection must not be used for
// other writes. So it only notes rowids, and RunWithHooks does the work once the statement has
// ended.
void NoteUpdate(void* context, int operation, const char* database, const char* table, sqlite3_int64 rowid)
{
    auto* impl = static_cast<Session::Impl*>(context);
    // Rows to fit are noted whether or not their table has hooks. A deleted row is left out, as
    // nothing remains to fit.
    if (Session::Impl::RowsToFit* fit = impl->rowsToFit;
        fit && operation != SQLITE_DELETE && fit->database == database && EqualsNoCase(fit->table, table))
        fit->rowids.push_back(rowid);
    if (!impl->updatedRows || std::string_view(database) != "main")
        return;
    // Before-insert hooks also need the rowid, because they run after the row is written and
    // complete it in place.
    const bool inserted = operation == SQLITE_INSERT &&
                          (impl->afterInsert.contains(table) || impl->beforeInsert.contains(table));
    const bool hooked = operation == SQLITE_UPDATE ? impl->afterUpdate.contains(table) : inserted;
    if (hooked)
        impl->updatedRows->push_back({operation, table, rowid});
}

// A kept statement is reset and its values unbound when its run ends, however it ends.
struct ResetAfterRun {
    sqlite3_stmt* s;
    ~ResetAfterRun()
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}

// The row of a table by its rowid, as written.
Session::RowValues Session::Impl::ReadRow(const std::string& table, sqlite3_int64 rowid)
{
    sqlite3* db = session.db_;
    sqlite3_stmt* statement = KeptStatement("SELECT * FROM " + Quoted(table) + " WHERE rowid = ?");
    const ResetAfterRun reset{statement};
    sqlite3_bind_int64(statement, 1, rowid);
    Session::RowValues row;
    const int rc = sqlite3_step(statement);
    // The row may be gone by now, for instance deleted by a hook that ran for an earlier row. The
    // empty result makes RunWithHooks skip it.
    if (rc == SQLITE_DONE)
        return row;
    if (rc != SQLITE_ROW)
        throw TranslateSqliteError(db, rc);
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const char* declared = sqlite3_column_decltype(statement, c);
        int size = 0, scale = 0;
        const FieldType type = TypeFromDeclared(declared ? declared : "", size, scale);
        // Hooks find the columns under upper-case names, however the table declares them.
        row[Upper(sqlite3_column_name(statement, c))] = ColumnValue(statement, c, type);
    }
    return row;
}

// Writes into a row by its rowid the values a before-insert hook changed.
void Session::Impl::WriteChanged(const std::string& table, sqlite3_int64 rowid, const RowValues& changed)
{
    if (changed.empty())
        return;
    sqlite3* db = session.db_;
    std::string sets;
    // These pointers follow the order of the placeholders and point into changed, which stays
    // untouched until the statement has run.
    std::vector<const text::Variant*> values;
    for (const auto& [column, value] : changed) {
        sets += (sets.empty() ? "" : ", ") + Quoted(column) + " = ?";
        values.push_back(&value);
    }
    sqlite3_stmt* statement = KeptStatement("UPDATE " + Quoted(table) + " SET " + sets + " WHERE rowid = ?");
    const ResetAfterRun reset{statement};
    for (std::size_t i = 0; i < values.size(); ++i)
        BindValue(statement, static_cast<int>(i + 1), *values[i]);
    // The rowid comes after the column values: with two changed columns it is parameter 3.
    sqlite3_bind_int64(statement, static_cast<int>(values.size() + 1), rowid);
    if (const int rc = sqlite3_step(statement); rc != SQLITE_DONE)
        throw TranslateSqliteError(db, rc);
}

void Session::RegisterBeforeInsert(const std::string& table, BeforeInsertHook hook)
{
    impl_->beforeInsert[Upper(table)].push_back(std::move(hook));
    // The new generation makes UpdatesHookedTable decide again for statements prepared before this
    // hook was registered.
    ++impl_->hooksGeneration;
}

void Session::RegisterAfterUpdate(const std::string& table, AfterUpdateHook hook)
{
    impl_->afterUpdate[Upper(table)].push_back(std::move(hook));
    ++impl_->hooksGeneration;
}

void Session::RegisterAfterInsert(const std::string& table, AfterUpdateHook hook)
{
    impl_->afterInsert[Upper(table)].push_back(std::move(hook));
    ++impl_->hooksGeneration;
}

void Session::RegisterAfterWrite(const std::string& table, AfterWriteHook hook)
{
    impl_->afterWrite[Upper(table)].push_back(std::move(hook));
    ++impl_->hooksGeneration;
}

namespace {

// The table an INSERT INTO, UPDATE or DELETE [FROM] statement writes; empty for other statements.
std::string WrittenTable(const std::vector<Token>& tokens)
{
    // Index of the table's token: 1 in "UPDATE T" and "DELETE T", 2 in "INSERT INTO T" and "DELETE
    // FROM T".
    std::size_t k = 1;
    if (tokens.size() > 2 && ((tokens[0].IsWord("INSERT") && tokens[1].IsWord("INTO")) ||
                              (tokens[0].IsWord("DELETE") && tokens[1].IsWord("FROM"))))
        k = 2;
    else if (tokens.empty() || !(tokens[0].IsWord("UPDATE") || tokens[0].IsWord("DELETE")))
        return {};
    return k < tokens.size() ? Upper(tokens[k].Name()) : std::string();
}

}

// Tells whether a statement has hooks to run. The answer is kept in prepared and worked out again
// only when the hooks generation has moved on, so repeated runs skip the tokenizing.
bool Session::Impl::UpdatesHookedTable(Prepared& prepared)
{
    if (prepared.hooksGeneration != hooksGeneration) {
        const std::vector<Token> tokens = Tokenize(prepared.rewritten.sql);
        const std::string table = WrittenTable(tokens);
        prepared.updatesHookedTable = !tokens.empty() && ((tokens[0].IsWord("UPDATE") && afterUpdate.contains(table)) ||
                                                          (tokens[0].IsWord("INSERT") &&
                                                           (afterInsert.contains(table) || beforeInsert.contains(table))));
        // After-write hooks apply to all three kinds of statement, and the table name is kept
        // because RunWithHooks looks the hooks up by it.
        prepared.writesHookedTable = afterWrite.contains(table) ? table : std::string();
        prepared.hooksGeneration = hooksGeneration;
    }
    return prepared.updatesHookedTable || !prepared.writesHookedTable.empty();
}

// Runs the before-insert hooks on a row that is already in the table and writes back what they
// changed. The row passed in keeps the final values, so the after-insert hooks see them.
void Session::Impl::CompleteInserted(const HookedRow& written, RowValues& row)
{
    const auto found = beforeInsert.find(written.table);
    if (found == beforeInsert.end())
        return;
    // The hooks change row in place, so a copy is needed to tell afterwards which columns they
    // touched.
    const RowValues given = row;
    for (const BeforeInsertHook& hook : found->second)
        hook(session, row);
    // The values the statement wrote are fitted already: only what the hooks changed is fitted and written.
    const TableFits& fits = FitsOfTable("main", written.table);
    RowValues changed;
    for (auto& [column, value] : row) {
        const auto old = given.find(column);
        // The type is compared too: a value that changed only its type is still written.
        if (old != given.end() && old->second.Type() == value.Type() && old->second == value)
            continue;
        // value refers into row, so the fitted value reaches both the table and the later hooks. A
        // column without a fit is written as the hook left it.
        if (const std::size_t c = fits.IndexOf(column); c != std::string::npos && fits.fits[c] >= 0)
            value = FitWritten(columnFits[static_cast<std::size_t>(fits.fits[c])], value);
        changed[column] = value;
    }
    // The row's own completion is no update of it.
    struct Unnoted {
        std::vector<HookedRow>*& rows;
        std::vector<HookedRow>* outer = rows;
        ~Unnoted() { rows = outer; }
    } unnoted{updatedRows};
    // At this point updatedRows belongs to an enclosing run, if there is one, and would otherwise
    // note the write below as an update. Unnoted puts it back even when the write throws.
    updatedRows = nullptr;
    WriteChanged(written.table, written.rowid, changed);
}

// Runs the statement, fits the rows it wrote, then calls the row hooks for each noted row and last
// the after-write hooks. Hooks get the session and may run statements that enter here again, so
// the lists of the outer run are saved and restored.
std::int64_t Session::Impl::RunWithHooks(Prepared& prepared, const BindSource& binds, const RowSink& sink)
{
    // The statement and its hooks stand or fall together, as one statement does.
    ExecKept("SAVEPOINT \"ENGINE$HOOK\"");
    std::vector<HookedRow> rows;
    RowsToFit fit{prepared.fitDatabase, prepared.fitTable, {}};
    auto* outer = updatedRows;
    auto* outerFit = rowsToFit;
    // The connection notes the rows written only while such a statement runs.
    struct Noting {
        sqlite3* db;
        void* outer;
        Noting(sqlite3* connection, Impl* impl) : db(connection), outer(sqlite3_update_hook(db, NoteUpdate, impl)) {}
        // With no earlier context the update hook is removed; in a nested run the outer one is set
        // again.
        ~Noting() { sqlite3_update_hook(db, outer ? NoteUpdate : nullptr, outer); }
    } noting(session.db_, this);
    updatedRows = &rows;
    rowsToFit = prepared.fitRows ? &fit : nullptr;
    try {
        const std::int64_t changed = RunPlain(prepared, binds, sink);
        // Noting is off while FitRows works, so its own writes are not taken for rows of the
        // statement.
        updatedRows = nullptr;
        rowsToFit = nullptr;
        FitRows(fit);
        // From here on, writes made by hooks go to the enclosing run's list and not to rows, which
        // the loop below is walking.
        updatedRows = outer;
        rowsToFit = outerFit;
        for (const HookedRow& written : rows) {
            // The row is read after fitting, so the hooks get the values as stored.
            RowValues row = ReadRow(written.table, written.rowid);
            if (row.empty())
                continue;
            if (written.operation == SQLITE_INSERT)
                CompleteInserted(written, row);
            const auto& hooks = written.operation == SQLITE_UPDATE ? afterUpdate : afterInsert;
            // An inserted row may have been noted for its before-insert hooks alone, so there may
            // be no entry here.
            if (const auto found = hooks.find(written.table); found != hooks.end())
                for (const AfterUpdateHook& hook : found->second)
                    hook(session, row);
        }
        // These run once for the statement, even when it wrote no row.
        if (!prepared.writesHookedTable.empty())
            for (const AfterWriteHook& hook : afterWrite.at(prepared.writesHookedTable))
                hook(session);
        ExecKept("RELEASE \"ENGINE$HOOK\"");
        return changed;
    } catch (...) {
        // Both pointers may still point at the local lists, which end with this call.
        updatedRows = outer;
        rowsToFit = outerFit;
        ExecKept("ROLLBACK TO \"ENGINE$HOOK\"");
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it.
        ExecKept("RELEASE \"ENGINE$HOOK\"");
        throw;
    }
}

}
