#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::print {

// A program that could not be started (`error` is the system's error number).
class ProgramNotStarted : public std::runtime_error {
 public:
  ProgramNotStarted(const std::string& what, int error) : std::runtime_error(what), error(error) {}
  int error;
};

struct ProgramResult {
  int exit_code = 0;
  std::string output;  // what the program wrote to its standard output
};

// Runs a program by argument vector, never through a shell: `input` goes to its standard
// input, its standard output is collected, and the call waits for it to end. Extra
// environment entries ("NAME=value") are added to the process's own. A program that
// cannot be started fails with an exception naming it.
ProgramResult RunProgram(const std::vector<std::string>& argv, std::string_view input,
                         const std::vector<std::string>& extra_env = {});

}
