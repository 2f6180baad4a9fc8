#include "hostdb/HostDb.h"

#include "platform/os/Settings.h"

#include <filesystem>

namespace hostdb {

namespace {

// A database link names its site's file in the deployment settings ([dblink] MASTER=path);
// a site whose file does not exist yet starts as a copy of the schema image.
void InstallDatabaseLinks(platform::db::Session& session)
{
    session.SetDatabaseLinks({[](const std::string& link) { return platform::os::Settings::Current().Find("dblink", link); },
                              [](platform::db::Session& site) { site.LoadImage(SchemaImage()); },
                              [] { return platform::os::Settings::Current().Keys("dblink"); }});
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
        session->LoadImage(SchemaImage());
    return session;
}

}
