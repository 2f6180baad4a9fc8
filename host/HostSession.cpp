/*
 * Opens and checks the host database, writes the login's session rows into it, and drives a
 * library loaded with dlopen. OpenSessionDatabase runs the file checks, fills a database without
 * companies with demo data and hands back a session whose user, company and language were
 * accepted. WriteSessionRows then stores those choices in one transaction. LoadedLibrary looks up
 * each export by name and calls it through a cast pointer, and its destructor runs LibExit if
 * needed, then the step kept by SetBeforeUnload, then dlclose.
 */
#include "host/HostSession.h"

#include "hostdb/HostDb.h"
#include "hostdb/Login.h"
#include "platform/db/engine/Error.h"
#include "platform/text/Variant.h"

#include <dlfcn.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace talvo::host {

namespace {

// Read through the database library itself: a descriptor of our own on a file that a session of
// this process holds would drop that session's locks when closed, and another process could then
// take the file's log away from under it. An empty file is no database either.
bool IsDatabaseFile(const std::string& file)
{
    if (std::filesystem::file_size(file) == 0)
        return false;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new database. Opening does not
    // yet read the content, so the query below is what makes SQLite examine the header.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // Message and extended code belong to the connection, so both are copied before it is closed.
    // The handle is null when SQLite could not allocate it, and then only rc can tell the cause.
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db && rc != SQLITE_OK ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    // Only this result means "not a database"; other failures, such as a locked or unreadable
    // file, throw, so that they are not reported as a wrong file type.
    if (rc == SQLITE_NOTADB)
        return false;
    if (auto storage = platform::db::engine::StorageError(code, file))
        throw *storage;
    if (rc != SQLITE_OK)
        throw std::runtime_error("Não foi possível ler o arquivo de banco de dados " + file + ": " + message);
    return true;
}

// The schema owner and every user the host's tables of rights, companies and passwords name.
bool KnownUser(platform::db::Session& session, const std::string& user)
{
    // The literal row makes TALVO known even when the three tables are empty. UNION drops
    // duplicates, so the count is 0 or 1, and the comparison is case-sensitive: "talvo" does not
    // match.
    return session
               .Execute("SELECT COUNT(*) FROM (SELECT 'TALVO' USERNAME FROM DUAL"
                        " UNION SELECT USERNAME FROM TALVO.USUARIO_DIREITO"
                        " UNION SELECT USERNAME FROM TALVO.USUARIO_EMPRESA"
                        " UNION SELECT USERNAME FROM TALVO.USUARIO_SENHA) WHERE USERNAME = :1",
                        {{"", user}})
               .rows[0][0]
               .AsInt64() > 0;
}

}

namespace {

// A missing file passes as long as its folder exists, since opening creates it; ":memory:" skips
// every check.
void CheckDatabaseFile(const std::string& file)
{
    namespace fs = std::filesystem;
    if (file != ":memory:") {
        const fs::path path(file);
        // A bare name such as "host.db" has no parent path, so the current folder is tested
        // instead.
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        if (!fs::exists(path) && !fs::is_directory(folder))
            throw std::runtime_error("A pasta " + folder.string() + " do arquivo de banco de dados " + file +
                                     " não existe");
        if (fs::exists(path) && !fs::is_regular_file(path))
            throw std::runtime_error(file + " não é um arquivo");
        if (fs::exists(path) && !IsDatabaseFile(file))
            throw std::runtime_error(file + " não é um arquivo de banco de dados");
    }
}

void CheckLanguage(const SessionChoice& choice)
{
    if (choice.language < 1 || choice.language > 3)
        throw std::runtime_error("O idioma " + std::to_string(choice.language) +
                                 " está fora de 1..3 (1 português, 2 espanhol, 3 inglês)");
}

}

std::unique_ptr<platform::db::Session> OpenHostDatabase(const std::string& file, const std::string& user)
{
    CheckDatabaseFile(file);
    return hostdb::OpenDatabase(file, user);
}

SessionDatabase OpenSessionDatabase(const std::string& file, const SessionChoice& choice)
{
    namespace fs = std::filesystem;
    CheckLanguage(choice);
    CheckDatabaseFile(file);
    // A new file is made beside its place and moved there once the choice is accepted.
    const bool made = file != ":memory:" && !fs::exists(file);
    const std::string draft = made ? file + ".new" : file;
    // Declared before the session, so on an exception the session closes first and the draft is
    // deleted after. Once the draft has been renamed, the removal finds nothing and does no harm.
    const struct Discard {
        std::string path;
        ~Discard()
        {
            if (!path.empty()) fs::remove(path);
        }
    } discard{made ? draft : std::string()};
    // A draft left by an interrupted run would otherwise be opened as an existing database.
    if (made) fs::remove(draft);
    auto session = hostdb::OpenDatabase(draft, choice.user);
    if (session->Execute("SELECT COUNT(*) FROM TALVO_FIS.EMPRESA").rows[0][0].AsInt64() == 0)
        hostdb::LoadDemo(*session);
    std::string company = CheckSessionChoice(*session, choice);
    if (made) {
        // The connection is closed before the rename and opened again under the final name,
        // because InstallLoginConnector later asks SQLite for the session's file name.
        session.reset();
        fs::rename(draft, file);
        session = hostdb::OpenDatabase(file, choice.user);
    }
    return {std::move(session), std::move(company)};
}

std::vector<std::pair<std::string, std::string>> SessionParameters(const SessionChoice& choice)
{
    return {{"SERVER NAME", choice.server},
            {"USER NAME", choice.user},
            {"LANGUAGE", std::to_string(choice.language)},
            {"DEFAULT COMPANY", std::to_string(choice.company)}};
}

std::string CheckSessionChoice(platform::db::Session& session, const SessionChoice& choice)
{
    CheckLanguage(choice);
    if (!KnownUser(session, choice.user))
        throw std::runtime_error("O banco de dados não conhece o usuário " + choice.user);
    const auto company = session.Execute("SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1",
                                         {{"", choice.company}});
    if (company.rows.empty())
        throw std::runtime_error("A empresa " + std::to_string(choice.company) + " não existe no banco de dados");
    return platform::text::VarToStr(company.rows[0][0]);
}

void WriteSessionRows(platform::db::Session& session, const SessionChoice& choice)
{
    session.StartTransaction();
    try {
        // Numbering starts at 1: "*BDE*SERVER NAME" gets 1 and "*BDE*DEFAULT COMPANY" gets 4, so
        // reordering SessionParameters changes N_VALUE.
        int order = 0;
        for (const auto& [name, value] : SessionParameters(choice))
            session.Execute("INSERT INTO TALVO.TALVO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)",
                            {{"", "*BDE*" + name}, {"", value}, {"", ++order}});
        session.Execute("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
        session.Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;",
                        {{"empresa", static_cast<double>(choice.company)}});
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

namespace {

// A static inside the function is built on first use, so an initializer in another source file can
// install the step before main, whatever the initialization order.
std::function<void()>& BeforeUnload()
{
    static std::function<void()> step;
    return step;
}

}

// There is one step for the process: a later call replaces the earlier one.
bool SetBeforeUnload(std::function<void()> step)
{
    BeforeUnload() = std::move(step);
    return true;
}

LoadedLibrary::LoadedLibrary(const std::string& file)
{
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded later.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("Não foi possível carregar a biblioteca: ") + dlerror());
}

LoadedLibrary::~LoadedLibrary()
{
    // The library is told to tear down before it is unloaded, also after a failure.
    if (!exited_)
        LibExit();
    if (BeforeUnload())
        BeforeUnload()();
    dlclose(handle_);
}

void* LoadedLibrary::Symbol(const char* name) const
{
    void* symbol = dlsym(handle_, name);
    if (!symbol)
        throw std::runtime_error(std::string("A biblioteca não tem a exportação ") + name);
    return symbol;
}

void LoadedLibrary::DBSync(platform::db::Session& session)
{
    // Installed first, so that a login made during DBSync already finds the connector.
    InstallLoginConnector(session);
    using DBSyncFunction = void (*)(void*, void*, void*);
    reinterpret_cast<DBSyncFunction>(Symbol("DBSync"))(nullptr, &session, nullptr);
}

void LoadedLibrary::InstallLoginConnector(platform::db::Session& session)
{
    // An in-memory database has no second connection: the library's logins are then refused.
    const char* file = sqlite3_db_filename(session.Handle(), "main");
    if (!file || !*file)
        return;
    // The host exports its database layer (host-exports.list), so the library's databases are this copy's.
    platform::db::Database::SetConnector(hostdb::LoginConnector(file));
}

void LoadedLibrary::executa_faturamento(bool Modal)
{
    using ExecutaFaturamentoFunction = void (*)(void*, int);
    reinterpret_cast<ExecutaFaturamentoFunction>(Symbol("executa_faturamento"))(nullptr, Modal ? 1 : 0);
}

void LoadedLibrary::LibExit()
{
    using LibExitFunction = void (*)();
    // Set before the call, so that if LibExit throws, the destructor does not run it a second
    // time.
    exited_ = true;
    reinterpret_cast<LibExitFunction>(Symbol("LibExit"))();
}

}
