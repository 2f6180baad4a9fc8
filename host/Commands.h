#pragma once

#include "host/Programs.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace talvo::host {

// A subcommand of talvo-host: it declares its options on the subcommand and
// returns the run step, which gives the process exit code.
using CommandSetup = std::function<std::function<int()>(CLI::App& command)>;

bool RegisterCommand(const std::string& name, const std::string& description, CommandSetup setup);

// The host database option of every command that opens it: "--db", also "--database".
CLI::Option* AddDatabaseOption(CLI::App& command, std::string& file);

}
