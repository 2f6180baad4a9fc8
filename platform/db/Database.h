#pragma once

#include "platform/db/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::db {

namespace engine {
class Session;
}
class Dataset;

// A named database that queries find by name ("Data_Base", in any case). It runs on
// an adopted session handle, which it never closes, or on a connection of its own
// opened from its parameter list ("SERVER NAME", "USER NAME", "PASSWORD", ...).
class Database {
public:
    // Opens a connection from the parameter list, raising when the login is refused.
    using Connector = std::function<std::unique_ptr<engine::Session>(const StringList& params)>;

    explicit Database(const std::string& databaseName = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The database of that name, without regard to case; nullptr when none.
    static Database* Find(const std::string& databaseName);
    // Installs how databases open their own connections (the host's login).
    static void SetConnector(Connector connector);
    // Records that a handle belongs to a session other than "Default".
    static void SetHandleSession(engine::Session* handle, const std::string& sessionName);

    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& databaseName);
    std::string SessionName = "Default";
    std::string DriverName;
    bool LoginPrompt = false;
    // "name=value" lines; names compare without regard to case.
    StringList Params;

    // Adopting counts as connected but is not connecting: AfterConnect does not run.
    // nullptr lets the handle go without closing it.
    void SetHandle(engine::Session* handle);
    engine::Session* Handle() const { return handle_; }

    bool Connected() const { return handle_ != nullptr; }
    void SetConnected(bool connected) { connected ? Open() : Close(); }
    // Opens a connection of its own when there is no handle, then runs AfterConnect.
    void Open();
    // Closes the attached datasets; a connection of its own is closed, an adopted handle let go.
    void Close();
    // The session to run on; opens the database when it holds none.
    engine::Session& Session();

    // A second connection to the database of `shared`: it takes the shared one's "SERVER NAME",
    // "USER NAME" and "PASSWORD" and runs AfterConnect. It works on the shared session's writer, each
    // statement it executes committed at once as an autonomous write: the write stands whatever the
    // shared connection later commits or rolls back, and never waits on its open transaction.
    void OpenBeside(Database& shared);
    bool AutonomousWrites() const { return autonomous_; }

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // The rollback of a scope guard's destructor: it never throws, since the error that unwinds is on
    // its way to the clerk; a failure is raised instead by the database's next use.
    void RollbackFromGuard() noexcept;

    std::vector<Dataset*> DataSets() const { return datasets_; }
    void CloseDataSets();

    std::function<void(Database&)> AfterConnect;

private:
    friend class Query;
    friend class StoredProc;
    friend class Savepoint;
    void Attach(Dataset* dataset);
    void Detach(Dataset* dataset);
    [[noreturn]] void Fail(const std::string& message) const;
    // A rollback that failed in a guard's destructor is raised by the next use of the database.
    void RaiseUndoFailure();

    std::string databaseName_;
    engine::Session* handle_ = nullptr;
    std::unique_ptr<engine::Session> own_;
    bool autonomous_ = false;
    std::vector<Dataset*> datasets_;
    std::string undoFailure_;
};

// A mark in the transaction open on the database: left without Release, everything written since
// is undone, and the transaction stays open.
class Savepoint {
public:
    explicit Savepoint(Database& database);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void Release();

private:
    Database& database_;
    std::size_t mark_;
    bool done_ = false;
};

// Runs a transaction on the database for its lifetime: rolled back when left without Commit.
// A transaction already open is used and committed, or rolled back, by it. A rollback that fails
// here never leaves the destructor: the database's next use raises it.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& database_;
    bool done_ = false;
};

}
