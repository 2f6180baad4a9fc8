#pragma once

#include "platform/db/engine/Session.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talvo::host {

class CommandOptions;

// Opens the host database as hostdb::OpenDatabase does (a missing file in an existing
// folder is created from the schema), naming plainly a folder that does not exist and a
// file that is not a database.
std::unique_ptr<platform::db::Session> OpenHostDatabase(const std::string& file, const std::string& user);

// What the host's login chose: the session parameters it hands to the library.
struct SessionChoice {
    std::string server;
    std::string user;
    int company = 1;
    int language = 1;
};

// The options of a command that writes the session rows: --company, --user (an Oracle
// name, so in capitals) and --language (in SessionOptions.cpp, beside the commands).
void AddSessionOptions(CommandOptions& command, SessionChoice& choice);

// The "*BDE*" rows of talvo.talvo_session, in the order the library installs them.
std::vector<std::pair<std::string, std::string>> SessionParameters(const SessionChoice& choice);

// The name of the chosen company. Refuses, before anything is written, a company the
// database does not have, a user it does not know and a language outside 1..3.
std::string CheckSessionChoice(platform::db::Session& session, const SessionChoice& choice);

// The host database of a command that runs a session, and the name of the chosen company.
struct SessionDatabase {
    std::unique_ptr<platform::db::Session> session;
    std::string company;
};

// Opens the host database as OpenHostDatabase does, filling an empty one with the demo data,
// and checks the session choice. A new file is put in place only once the choice is
// accepted: a refused choice writes nothing.
SessionDatabase OpenSessionDatabase(const std::string& file, const SessionChoice& choice);

// Writes the session rows (n_value numbers their order) and sets the company and the
// NLS settings on the host's own connection, as the host's login does.
void WriteSessionRows(platform::db::Session& session, const SessionChoice& choice);

// A step run when a library goes, after its LibExit and before it is unloaded. A host
// whose form model the library binds to frees there what the library left on the host's
// application object, while the code of those forms is still loaded. Returns true, so
// that a command can install it at start.
bool SetBeforeUnload(std::function<void()> step);

// The library loaded with dlopen: bound to the host's session by DBSync, told to tear
// down by LibExit (at the latest when this object goes), then unloaded.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& file);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Binds the library to the session; its second connections (the supervisor's login)
    // are proven against the users of the session's database file. The host's program
    // exports its database and form layers, which the library then shares.
    void DBSync(platform::db::Session& session);
    // Opens the billing console, modally (returning when it closes) or left open.
    void executa_faturamento(bool Modal);
    void LibExit();
    // An export of the library by name; raises when it has none.
    void* Symbol(const char* name) const;

private:
    void InstallLoginConnector(platform::db::Session& session);

    void* handle_ = nullptr;
    bool exited_ = false;
};

}
