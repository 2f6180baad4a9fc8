#include "host/HostSession.h"

#include "hostdb/Login.h"

#include <dlfcn.h>
#include <sqlite3.h>

#include <stdexcept>

namespace talvo::host {

std::vector<std::pair<std::string, std::string>> SessionParameters(const SessionChoice& choice)
{
    return {{"SERVER NAME", choice.server},
            {"USER NAME", choice.user},
            {"LANGUAGE", std::to_string(choice.language)},
            {"DEFAULT COMPANY", std::to_string(choice.company)}};
}

void WriteSessionRows(platform::db::Session& session, const SessionChoice& choice)
{
    session.StartTransaction();
    try {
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

std::function<void()>& BeforeUnload()
{
    static std::function<void()> step;
    return step;
}

}

bool SetBeforeUnload(std::function<void()> step)
{
    BeforeUnload() = std::move(step);
    return true;
}

LoadedLibrary::LoadedLibrary(const std::string& file)
{
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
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
        throw std::runtime_error(std::string("the library has no ") + name + " export");
    return symbol;
}

void LoadedLibrary::DBSync(platform::db::Session& session)
{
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
    exited_ = true;
    reinterpret_cast<LibExitFunction>(Symbol("LibExit"))();
}

}
