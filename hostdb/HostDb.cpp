#include "hostdb/HostDb.h"

#include <filesystem>

namespace hostdb {

void CreateSchema(platform::db::Session& session)
{
    session.StartTransaction();
    try {
        for (const SchemaFile& file : SchemaFiles())
            session.ExecuteScript(file.text);
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

void LoadDemo(platform::db::Session& session)
{
    session.StartTransaction();
    try {
        session.ExecuteScript(DemoData());
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

std::unique_ptr<platform::db::Session> OpenDatabase(const std::string& file, const std::string& user)
{
    const bool create = file == ":memory:" || !std::filesystem::exists(file);
    auto session = std::make_unique<platform::db::Session>(file, user);
    RegisterPackages(*session);
    if (create)
        CreateSchema(*session);
    return session;
}

}
