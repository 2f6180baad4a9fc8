// Sessions of one process on the same database file. SQLite has one writer per
// file: while a session holds it in an open transaction, another session of the
// process would wait on it. Its writes run instead on the writer's connection as
// autonomous writes, their rows captured: the writer's rollback writes them again,
// and the second session's own rollback undoes them.

#include "platform/db/engine/SessionImpl.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace platform::db::engine {

using text::Variant;

namespace {

std::mutex registryMutex;

std::vector<Session::Impl*>& Registry()
{
    static std::vector<Session::Impl*> sessions;
    return sessions;
}

Variant Value(sqlite3_value* value)
{
    return value ? ArgumentValue(value) : Variant::Null();
}

void Capture(void* context, sqlite3* db, int operation, const char* database, const char* table,
             sqlite3_int64 oldRowid, sqlite3_int64 newRowid)
{
    auto* impl = static_cast<Session::Impl*>(context);
    const std::string name = table;
    // The engine's own tables (sequences, locks) keep their rules; temporary tables are the connection's.
    if (!impl->capture || std::string_view(database) != "main" || name.rfind("ENGINE$", 0) == 0)
        return;
    RowChange change;
    change.table = name;
    change.operation = operation;
    change.oldRowid = oldRowid;
    change.newRowid = newRowid;
    const int count = sqlite3_preupdate_count(db);
    for (int c = 0; c < count; ++c) {
        sqlite3_value* value = nullptr;
        if (operation != SQLITE_INSERT && sqlite3_preupdate_old(db, c, &value) == SQLITE_OK)
            change.before.push_back(Value(value));
        if (operation != SQLITE_DELETE && sqlite3_preupdate_new(db, c, &value) == SQLITE_OK)
            change.after.push_back(Value(value));
    }
    impl->capture->push_back(std::move(change));
}

}

void Session::Impl::Register(const std::string& file)
{
    if (file.empty() || file == ":memory:")
        return;
    std::error_code error;
    const auto path = std::filesystem::weakly_canonical(file, error);
    file_ = error ? file : path.string();
    const std::lock_guard<std::mutex> lock(registryMutex);
    Registry().push_back(this);
}

void Session::Impl::Unregister()
{
    const std::lock_guard<std::mutex> lock(registryMutex);
    auto& sessions = Registry();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

Session::Impl* Session::Impl::FileWriter() const
{
    // Only sessions of the calling thread share their connection: no other thread is inside them.
    if (thread_ != std::this_thread::get_id() ||
        sqlite3_txn_state(session.db_, "main") == SQLITE_TXN_WRITE)
        return nullptr;
    const std::lock_guard<std::mutex> lock(registryMutex);
    for (Impl* other : Registry())
        if (other != this && other->file_ == file_ && other->thread_ == thread_ && !other->explicitLock_ &&
            sqlite3_txn_state(other->session.db_, "main") == SQLITE_TXN_WRITE)
            return other;
    return nullptr;
}

// Captures the rows that a connection writes while it lives.
class Session::Impl::RowCapture {
public:
    explicit RowCapture(Impl& writer) : writer_(writer)
    {
        writer_.capture = &rows;
        sqlite3_preupdate_hook(writer_.session.Handle(), Capture, &writer_);
    }
    ~RowCapture()
    {
        sqlite3_preupdate_hook(writer_.session.Handle(), nullptr, nullptr);
        writer_.capture = nullptr;
    }
    RowCapture(const RowCapture&) = delete;
    RowCapture& operator=(const RowCapture&) = delete;

    std::vector<RowChange> rows;

private:
    Impl& writer_;
};

Result Session::Impl::RunShared(Impl& writer, std::string_view sql, Binds& binds)
{
    // Reads and writes of this session's temporary tables need no writer: they run here.
    sqlite3_busy_timeout(session.db_, 0);
    try {
        Result result = session.ExecuteGuarded(sql, binds);
        sqlite3_busy_timeout(session.db_, busyTimeout);
        return result;
    } catch (const OracleError& e) {
        sqlite3_busy_timeout(session.db_, busyTimeout);
        if (e.Number() != ora::kResourceBusy)
            throw;
    }
    return RunOnWriter(writer, sql, binds);
}

Result Session::Impl::RunOnWriter(Impl& writer, std::string_view sql, Binds& binds)
{
    std::vector<RowChange> rows;
    Result result;
    {
        RowCapture capture(writer);
        result = writer.session.ExecuteInOut(sql, binds);
        rows = std::move(capture.rows);
    }
    SetRowsAffected(result.rowsAffected);
    if (session.explicitTransaction_)
        routedChanges_.insert(routedChanges_.end(), rows.begin(), rows.end());
    writer.RecordAutonomousRows(std::move(rows));
    return result;
}

void Session::Impl::RecordAutonomousRows(std::vector<RowChange> rows)
{
    if (!rows.empty() && !replaying_ && SqliteInTransaction())
        autonomous_.push_back(AutonomousWrite{{}, {}, std::move(rows)});
}

std::vector<std::string> Session::Impl::TableColumns(const std::string& table)
{
    auto found = tableColumns_.find(table);
    if (found != tableColumns_.end())
        return found->second;
    std::vector<std::string> names;
    Prepared& info = Prepare("SELECT NAME FROM pragma_table_info(:1)");
    Run(info, Positionally({Variant(table)}),
        [&](const std::vector<Column>&, const std::vector<Variant>& row) {
            if (!row.empty())
                names.push_back(row[0].AsString());
        });
    return tableColumns_[table] = names;
}

void Session::Impl::ApplyRows(const std::vector<RowChange>& rows, bool undo)
{
    auto apply = [&](const RowChange& row) {
        const std::vector<std::string> columns = TableColumns(row.table);
        // undoing an insert deletes, undoing a delete inserts, undoing an update writes the old values
        int operation = row.operation;
        if (undo && operation != SQLITE_UPDATE)
            operation = operation == SQLITE_INSERT ? SQLITE_DELETE : SQLITE_INSERT;
        const auto from = static_cast<std::int64_t>(undo ? row.newRowid : row.oldRowid);
        const auto to = static_cast<std::int64_t>(undo ? row.oldRowid : row.newRowid);
        const std::vector<Variant>& values = undo ? row.before : row.after;
        const std::string table = Quoted(row.table);
        Binds binds;
        std::string sql;
        if (operation == SQLITE_DELETE) {
            sql = "DELETE FROM " + table + " WHERE rowid = :1";
            binds.push_back({"", Variant(from)});
        } else {
            std::string names = "rowid";
            std::string marks = ":1";
            std::string set = "rowid = :1";
            binds.push_back({"", Variant(to)});
            for (std::size_t c = 0; c < columns.size() && c < values.size(); ++c) {
                const std::string mark = ":" + std::to_string(c + 2);
                names += ", " + Quoted(columns[c]);
                marks += ", " + mark;
                set += ", " + Quoted(columns[c]) + " = " + mark;
                binds.push_back({"", values[c]});
            }
            if (operation == SQLITE_INSERT) {
                sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
            } else {
                sql = "UPDATE " + table + " SET " + set + " WHERE rowid = :" + std::to_string(binds.size() + 1);
                binds.push_back({"", Variant(from)});
            }
        }
        Prepared& statement = Prepare(sql);
        Run(statement, [&](const std::string&, std::size_t i) -> const Variant& { return binds.at(i).value; }, nullptr);
    };
    if (undo)
        std::for_each(rows.rbegin(), rows.rend(), apply);
    else
        std::for_each(rows.begin(), rows.end(), apply);
}

// After this session's rollback: its writes that ran on another session's connection
// are undone there (while that one still holds the writer) or here.
void Session::Impl::UndoRoutedWrites()
{
    if (routedChanges_.empty())
        return;
    const std::vector<RowChange> rows = std::move(routedChanges_);
    routedChanges_.clear();
    Impl* writer = ProcessWriter();
    if (!writer) {
        ApplyRows(rows, true);
        return;
    }
    std::vector<RowChange> undone;
    {
        RowCapture capture(*writer);
        writer->ApplyRows(rows, true);
        undone = std::move(capture.rows);
    }
    writer->RecordAutonomousRows(std::move(undone));
}

}
