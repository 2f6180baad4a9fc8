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

// Writes the demo rows by running the demo scripts.
void RunDemoScripts(platform::db::Session& session);

// What the demo scripts' rows depend on, in the session as it is now: the server's day, the
// user and the scripts themselves ("2026-12-19|TALVO|<hash of the scripts>").
std::string DemoStamp(const platform::db::Session& session);

// The user of a host session that names none (talvo-host's ui, demo and print commands).
inline const std::string kHostDefaultUser = "OPERADOR";

// The users the build writes a demo image for, in the order of BuiltDemoImages: the tests'
// (OpenDatabase's default) and the host's.
inline const std::vector<std::string> kDemoImageUsers{"TALVO", kHostDefaultUser};

// The database the demo scripts leave on a copy of the schema image, as the build wrote it,
// with the stamp of the session it was made in: one for each of kDemoImageUsers.
struct DemoImage {
    std::string_view bytes;
    std::string_view stamp;
};
std::vector<DemoImage> BuiltDemoImages();

// Writes the demo rows: a session that holds the schema image untouched, on the system clock,
// whose stamp is a built image's, becomes a copy of that image (the scripts' rows in
// milliseconds); any other runs the scripts.
void LoadDemo(platform::db::Session& session);

// Opens the host database: a file that does not exist yet (or ":memory:") starts as
// a copy of the schema image; the packages are registered either way.
std::unique_ptr<platform::db::Session> OpenDatabase(const std::string& file, const std::string& user = "TALVO");

}
