#include "hostdb/HostDb.h"

#include "platform/db/engine/Script.h"
#include "platform/os/Settings.h"

#include <filesystem>

namespace hostdb {

namespace {

// A database link names its site's file in the deployment settings ([dblink] MASTER=path);
// a site whose file does not exist yet is created with the host's schema.
void InstallDatabaseLinks(platform::db::Session& session)
{
    session.SetDatabaseLinks({[](const std::string& link) { return platform::os::Settings::Current().Find("dblink", link); },
                              [](platform::db::Session& site) {
                                  RegisterPackages(site);
                                  CreateSchema(site);
                              },
                              [] { return platform::os::Settings::Current().Keys("dblink"); }});
}

}

void CreateSchema(platform::db::Session& session)
{
    session.StartTransaction();
    try {
        std::vector<std::string> statements;
        for (const SchemaFile& file : SchemaFiles())
            for (std::string& statement : platform::db::engine::SplitScript(file.text))
                statements.push_back(std::move(statement));
        for (const std::string& statement : platform::db::engine::FoldAddedColumns(std::move(statements)))
            session.Execute(statement);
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
    InstallDatabaseLinks(*session);
    session->SetTimeZone(platform::os::Settings::Current().Get("db", "time_zone", ""));
    if (create)
        CreateSchema(*session);
    return session;
}

}
