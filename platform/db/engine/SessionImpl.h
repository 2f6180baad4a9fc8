#pragma once

// Inside the engine: the statement cache, execution with parameter values,
// transactions and the autonomous-write log of a Session.

#include "platform/db/engine/ColumnTypes.h"
#include "platform/db/engine/ResultTypes.h"
#include "platform/db/engine/Rewriter.h"
#include "platform/db/engine/Session.h"

#include <sqlite3.h>

#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace platform::db::engine {

// Marks the values of date functions, so that an expression column reads as a DATE.
inline constexpr unsigned kDateSubtype = 'D';

struct Prepared {
    Rewritten rewritten;
    // The parameters' names (rewritten.binds) held as binds hold theirs, to compare them at once.
    std::vector<BindName> bindNames;
    sqlite3_stmt* statement = nullptr;  // null for LOCK TABLE
    Columns columns;                     // names and declared types, read at the first run
    bool columnsRead = false;
    bool readOnly = false;               // read at the first run with the columns
    bool typesFromValues = false;        // some column has no declared type
    std::size_t rowsRead = 0;            // rows of the last run: the next result reserves as many
    Columns resolved;                    // the columns with the types of the last run's first row
    std::vector<ResultColumn> textColumns;  // the select list as the statement's text types it
    // Per parameter of an INSERT ... VALUES or UPDATE ... SET: the typed column it alone is written into.
    std::vector<const ColumnFit*> bindFits;
    // A write whose values are not listed one per column (INSERT ... SELECT): the rows it writes
    // into this table of this database are fitted after it runs.
    bool fitRows = false;
    std::string fitDatabase;
    std::string fitTable;
    // An UPDATE of a table with after-update hooks, or an INSERT into one with after-insert hooks, as
    // of the hooks' generation it was asked at.
    bool updatesHookedTable = false;
    // The table with after-write hooks that the statement inserts into, updates or deletes from.
    std::string writesHookedTable;
    int hooksGeneration = -1;
    // Runs of the statement under way: a routine it calls may run others, which must not finalize it.
    int running = 0;
    // The statement without the conversions of its parameters into numbers and dates, which leave
    // a value that is not text as it is: a run none of whose converted parameters is text runs it.
    // Prepared at the first such run; converted: the parameters (from 0) that had a conversion.
    std::string directSql;
    sqlite3_stmt* direct = nullptr;
    std::vector<std::size_t> converted;
};

// The text of a statement without its parameters' conversions (ora_number_in(?n), ora_date_in(?n)),
// noting in converted the parameters that had one; empty when it has none.
std::string WithoutConversions(const std::string& sql, std::vector<std::size_t>& converted);

// The typed columns of a table, as its writes fit them.
struct TableFits {
    std::string database;
    std::vector<std::string> columns;  // every column, in order
    std::vector<int> fits;             // per column: its number among the connection's fits; -1 untyped
    std::vector<bool> defaultMisfits;  // per column: its default is not held as it is
    std::unordered_map<std::string, std::size_t> indexes;  // by the column's name in capitals
    bool typed = false;
    // The column's number, or npos.
    std::size_t IndexOf(const std::string& column) const;
};

// A row written through another session's connection, kept to write it again or to undo it.
struct RowChange {
    std::string table;  // SQLite name
    int operation = 0;  // SQLITE_INSERT, SQLITE_UPDATE or SQLITE_DELETE
    sqlite3_int64 oldRowid = 0;
    sqlite3_int64 newRowid = 0;
    std::vector<text::Variant> before;  // every column, in order
    std::vector<text::Variant> after;
};

// A callable handed down one call and never kept: no allocation, one indirect call.
template <typename Signature>
class FunctionRef;
template <typename R, typename... A>
class FunctionRef<R(A...)> {
public:
    FunctionRef(std::nullptr_t) {}
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& function)
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(function)))),
          call_([](void* object, A... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<A>(args)...);
          })
    {
        // a reference handed back must outlive the call: never one to a temporary the callable made
        static_assert(!std::is_reference_v<R> || std::is_reference_v<std::invoke_result_t<F&, A...>>);
    }
    R operator()(A... args) const { return call_(object_, std::forward<A>(args)...); }
    explicit operator bool() const { return call_ != nullptr; }

private:
    void* object_ = nullptr;
    R (*call_)(void*, A...) = nullptr;
};

// Gives the value of the n-th distinct parameter name of a statement: from binds that stand in the
// parameters' order, or from a look-up. The value stays as it is until the run ends: texts are bound
// in place, without a copy.
class BindSource {
public:
    using Lookup = FunctionRef<const text::Variant&(const std::string& upperName, std::size_t index)>;
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, BindSource> &&
                                                      !std::is_same_v<std::decay_t<F>, BindList>>>
    BindSource(F&& lookup) : lookup_(std::forward<F>(lookup))
    {
    }
    // The n-th bind is the n-th parameter's.
    explicit BindSource(BindList inOrder) : lookup_(nullptr), inOrder_(inOrder) {}

    // The binds standing in the parameters' order when they are that many at least, else nullptr.
    const Bind* InOrder(std::size_t parameters) const
    {
        return !lookup_ && inOrder_.size() >= parameters ? inOrder_.data() : nullptr;
    }
    const text::Variant& operator()(const std::string& upperName, std::size_t index) const
    {
        if (lookup_)
            return lookup_(upperName, index);
        if (index < inOrder_.size())
            return inOrder_[index].value;
        throw OracleError(1008, "not all variables bound");
    }

private:
    Lookup lookup_;
    BindList inOrder_;
};
// Receives each row; it may take the values (the row is refilled for the next one).
using RowSink = FunctionRef<void(const Columns&, std::vector<text::Variant>&)>;

// The parameters of a statement the engine runs itself, by position.
inline auto Positionally(const std::vector<text::Variant>& values)
{
    return [&values](const std::string&, std::size_t i) -> const text::Variant& { return values.at(i); };
}

class Session::Impl {
public:
    explicit Impl(Session& session);
    ~Impl();

    // A statement by its Oracle text (rewritten once, then cached).
    Prepared& Prepare(std::string_view sql);
    // The cached statement of a text, or nullptr. A statement run again at once (the rows of a
    // loop) is found without hashing its text.
    Prepared* Cached(std::string_view sql)
    {
        if (site.empty() && last_ && lastKey_->size() == sql.size() &&
            std::memcmp(lastKey_->data(), sql.data(), sql.size()) == 0)
            return last_;
        return Find(sql);
    }
    // A statement from tokens; key identifies it in the cache.
    Prepared& PrepareTokens(const std::string& text, const std::vector<Token>& tokens);

    // Runs a prepared statement; returns rows affected (0 for queries).
    std::int64_t Run(Prepared& prepared, const BindSource& binds, const RowSink& sink);
    // The same without after-update hooks.
    std::int64_t RunPlain(Prepared& prepared, const BindSource& binds, const RowSink& sink);
    // Run and RunPlain with a sink of any type, which the statement's loop calls directly.
    template <typename Sink>
    std::int64_t RunWith(Prepared& prepared, const BindSource& binds, Sink& sink);
    template <typename Sink>
    std::int64_t RunPlainWith(Prepared& prepared, const BindSource& binds, Sink& sink);
    // The statement a run binds its values into (see Prepared::direct).
    sqlite3_stmt* StatementFor(Prepared& prepared, const BindSource& binds)
    {
        return prepared.directSql.empty() ? prepared.statement : DirectFor(prepared, binds);
    }
    // The same for a statement that has a direct form.
    sqlite3_stmt* DirectFor(Prepared& prepared, const BindSource& binds);

    // Plain SQLite text with no parameters (engine housekeeping).
    void Exec(const std::string& sql);
    // One such statement run again and again (savepoints, the write lock): prepared once and kept.
    void ExecKept(const std::string& sql);
    // A statement of the engine's own, prepared once and kept (as ExecKept's) until the cache is cleared.
    sqlite3_stmt* KeptStatement(const std::string& sql);

    // DDL and statements the engine handles itself; false when the statement is not one.
    bool ExecuteSpecial(const std::vector<Token>& tokens, std::string_view sql);

    // Transaction control used by the API and by blocks.
    void Begin();
    void CommitWork();
    void RollbackWork();
    bool SqliteInTransaction() const;
    // Savepoints around a block inside an open transaction.
    std::size_t Savepoint();
    void ReleaseSavepoint(std::size_t mark);
    void RollbackToSavepoint(std::size_t mark);
    // False once a COMMIT or ROLLBACK ended the transaction the savepoint belonged to.
    bool SavepointAlive(std::size_t depth) const { return savepoints_.size() >= depth; }

    void AcquireWriteLock(bool nowait);
    // A write to run again after a rollback: one statement and one set of values per run.
    void RecordAutonomous(std::string sql, std::vector<Binds> runs);

    // Another session of this process (and thread) on the same file that holds the one
    // writer in an open transaction without an explicit lock; nullptr when none does.
    Impl* ProcessWriter() const { return file_.empty() ? nullptr : FileWriter(); }
    // Runs a write of this session on the writer's connection as an autonomous write:
    // the writer's rollback writes its rows again; this session's rollback undoes them.
    Result RunOnWriter(Impl& writer, std::string_view sql, Binds& binds);
    // A statement while writer holds the one writer: here when it needs no write lock, else on the writer.
    Result RunShared(Impl& writer, std::string_view sql, Binds& binds);
    // Writes rows again (or undoes them) on this connection.
    void ApplyRows(const std::vector<RowChange>& rows, bool undo);
    void UndoRoutedWrites();
    void Register(const std::string& file);
    void Unregister();
    void RecordSequenceDraw(const std::string& name, std::int64_t value);

    // Database links: the SQLite schema of a link, attached on first use (ORA-02019 when unknown).
    void AttachLink(const std::string& link);
    // Attaches, while no transaction is open, the links a statement or block names.
    void AttachLinksOf(const std::vector<Token>& tokens);
    // Attaches every link the deployment names (before a transaction starts).
    void AttachNamedLinks();
    // The link a routine called through a link runs on: its statements read that site's tables.
    std::string site;
    DatabaseLinks links;
    // The cache key of a statement's text on the current site.
    std::string SiteKey(std::string_view sql) const;
    // Runs a routine's body; a name ending in @LINK runs it on that site.
    text::Variant OnSite(const std::string& routine, const std::function<text::Variant()>& body);
    // A sequence's qualified name in capitals, with its link ("TALVO_VEN.SQ@MASTER") when it has one.
    std::string SequenceKey(const std::string& sequence) const;
    // The name of a sequence key within its site's sequence table, and that table.
    std::pair<std::string, std::string> SequenceTable(const std::string& key);

    void SetRowsAffected(std::int64_t count) { session.rowsAffected_ = count; }
    // The type of a column of a table (declared) or of a view (DATE when its query makes one).
    FieldType DeclaredColumnType(const std::string& table, const std::string& column);
    // The temporary tables of this site, or of a linked site as its LinkTemporaryTable.
    void InstallTemporaryTables(const std::string& link = {});
    void InstallDictionary();
    void ClearCache();
    // Files written by earlier builds fitted values through two triggers per table: they go.
    void DropFitTriggers(const std::string& database);
    // The fits of the columns this connection's statements write into (ora_fit's numbers).
    ColumnFits columnFits;
    // Fits again the rows a write of Prepared::fitRows wrote.
    struct RowsToFit {
        std::string database;
        std::string table;
        std::vector<sqlite3_int64> rowids;
    };
    RowsToFit* rowsToFit = nullptr;
    void FitRows(const RowsToFit& rows);

    Session& session;
    int busyTimeout = 5000;
    // Looked up by the statement's text without copying it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::unique_ptr<Prepared>, TextHash, std::equal_to<>> cache;
    // The statement found last and its key in the cache.
    Prepared* last_ = nullptr;
    const std::string* lastKey_ = nullptr;
    std::unordered_map<std::string, std::int64_t> currentValues;

private:
    // The statement of a text in the cache, or nullptr.
    Prepared* Find(std::string_view sql);
    // ProcessWriter of a session on a file.
    Impl* FileWriter() const;
    void ReplayAutonomous(std::size_t from);
    void CreateTable(const std::vector<Token>& tokens, bool temporary);
    void AlterTable(const std::vector<Token>& tokens);
    void AddColumns(const std::vector<Token>& tokens, const std::string& name, std::size_t k);
    void ModifyColumns(const std::vector<Token>& tokens, const std::string& name, std::size_t k);
    void CheckModifiable(const std::string& table, const std::string& column, const std::string& from,
                         const std::string& to);
    // The first column of the first row of a housekeeping query (:1 is the parameter, if any).
    text::Variant FirstValue(const std::string& sql, const std::string& parameter = {});
    void RecordViewTypes(const std::string& view, const std::vector<Token>& query);
    // The typed columns of a table; database empty: where SQLite finds the table.
    const TableFits& FitsOfTable(const std::string& database, const std::string& table);
    std::string DatabaseOf(const std::string& table);
    bool DefaultMisfits(const ColumnFit& fit, const std::string& value);
    // The statement with the session user's objects named without schema qualified; none when it has none.
    std::optional<std::vector<Token>> QualifyOwnNames(const std::vector<Token>& tokens);
    // Fits what a write statement writes into typed columns (see Prepared::bindFits and fitRows):
    // a value other than a parameter alone goes through ora_fit in the statement's text.
    void PlanWriteFits(Prepared& prepared);
    std::unordered_map<std::string, TableFits> tableFits_;
    std::unordered_map<std::string, std::size_t> fitNumbers_;  // ColumnFits by table, column and type
    std::unordered_map<std::string, sqlite3_stmt*> fitRowStatements_;
    std::unordered_map<std::string, sqlite3_stmt*> keptStatements_;  // of KeptStatement, by text

    struct AutonomousWrite {
        std::string sql;
        std::vector<Binds> runs;
        std::vector<RowChange> rows;  // a write of another session, written again row by row
    };
    class RowCapture;
    void RecordAutonomousRows(std::vector<RowChange> rows);
    std::vector<std::string> TableColumns(const std::string& table);
    std::vector<AutonomousWrite> autonomous_;
    std::set<std::string> attached_;
    // The temporary tables of the attached links: (link, table).
    std::set<std::pair<std::string, std::string>> linkTemporary_;
    std::unordered_map<std::string, std::int64_t> drawn_;
    std::vector<std::size_t> savepoints_;
    bool replaying_ = false;
    // The database file this session shares with others of the process; empty for memory.
    std::string file_;
    std::thread::id thread_ = std::this_thread::get_id();
    bool explicitLock_ = false;                  // LOCK TABLE or FOR UPDATE in the open transaction
    std::vector<RowChange> routedChanges_;        // this session's writes run on another's connection
    std::unordered_map<std::string, std::vector<std::string>> tableColumns_;

public:
    // Filled by the update hook while a routed write runs.
    std::vector<RowChange>* capture = nullptr;

    // After-update hooks by SQLite table name, and the rows the running statement updated.
    std::unordered_map<std::string, std::vector<AfterUpdateHook>> afterUpdate;
    std::unordered_map<std::string, std::vector<AfterUpdateHook>> afterInsert;
    std::unordered_map<std::string, std::vector<BeforeInsertHook>> beforeInsert;
    std::unordered_map<std::string, std::vector<AfterWriteHook>> afterWrite;
    int hooksGeneration = 0;
    // A row the running statement updated (SQLITE_UPDATE) or inserted (SQLITE_INSERT).
    struct HookedRow {
        int operation;
        std::string table;
        sqlite3_int64 rowid;
    };
    std::vector<HookedRow>* updatedRows = nullptr;
    // Runs a write statement with the hooks of the rows it updates, all in one savepoint.
    std::int64_t RunWithHooks(Prepared& prepared, const BindSource& binds, const RowSink& sink);
    // Runs the before-insert hooks of an inserted row and writes what they set into it.
    void CompleteInserted(const HookedRow& written, RowValues& row);
    // The row of a table by its rowid, as written; and the values written into it by its rowid.
    RowValues ReadRow(const std::string& table, sqlite3_int64 rowid);
    void WriteChanged(const std::string& table, sqlite3_int64 rowid, const RowValues& changed);
    bool UpdatesHookedTable(Prepared& prepared);
};

// An SQLite name in double quotes, each double quote in it doubled.
std::string Quoted(const std::string& name);

// Turns an SQLite failure into the Oracle error the host's driver would give.
OracleError TranslateSqliteError(sqlite3* db, int rc, std::size_t position = OracleError::kNoPosition);

text::Variant ColumnValue(sqlite3_stmt* statement, int column, FieldType type);
void BindValue(sqlite3_stmt* statement, int index, const text::Variant& value);
FieldType TypeFromDeclared(const std::string& declared, int& size, int& scale);
// What text compared with a column of a table becomes (for the rewriter).
ColumnKind ColumnKindOf(sqlite3* db, const std::string& table, const std::string& column);

// Values passed between SQLite and routines.
text::Variant ArgumentValue(sqlite3_value* value);
void ResultVariant(sqlite3_context* context, const text::Variant& value);

// Makes TABLE(name(...)) of a routine that returns rows readable on the connection.
void EnsureRowsModule(sqlite3* db, Session& session, const std::string& routine);

// The longest text of a result: 4,000 bytes in SQL, 32,767 inside a PL/SQL block.
inline constexpr std::size_t kSqlTextLimit = 4000;
inline constexpr std::size_t kBlockTextLimit = 32767;
// While it lives, the expressions run take the limit of a block.
class TextLimitInBlock {
public:
    TextLimitInBlock();
    ~TextLimitInBlock();
    TextLimitInBlock(const TextLimitInBlock&) = delete;
    TextLimitInBlock& operator=(const TextLimitInBlock&) = delete;

private:
    std::size_t previous_;
};
// The error of a text past the limit in force.
OracleError TextTooLong();

// Registers the Oracle functions and the engine's own (ora_*) on a connection.
void RegisterFunctions(sqlite3* db, Session& session);

// Runs an anonymous PL/SQL block.
void RunBlock(Session::Impl& impl, const std::vector<Token>& tokens, Binds& binds);

}
