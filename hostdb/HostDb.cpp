#include "hostdb/HostDb.h"

#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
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

// What the database has been through since its connection opened: the rows written and
// the schema's version (DDL changes it without writing rows).
std::string History(platform::db::Session& session)
{
    sqlite3_stmt* statement = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(session.Handle(), "PRAGMA schema_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return std::to_string(sqlite3_total_changes64(session.Handle())) + "/" + std::to_string(version);
}

// Kept in the session when it starts as a copy of the schema image: its history then.
constexpr const char* kFromSchemaImage = "HOSTDB.IMAGEM.HISTORICO";

bool UntouchedSchemaImage(platform::db::Session& session)
{
    const platform::text::Variant then = session.PackageValue(kFromSchemaImage);
    return !then.IsNull() && !session.InTransaction() && sqlite3_get_autocommit(session.Handle()) != 0 &&
           then.AsString() == History(session);
}

// SYSDATE is the machine's clock, not one a test installed.
bool OnSystemClock(const platform::db::Session& session)
{
    return std::fabs(session.ServerNow() - platform::text::Now()) < 1.0 / platform::text::kSecondsPerDay;
}

}

void LoadDemo(platform::db::Session& session)
{
    const std::string stamp = DemoStamp(session);
    const std::vector<DemoImage> images = BuiltDemoImages();
    const auto image = std::find_if(images.begin(), images.end(), [&](const DemoImage& i) { return i.stamp == stamp; });
    if (image != images.end() && UntouchedSchemaImage(session) && OnSystemClock(session))
        session.LoadImage(image->bytes);
    else
        RunDemoScripts(session);
    session.SetPackageValue(kFromSchemaImage, platform::text::Variant::Null());
}

std::unique_ptr<platform::db::Session> OpenDatabase(const std::string& file, const std::string& user)
{
    const bool create = file == ":memory:" || !std::filesystem::exists(file);
    auto session = std::make_unique<platform::db::Session>(file, user);
    RegisterPackages(*session);
    InstallDatabaseLinks(*session);
    session->SetTimeZone(platform::os::Settings::Current().Get("db", "time_zone", ""));
    if (create) {
        session->LoadImage(SchemaImage());
        session->SetPackageValue(kFromSchemaImage, platform::text::Variant(History(*session)));
    }
    return session;
}

}
