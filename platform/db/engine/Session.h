#pragma once

// The host database stand-in: an SQLite database with the Oracle layer.
// Classes live in platform::db::engine; Session, Result, Bind and OracleError
// are also reachable as platform::db::<name>.

#include "platform/db/engine/BindName.h"
#include "platform/db/engine/Error.h"
#include "platform/db/engine/Routines.h"
#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace platform::db::engine {

struct Prepared;

// A value for a parameter of a statement: by name (":EMPRESA" is "EMPRESA",
// ":1" is "1", any case) or, with an empty name, by position among the distinct
// parameters of the text. A PL/SQL block writes its OUT values back into it.
struct Bind {
    BindName name;
    text::Variant value;
};
using Binds = std::vector<Bind>;
// The binds of one run, however the caller holds them.
using BindList = std::span<const Bind>;

// The type of a result column: from its declared type when it is a table
// column ("NUMBER(10,2)", "VARCHAR2(40)", "DATE"), else from its first value.
enum class FieldType { Unknown, Integer, Float, Text, Date, Blob };

struct Column {
    std::string name;          // as the statement names it (alias or column)
    std::string declaredType;  // empty for expressions
    FieldType type = FieldType::Unknown;
    int size = 0;              // VARCHAR2(n) / CHAR(n) / NUMBER(p,..) precision
    int scale = 0;             // NUMBER(p,s)
};

// The columns of a result, never changed once made: the results of one statement share them.
class Columns {
public:
    Columns() = default;
    Columns(std::vector<Column> columns) : list_(std::make_shared<const std::vector<Column>>(std::move(columns))) {}

    const std::vector<Column>& List() const { return list_ ? *list_ : None(); }
    operator const std::vector<Column>&() const { return List(); }
    std::size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return !list_ || list_->empty(); }
    const Column& operator[](std::size_t i) const { return List()[i]; }
    const Column& at(std::size_t i) const { return List().at(i); }
    std::vector<Column>::const_iterator begin() const { return List().begin(); }
    std::vector<Column>::const_iterator end() const { return List().end(); }

private:
    static const std::vector<Column>& None();
    std::shared_ptr<const std::vector<Column>> list_;
};

// The rows of a query, read whole. Values: Null, Int64, Double, String
// (BLOBs as bytes) and DateTime for DATE columns.
struct Result {
    Columns columns;
    std::vector<std::vector<text::Variant>> rows;
    std::int64_t rowsAffected = 0;

    // Index of a column by name without regard to case, or -1.
    int ColumnIndex(std::string_view name) const;
    const text::Variant& Value(std::size_t row, std::string_view column) const;
};

// Database links (name@LINK): each link is another database file of the same schema,
// attached to the session on first use.
struct DatabaseLinks {
    // The file of a link; nullopt when the deployment names none (ORA-02019).
    std::function<std::optional<std::string>(const std::string& link)> file;
    // Makes a file that does not exist yet a database of the host's schema.
    std::function<void(Session& site)> create;
    // The links the deployment names: attached before a transaction starts, since SQLite
    // attaches outside transactions only.
    std::function<std::vector<std::string>()> names;
};

class Session {
public:
    // Opens a database file (created when missing) or ":memory:". The user is
    // what USER answers; the user id what UID answers.
    explicit Session(const std::string& file, const std::string& user = "TALVO", int userId = 1);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one Oracle SQL statement, DDL or anonymous PL/SQL block.
    Result Execute(std::string_view sql, const Binds& binds = {}) { return Execute(sql, BindList(binds)); }
    // The binds written at the call ({{"ID", 7}}) are read where they stand, not copied into a list.
    Result Execute(std::string_view sql, std::initializer_list<Bind> binds) { return Execute(sql, BindList(binds)); }
    Result Execute(std::string_view sql, BindList binds);
    // The same; a block writes OUT and IN OUT values into the binds.
    Result ExecuteInOut(std::string_view sql, Binds& binds);
    // Runs a script: statements separated by ';' and blocks ended by a line '/'.
    void ExecuteScript(std::string_view script);

    // Runs a statement as Execute does and hands its rows over one at a time as they are read, for a
    // caller that reads them once: the reader may move the values away. A query without rows calls it
    // once with its columns and no values. Returns the rows affected.
    using RowReader = std::function<void(const std::vector<Column>&, std::vector<text::Variant>&)>;
    std::int64_t ForEachRow(std::string_view sql, const Binds& binds, const RowReader& reader);

    // Rows written by the last INSERT, UPDATE or DELETE (or by a block's last DML).
    std::int64_t RowsAffected() const { return rowsAffected_; }

    // Outside an explicit transaction each statement commits by itself.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return explicitTransaction_; }
    // A mark inside the open transaction: rolling back to it undoes only what was written since.
    std::size_t Savepoint();
    void ReleaseSavepoint(std::size_t mark);
    void RollbackToSavepoint(std::size_t mark);
    // Attaches the database links a statement names. SQLite attaches outside transactions only:
    // a caller that starts its transaction with a change calls this just before.
    void AttachLinksOf(std::string_view sql);

    // Writes that survive the caller's transaction: they run at once on the one
    // writer and, when the open transaction is rolled back, are written again.
    Result ExecuteAutonomous(std::string_view sql, const Binds& binds = {});

    const std::string& User() const { return user_; }
    int UserId() const { return userId_; }

    // The server's clock (SYSDATE); the system clock unless one is installed. Within a statement
    // it is one instant, read when the statement first asks, as Oracle reads SYSDATE once per statement.
    void SetServerClock(const text::Clock* clock) { serverClock_ = clock; }
    text::DateTime ServerNow() const;

    // SESSIONTIMEZONE: "+HH:MM" or "-HH:MM"; the machine's offset now unless one is set.
    void SetTimeZone(std::string zone) { timeZone_ = std::move(zone); }
    std::string TimeZone() const;

    // Package variables by qualified name ("TALVO.PKG_TALVO.EMPRESA"); Null when unset.
    text::Variant PackageValue(const std::string& name) const;
    void SetPackageValue(const std::string& name, const text::Variant& value);

    // The session's current company (the package state TALVO.PKG_TALVO.SET_EMPRESA sets); Null when unset.
    text::Variant Company() const { return PackageValue(kCompanyState); }
    void SetCompany(const text::Variant& company) { SetPackageValue(kCompanyState, company); }
    static constexpr const char* kCompanyState = "TALVO.PKG_TALVO.EMPRESA";

    RoutineRegistry& Routines() { return routines_; }
    const RoutineRegistry& Routines() const { return routines_; }
    // Calls a registered routine by its qualified name.
    text::Variant Call(const std::string& name, std::vector<text::Variant>& args);

    // The next value of a sequence by qualified name; CURRVAL of this session.
    std::int64_t NextValue(const std::string& sequence);
    std::int64_t CurrentValue(const std::string& sequence) const;

    void SetDatabaseLinks(DatabaseLinks links);

    // Replaces the database by a copy of an image (the bytes of a database file the engine
    // wrote) and reads it as opening that file does: its temporary tables are installed anew.
    // What the session itself holds (user, package values, routines, hooks) stays. Refused
    // inside an open transaction.
    void LoadImage(std::string_view image);

    // The values of one row by column name in capitals.
    using RowValues = std::map<std::string, text::Variant>;
    // A rule of the host's database written in C++ (the engine refuses SQL triggers): after each
    // UPDATE of the table ("TALVO_VEN.ITEM_PEDIDO") it runs once per changed row with the row as
    // written, within the statement; a failure undoes the statement and what the hooks wrote.
    using AfterUpdateHook = std::function<void(Session& session, const RowValues& row)>;
    void RegisterAfterUpdate(const std::string& table, AfterUpdateHook hook);
    // The same after each INSERT, once per inserted row with the row as written.
    void RegisterAfterInsert(const std::string& table, AfterUpdateHook hook);
    // A before-insert row rule: once per inserted row, ahead of the after-insert hooks, with the row
    // as the statement gave it; the values it sets (a key from its sequence) are written into the row
    // within the statement, so no reader and no after-insert hook sees the row without them.
    using BeforeInsertHook = std::function<void(Session& session, RowValues& row)>;
    void RegisterBeforeInsert(const std::string& table, BeforeInsertHook hook);
    // A statement rule of the same kind: after each INSERT, UPDATE or DELETE statement on the table
    // it runs once, within the statement, whatever rows the statement touched (none handed over).
    using AfterWriteHook = std::function<void(Session& session)>;
    void RegisterAfterWrite(const std::string& table, AfterWriteHook hook);

    // The milliseconds a statement waits for another session's lock.
    void SetBusyTimeout(int milliseconds);

    sqlite3* Handle() const { return db_; }

    class Impl;

private:
    friend class Impl;
    Result RunPrepared(Prepared& prepared, BindList binds);
    template <typename Reader>
    std::int64_t RunRows(Prepared& prepared, BindList binds, Reader&& reader);
    Result ExecuteGuarded(std::string_view sql, Binds& binds);
    // The statement ready to run; nullptr when preparing it ran it (a block, COMMIT, DDL), with its result in done.
    Prepared* PrepareGuarded(std::string_view sql, Binds& binds, Result& done);

    sqlite3* db_ = nullptr;
    std::string user_;
    int userId_;
    bool explicitTransaction_ = false;
    std::int64_t rowsAffected_ = 0;
    const text::Clock* serverClock_ = nullptr;
    // The statements under way (a routine's statements inside another's count) and their instant.
    int statementsRunning_ = 0;
    mutable std::optional<text::DateTime> statementNow_;
    std::string timeZone_;
    std::map<std::string, text::Variant> packageState_;
    RoutineRegistry routines_;
    std::unique_ptr<Impl> impl_;
};

}

namespace platform::db {
using engine::Bind;
using engine::BindList;
using engine::BindName;
using engine::Binds;
using engine::Column;
using engine::FieldType;
using engine::OracleError;
using engine::Result;
using engine::Session;
}
