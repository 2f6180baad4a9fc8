#include "host/Commands.h"
#include "host/Programs.h"
#include "platform/os/Memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>

#include <unistd.h>

namespace talvo::host {

namespace {

struct CommandEntry {
    std::string description;
    CommandSetup setup;
};

std::map<std::string, CommandEntry>& Registry()
{
    static std::map<std::string, CommandEntry> registry;
    return registry;
}

}

bool RegisterCommand(const std::string& name, const std::string& description, CommandSetup setup)
{
    Registry()[name] = CommandEntry{description, std::move(setup)};
    return true;
}

CLI::Option* AddDatabaseOption(CLI::App& command, std::string& file)
{
    return command.add_option("--db,--database", file,
                              "Arquivo de banco de dados do hospedeiro (criado a partir do esquema quando falta)");
}

}

namespace {

// The first word that is not an option names the command.
const char* CommandWord(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            return argv[i];
    return nullptr;
}

const char* UnknownCommand(int argc, char** argv)
{
    const char* name = CommandWord(argc, argv);
    return name && !talvo::host::Registry().count(name) ? name : nullptr;
}

// talvo-host holds only the commands that start without the libraries of the others (the
// fiscal file readers); any other command, the help and the version are the whole host's,
// which takes this process's place with the same arguments.
void RunInWholeHost(int argc, char** argv)
{
    const char* name = CommandWord(argc, argv);
    if (!talvo::host::kWholeHost || (name && talvo::host::Registry().count(name)))
        return;
    // The program's folder is read here, not through the file layer, which would bring its mail and
    // PDF libraries into every start of talvo-host.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string whole = (program.parent_path() / talvo::host::kWholeHost).string();
    if (!error)
        execv(whole.c_str(), argv);
    std::cerr << "Não foi possível executar " << whole << ": " << std::strerror(error ? error.value() : errno) << '\n';
    std::exit(127);
}

}

int main(int argc, char** argv)
{
    RunInWholeHost(argc, argv);
    platform::os::KeepFreedMemory();
    using namespace talvo::host;
    CLI::App app{"talvo-host: o programa hospedeiro da retaguarda comercial e fiscal"};
    app.set_version_flag("--version", "talvo-host " TALVO_VERSION);
    app.require_subcommand(1);
    if (const char* name = UnknownCommand(argc, argv)) {
        std::cerr << "Comando desconhecido " << name << " (talvo-host --help lista os comandos)\n";
        return static_cast<int>(CLI::ExitCodes::ExtrasError);
    }
    std::function<int()> run;
    for (auto& [name, entry] : Registry()) {
        CLI::App* command = app.add_subcommand(name, entry.description);
        auto step = entry.setup(*command);
        command->callback([&run, step] { run = step; });
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    try {
        return run ? run() : 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
