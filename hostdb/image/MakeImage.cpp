// Writes the host database built from the schema files as a database file: the image that
// every new host database, in the tests and in the host, starts as a copy of. Then the demo
// scripts run on a copy of it, and the result is the demo image, with the stamp of the session
// it was made in (LoadDemo uses it only for a session with the same stamp), once for each user
// of hostdb::kDemoImageUsers.

#include "hostdb/HostDb.h"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The database as the bytes of a database file, with no free pages: as small as it can be.
std::string Serialized(platform::db::Session& session)
{
    session.Execute("VACUUM");
    sqlite3_int64 size = 0;
    const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> bytes(
        sqlite3_serialize(session.Handle(), "main", &size, 0), &sqlite3_free);
    if (!bytes)
        throw std::runtime_error("the database could not be serialized");
    return {reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(size)};
}

// Written aside and renamed, so that the build never sees half a file.
void Write(const std::filesystem::path& target, const std::string& bytes)
{
    const std::filesystem::path partial = target.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, target);
}

// The demo as a test or the host gets it for the user: the scripts on a copy of the schema image.
void WriteDemoImage(const std::string& schema, const std::string& user, const std::filesystem::path& image,
                    const std::filesystem::path& stampFile)
{
    platform::db::Session session(":memory:", user);
    hostdb::RegisterPackages(session);
    session.LoadImage(schema);
    const std::string before = hostdb::DemoStamp(session);
    hostdb::RunDemoScripts(session);
    // Scripts that ran across midnight wrote two days: such an image stands for no session.
    const std::string stamp = hostdb::DemoStamp(session) == before ? before : std::string();
    Write(image, Serialized(session));
    Write(stampFile, stamp);
}

// The schema image, then a demo image and its stamp for each of kDemoImageUsers.
void WriteImages(char** files)
{
    std::string schema;
    {
        platform::db::Session session(":memory:");
        hostdb::RegisterPackages(session);
        hostdb::CreateSchema(session);
        schema = Serialized(session);
    }
    for (std::size_t i = 0; i < hostdb::kDemoImageUsers.size(); ++i)
        WriteDemoImage(schema, hostdb::kDemoImageUsers[i], files[1 + 2 * i], files[2 + 2 * i]);
    Write(files[0], schema);
}

}

int main(int argc, char** argv)
{
    if (argc != 2 + 2 * static_cast<int>(hostdb::kDemoImageUsers.size())) {
        std::cerr << "usage: hostdb_image SCHEMA_IMAGE (DEMO_IMAGE DEMO_STAMP) for each demo user\n";
        return 2;
    }
    try {
        WriteImages(argv + 1);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "hostdb_image: " << e.what() << '\n';
        return 1;
    }
}
