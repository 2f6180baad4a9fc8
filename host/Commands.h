#pragma once

#include "host/Programs.h"

#include <functional>
#include <string>
#include <vector>

// The command-line parser is read only by CommandLine.cpp: its header costs seconds in every
// file that reads it.
namespace CLI {
class App;
class Option;
}

namespace talvo::host {

// An option a command declared; each setting returns it, so that settings chain.
class CommandOption {
public:
    explicit CommandOption(CLI::Option* option) : option_(option) {}
    CommandOption& Required();
    // The command line may not give both.
    CommandOption& Excludes(const CommandOption& other);
    // The value must be one of these texts.
    CommandOption& OneOf(const std::vector<std::string>& values);
    CommandOption& InRange(int low, int high);
    // What the value becomes before it is stored.
    CommandOption& Transform(std::function<std::string(std::string)> step);

private:
    CLI::Option* option_;
};

// The options of a command or of one of its subcommands. names: "--name", "-e,--execute", or a
// word without dashes for a positional argument.
class CommandOptions {
public:
    explicit CommandOptions(CLI::App& app) : app_(&app) {}
    CommandOption Add(const std::string& names, std::string& value, const std::string& description);
    CommandOption Add(const std::string& names, int& value, const std::string& description);
    CommandOption Add(const std::string& names, double& value, const std::string& description);
    // An option given as often as needed, each value in turn.
    CommandOption Add(const std::string& names, std::vector<std::string>& values, const std::string& description);
    CommandOption Flag(const std::string& names, bool& value, const std::string& description);
    // The text the help shows below the options.
    void Footer(const std::string& text);
    // The command line must name exactly one of the subcommands.
    void RequireSubcommand();
    CommandOptions Subcommand(const std::string& name, const std::string& description);
    // Whether the command line named this subcommand.
    bool Parsed() const;

private:
    CLI::App* app_;
};

// A subcommand of talvo-host: it declares its options on the subcommand and
// returns the run step, which gives the process exit code.
using CommandSetup = std::function<std::function<int()>(CommandOptions& command)>;

bool RegisterCommand(const std::string& name, const std::string& description, CommandSetup setup);

// The host database option of every command that opens it: "--db", also "--database".
CommandOption AddDatabaseOption(CommandOptions& command, std::string& file);

// The first word of the command line that is not an option: the command's name, or null.
const char* CommandWord(int argc, char** argv);

// Whether this program holds the command.
bool HasCommand(const std::string& name);

// Parses the command line and runs the command it names; returns the process's exit code.
int RunCommandLine(int argc, char** argv);

}
