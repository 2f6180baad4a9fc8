/*
 * Runs the talvo-host command line on top of CLI11. Commands enter a shared registry through
 * RegisterCommand; RunCommandLine turns each entry into a subcommand, lets its setup declare
 * options through the wrapper classes, parses the arguments and runs the chosen step. A command
 * must therefore be registered before RunCommandLine is called.
 */
#include "host/Commands.h"

#include <CLI/CLI.hpp>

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
    // Built on first use, so a registration made while another unit's static variables are
    // initialised finds the map ready.
    static std::map<std::string, CommandEntry> registry;
    return registry;
}

}

CommandOption& CommandOption::Required()
{
    option_->required();
    return *this;
}

CommandOption& CommandOption::Excludes(const CommandOption& other)
{
    // CLI11 applies the exclusion in both directions, so declaring it on one of the two options is
    // enough.
    option_->excludes(other.option_);
    return *this;
}

CommandOption& CommandOption::OneOf(const std::vector<std::string>& values)
{
    option_->check(CLI::IsMember(values));
    return *this;
}

CommandOption& CommandOption::InRange(int low, int high)
{
    // Both bounds are allowed values.
    option_->check(CLI::Range(low, high));
    return *this;
}

CommandOption& CommandOption::Transform(std::function<std::string(std::string)> step)
{
    option_->transform(std::move(step));
    return *this;
}

CommandOption CommandOptions::Add(const std::string& names, std::string& value, const std::string& description)
{
    // CLI11 keeps a reference to value and writes it during parsing, so the variable must outlive
    // the setup function that adds the option. The same holds for the other overloads and for
    // Flag.
    return CommandOption(app_->add_option(names, value, description));
}

CommandOption CommandOptions::Add(const std::string& names, int& value, const std::string& description)
{
    return CommandOption(app_->add_option(names, value, description));
}

CommandOption CommandOptions::Add(const std::string& names, double& value, const std::string& description)
{
    return CommandOption(app_->add_option(names, value, description));
}

CommandOption CommandOptions::Add(const std::string& names, std::vector<std::string>& values,
                                  const std::string& description)
{
    return CommandOption(app_->add_option(names, values, description));
}

CommandOption CommandOptions::Flag(const std::string& names, bool& value, const std::string& description)
{
    return CommandOption(app_->add_flag(names, value, description));
}

void CommandOptions::Footer(const std::string& text)
{
    app_->footer(text);
}

void CommandOptions::RequireSubcommand()
{
    app_->require_subcommand(1);
}

CommandOptions CommandOptions::Subcommand(const std::string& name, const std::string& description)
{
    return CommandOptions(*app_->add_subcommand(name, description));
}

bool CommandOptions::Parsed() const
{
    return app_->parsed();
}

bool RegisterCommand(const std::string& name, const std::string& description, CommandSetup setup)
{
    // A second registration under the same name replaces the first.
    Registry()[name] = CommandEntry{description, std::move(setup)};
    return true;
}

CommandOption AddDatabaseOption(CommandOptions& command, std::string& file)
{
    return command.Add("--db,--database", file,
                       "Arquivo de banco de dados do hospedeiro (criado a partir do esquema quando falta)");
}

const char* CommandWord(int argc, char** argv)
{
    // Takes the first argument without a leading dash. An option before the command that took a
    // separate value would have that value mistaken for the command.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            return argv[i];
    return nullptr;
}

bool HasCommand(const std::string& name)
{
    return Registry().count(name) > 0;
}

int RunCommandLine(int argc, char** argv)
{
    CLI::App app{"talvo-host: o programa hospedeiro da retaguarda comercial e fiscal"};
    app.set_version_flag("--version", "talvo-host " TALVO_VERSION);
    app.require_subcommand(1);
    const char* name = CommandWord(argc, argv);
    // Without a command word the check is skipped, and CLI11 handles --help, --version or the
    // missing command.
    if (name && !HasCommand(name)) {
        std::cerr << "Comando desconhecido " << name << " (talvo-host --help lista os comandos)\n";
        return static_cast<int>(CLI::ExitCodes::ExtrasError);
    }
    std::function<int()> run;
    for (auto& [command, entry] : Registry()) {
        CLI::App* parser = app.add_subcommand(command, entry.description);
        CommandOptions options(*parser);
        // Setup runs for every registered command, chosen or not, so it should only declare
        // options and leave the work to the step it returns.
        auto step = entry.setup(options);
        // The callback only stores the step. Running it after parsing keeps a command's own
        // exceptions out of the parse error handler.
        parser->callback([&run, step] { run = step; });
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive here as ParseError; exit prints their text and
        // returns 0 for them.
        return app.exit(e);
    }
    try {
        // An exception derived from std::exception becomes a message on stderr and exit code 1;
        // otherwise the step's result is the exit code.
        return run ? run() : 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}

}
