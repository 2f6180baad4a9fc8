#include "host/Commands.h"
#include "host/HostSession.h"
#include "hostdb/HostDb.h"

#include <iostream>

namespace talvo::host {

namespace {

struct DemoOptions {
    std::string database = ":memory:";
    SessionChoice choice{"talvo-demo", hostdb::kHostDefaultUser, 1, 1};
};

void PrintRows(platform::db::Session& session, const std::string& title, const std::string& sql)
{
    const platform::db::Result result = session.Execute(sql);
    std::cout << title << " (" << result.rows.size() << " rows)\n";
    for (const auto& row : result.rows) {
        std::cout << " ";
        for (std::size_t i = 0; i < row.size(); ++i)
            std::cout << ' ' << result.columns[i].name << '=' << platform::text::VarToStr(row[i]);
        std::cout << '\n';
    }
}

int RunDemo(const DemoOptions& options)
{
    auto [session, company] = OpenSessionDatabase(options.database, options.choice);
    std::cout << "Host database " << options.database << ", user " << session->User() << '\n';
    std::cout << "Company " << options.choice.company << " - " << company << '\n';

    WriteSessionRows(*session, options.choice);
    PrintRows(*session, "Session rows written", "SELECT NAME, C_VALUE, N_VALUE FROM TALVO.TALVO_SESSION ORDER BY N_VALUE");

    const std::string file = LibraryFile();
    LoadedLibrary library(file);
    std::cout << "Loaded " << file << '\n';
    library.DBSync(*session);
    std::cout << "DBSync: the library runs on the host's session\n";
    PrintRows(*session, "Session rows left", "SELECT NAME, C_VALUE, N_VALUE FROM TALVO.TALVO_SESSION ORDER BY N_VALUE");
    PrintRows(*session, "Current company",
              "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE FROM TALVO_FIS.EMPRESA "
              "WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA");
    PrintRows(*session, "Companies", "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA ORDER BY 1");
    library.LibExit();
    std::cout << "LibExit: the library's forms and data module are freed; unloading\n";
    return 0;
}

const bool demo_registered = RegisterCommand("demo", "Run the host's main job on the demo database", [](CLI::App& command) {
    auto options = std::make_shared<DemoOptions>();
    AddDatabaseOption(command, options->database, "Host database file (created from the schema when missing)");
    AddSessionOptions(command, options->choice);
    return std::function<int()>([options] { return RunDemo(*options); });
});

}

}
