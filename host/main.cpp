#include "host/Commands.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>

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

std::string LibraryFile()
{
    const char* overridden = std::getenv("TALVO_LIBRARY");
    return overridden && *overridden ? overridden : TALVO_LIBRARY_FILE;
}

}

int main(int argc, char** argv)
{
    using namespace talvo::host;
    CLI::App app{"talvo-host: the host program of the commercial and fiscal back office"};
    app.require_subcommand(1);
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
