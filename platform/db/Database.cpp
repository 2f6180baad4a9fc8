/*
 * Keeps a registry of databases to be found by name and gives each a session to run on: an adopted
 * handle, one opened through the installed connector and owned here, or another database's session
 * shared for autonomous writes. Session() opens on demand, whereas StartTransaction, Commit and
 * Rollback raise when not connected. The guards Transaction and Savepoint undo in their
 * destructors, where a failure cannot be thrown; it is stored in undoFailure_ and raised by the
 * next Session(), StartTransaction or Commit.
 */
#include "platform/db/Database.h"

#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/SameText.h"
#include "platform/db/engine/Session.h"

#include <algorithm>
#include <map>

namespace platform::db {

namespace {

// The registries outlive every static owner of a database (the application frees its
// components at exit, after statics made later are gone), so they are never destroyed.
std::vector<Database*>& Registry()
{
    static auto& databases = *new std::vector<Database*>;
    return databases;
}

Database::Connector& CurrentConnector()
{
    static Database::Connector connector;
    return connector;
}

std::map<engine::Session*, std::string>& HandleSessions()
{
    static auto& sessions = *new std::map<engine::Session*, std::string>;
    return sessions;
}

// A handle without an entry belongs to "Default", which is why SetHandleSession erases instead of
// storing that name.
std::string SessionOf(engine::Session* handle)
{
    auto found = HandleSessions().find(handle);
    return found == HandleSessions().end() ? "Default" : found->second;
}

}

Database::Database(const std::string& databaseName) : databaseName_(databaseName)
{
    Registry().push_back(this);
}

Database::~Database()
{
    CloseDataSets();
    // The entry goes while the session still exists; a later session at the same address would
    // otherwise inherit its name.
    if (own_) HandleSessions().erase(own_.get());
    Registry().erase(std::remove(Registry().begin(), Registry().end(), this), Registry().end());
}

Database* Database::Find(const std::string& databaseName)
{
    for (Database* database : Registry())
        if (SameText(database->databaseName_, databaseName)) return database;
    return nullptr;
}

void Database::SetConnector(Connector connector)
{
    CurrentConnector() = std::move(connector);
}

void Database::SetHandleSession(engine::Session* handle, const std::string& sessionName)
{
    if (SameText(sessionName, "Default"))
        HandleSessions().erase(handle);
    else
        HandleSessions()[handle] = sessionName;
}

void Database::Fail(const std::string& message) const
{
    throw DatabaseError(message);
}

void Database::SetDatabaseName(const std::string& databaseName)
{
    if (Connected()) Fail("Operação não permitida com o banco de dados conectado");
    databaseName_ = databaseName;
}

// A database with a connection of its own must be closed before it adopts a handle, and the handle
// must be recorded under this SessionName. Replacing one adopted handle by another leaves the
// datasets open; nullptr closes them while the old handle is still set.
void Database::SetHandle(engine::Session* handle)
{
    if (handle == handle_) return;
    if (own_) Fail("Operação não permitida com o banco de dados conectado");
    if (handle && !SameText(SessionOf(handle), SessionName)) Fail("A conexão pertence a outra sessão");
    if (!handle) CloseDataSets();
    handle_ = handle;
}

void Database::Open()
{
    if (Connected()) return;
    if (!CurrentConnector()) Fail("Nenhuma conexão pode ser aberta para o banco de dados '" + databaseName_ + "'");
    std::unique_ptr<engine::Session> session = CurrentConnector()(Params);
    if (!session) Fail("Nenhuma conexão pode ser aberta para o banco de dados '" + databaseName_ + "'");
    if (!SameText(SessionName, "Default")) SetHandleSession(session.get(), SessionName);
    own_ = std::move(session);
    handle_ = own_.get();
    // handle_ is already set, so AfterConnect can use Session() without opening again; if it
    // raises, the database ends closed.
    try {
        if (AfterConnect) AfterConnect(*this);
    } catch (...) {
        Close();
        throw;
    }
}

void Database::Close()
{
    CloseDataSets();
    if (own_) HandleSessions().erase(own_.get());
    own_.reset();
    handle_ = nullptr;
    autonomous_ = false;
}

// own_ stays empty, so closing this database only lets the shared handle go. handle_ is a bare
// pointer: the shared session must stay alive while this database uses it.
void Database::OpenBeside(Database& shared)
{
    Close();
    for (const char* name : {"SERVER NAME", "USER NAME", "PASSWORD"}) Params.SetValue(name, shared.Params.Value(name));
    handle_ = &shared.Session();
    autonomous_ = true;
    try {
        if (AfterConnect) AfterConnect(*this);
    } catch (...) {
        Close();
        throw;
    }
}

engine::Session& Database::Session()
{
    Open();
    RaiseUndoFailure();
    return *handle_;
}

void Database::StartTransaction()
{
    if (!Connected()) Fail("Operação não permitida com o banco de dados desconectado");
    RaiseUndoFailure();
    handle_->StartTransaction();
}

void Database::Commit()
{
    if (!Connected()) Fail("Operação não permitida com o banco de dados desconectado");
    RaiseUndoFailure();
    handle_->Commit();
}

void Database::Rollback()
{
    if (!Connected()) Fail("Operação não permitida com o banco de dados desconectado");
    handle_->Rollback();
}

bool Database::InTransaction() const
{
    return Connected() && handle_->InTransaction();
}

void Database::CloseDataSets()
{
    // Works on a copy, because a dataset may detach itself from the list as it closes.
    std::vector<Dataset*> datasets = datasets_;
    for (Dataset* dataset : datasets) dataset->Close();
}

void Database::Attach(Dataset* dataset)
{
    if (std::find(datasets_.begin(), datasets_.end(), dataset) == datasets_.end()) datasets_.push_back(dataset);
}

void Database::Detach(Dataset* dataset)
{
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), dataset), datasets_.end());
}

Transaction::Transaction(Database& database) : database_(database)
{
    if (!database_.InTransaction()) database_.StartTransaction();
}

void Database::RaiseUndoFailure()
{
    if (undoFailure_.empty()) return;
    // Emptied before raising, so that a failure is reported once and the database can be used
    // again.
    const std::string failure = std::move(undoFailure_);
    undoFailure_.clear();
    Fail(failure);
}

void Database::RollbackFromGuard() noexcept
{
    if (!InTransaction()) return;
    try {
        handle_->Rollback();
    } catch (const std::exception& error) {
        undoFailure_ =
            std::string("Falha ao desfazer a transação anterior; o que ela devia deixar gravado pode não ter ficado salvo: ") +
            error.what();
    }
}

Savepoint::Savepoint(Database& database) : database_(database)
{
    if (!database_.InTransaction()) database_.Fail("Ponto de retorno pedido fora de uma transação");
    mark_ = database_.Session().Savepoint();
}

Savepoint::~Savepoint()
{
    if (done_ || !database_.InTransaction()) return;
    try {
        database_.Session().RollbackToSavepoint(mark_);
    } catch (const std::exception& error) {
        database_.undoFailure_ = std::string("Falha ao desfazer as gravações desde o ponto de retorno: ") + error.what();
    }
}

void Savepoint::Release()
{
    if (database_.InTransaction()) database_.Session().ReleaseSavepoint(mark_);
    done_ = true;
}

Transaction::~Transaction()
{
    if (!done_) database_.RollbackFromGuard();
}

void Transaction::Commit()
{
    // If the transaction was already ended elsewhere there is nothing to commit, and done_ still
    // keeps the destructor from rolling back a later one.
    if (database_.InTransaction()) database_.Commit();
    done_ = true;
}

}
