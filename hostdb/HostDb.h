#pragma once

#include "platform/db/engine/Session.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hostdb {

// The schema files in the order they are applied (talvo.sql first).
struct SchemaFile {
    const char* name;
    const char* text;
};
const std::vector<SchemaFile>& SchemaFiles();
const char* DemoData();

// Registers the host's stored routines on a session: every file packages/<Name>.cpp
// defines hostdb::packages::Register<Name>(Session&), and the build generates the
// call of each one from the files present, so a file cannot be left out unnoticed
// (a missing function fails the link).
void RegisterPackages(platform::db::Session& session);

// Applies every schema file to an empty database, as DDL.
void CreateSchema(platform::db::Session& session);

// The database that CreateSchema leaves, as the bytes of a database file: the build writes it
// once from the schema files, and every new database starts as a copy of it.
std::string_view SchemaImage();

// Writes the demo rows.
void LoadDemo(platform::db::Session& session);

// Opens the host database: a file that does not exist yet (or ":memory:") starts as
// a copy of the schema image; the packages are registered either way.
std::unique_ptr<platform::db::Session> OpenDatabase(const std::string& file, const std::string& user = "TALVO");

}
