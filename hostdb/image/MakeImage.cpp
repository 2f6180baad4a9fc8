// Writes the host database built from the schema files as a database file: the image that
// every new host database, in the tests and in the host, starts as a copy of. Then the demo
// scripts run on a copy of it, and the result is the demo image, with the stamp of the session
// it was made in (LoadDemo uses it only for a session with the same stamp).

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

void WriteImages(const std::filesystem::path& schemaImage, const std::filesystem::path& demoImage,
                 const std::filesystem::path& demoStamp)
{
    std::string schema;
    {
        platform::db::Session session(":memory:");
        hostdb::RegisterPackages(session);
        hostdb::CreateSchema(session);
        schema = Serialized(session);
    }
    // The demo as a test or the host gets it: the scripts on a copy of the schema image.
    platform::db::Session session(":memory:");
    hostdb::RegisterPackages(session);
    session.LoadImage(schema);
    const std::string before = hostdb::DemoStamp(session);
    hostdb::RunDemoScripts(session);
    // Scripts that ran across midnight wrote two days: such an image stands for no session.
    const std::string stamp = hostdb::DemoStamp(session) == before ? before : std::string();
    Write(demoImage, Serialized(session));
    Write(demoStamp, stamp);
    Write(schemaImage, schema);
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: hostdb_image SCHEMA_IMAGE DEMO_IMAGE DEMO_STAMP\n";
        return 2;
    }
    try {
        WriteImages(argv[1], argv[2], argv[3]);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "hostdb_image: " << e.what() << '\n';
        return 1;
    }
}
