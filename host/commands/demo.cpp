/*
 * Runs the host's main work end to end and prints what each stage did. It opens the database,
 * writes the session rows, loads the library and lets it synchronise on that same session, then
 * lists the rows again so its effect can be compared. The order matters: the session must exist
 * and carry its rows before DBSync, and LibExit comes after the last query.
 */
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

// Prints each row as name=value pairs, with the column names taken from the result, so any query
// can be passed.
void PrintRows(platform::db::Session& session, const std::string& title, const std::string& sql)
{
    const platform::db::Result result = session.Execute(sql);
    std::cout << title << " (" << result.rows.size() << " linhas)\n";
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
    std::cout << "Banco de dados do hospedeiro " << options.database << ", usuário " << session->User() << '\n';
    std::cout << "Empresa " << options.choice.company << " - " << company << '\n';

    WriteSessionRows(*session, options.choice);
    PrintRows(*session, "Linhas de sessão gravadas", "SELECT NAME, C_VALUE, N_VALUE FROM TALVO.TALVO_SESSION ORDER BY N_VALUE");

    const std::string file = LibraryFile();
    // Declared after the session, so it is destroyed first, on an exception as well: the library
    // goes away while the session it was given still exists.
    LoadedLibrary library(file);
    std::cout << "Carregada " << file << '\n';
    library.DBSync(*session);
    std::cout << "DBSync: a biblioteca roda na sessão do hospedeiro\n";
    PrintRows(*session, "Linhas de sessão restantes", "SELECT NAME, C_VALUE, N_VALUE FROM TALVO.TALVO_SESSION ORDER BY N_VALUE");
    // GET_EMPRESA is evaluated by the database, so this shows the company the session itself
    // regards as current.
    PrintRows(*session, "Empresa atual",
              "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE FROM TALVO_FIS.EMPRESA "
              "WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA");
    PrintRows(*session, "Empresas", "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA ORDER BY 1");
    library.LibExit();
    std::cout << "LibExit: formulários e módulo de dados da biblioteca liberados; descarregando\n";
    return 0;
}

const bool demo_registered = RegisterCommand(
    "demo", "Executa o trabalho principal do hospedeiro no banco de dados de demonstração", [](CommandOptions& command) {
        auto options = std::make_shared<DemoOptions>();
        AddDatabaseOption(command, options->database);
        AddSessionOptions(command, options->choice);
        return std::function<int()>([options] { return RunDemo(*options); });
    });

}

}
