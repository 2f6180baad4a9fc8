// Writes the host database built from the schema files as a database file: the image that
// every new host database, in the tests and in the host, starts as a copy of.

#include "hostdb/HostDb.h"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

void WriteImage(const std::filesystem::path& target)
{
    platform::db::Session session(":memory:");
    hostdb::RegisterPackages(session);
    hostdb::CreateSchema(session);
    // No free pages: the image is as small as the schema allows.
    session.Execute("VACUUM");
    sqlite3_int64 size = 0;
    const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> bytes(
        sqlite3_serialize(session.Handle(), "main", &size, 0), &sqlite3_free);
    if (!bytes)
        throw std::runtime_error("the database could not be serialized");
    // Written aside and renamed, so that the build never sees half an image.
    const std::filesystem::path partial = target.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.get()), static_cast<std::streamsize>(size));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, target);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: hostdb_image IMAGE_FILE\n";
        return 2;
    }
    try {
        WriteImage(argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "hostdb_image: " << e.what() << '\n';
        return 1;
    }
}
