#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::os {

class ProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  std::filesystem::path workingFolder{};  // empty: the current one
  std::string input{};                     // written to the program's standard input
  std::optional<std::chrono::milliseconds> timeout{};  // the program is killed when it runs longer
};

struct ProcessResult {
  int exitCode = 0;  // 128 + the signal number when a signal ended the program
  std::string output{};
  std::string errorOutput{};
};

// Programs run from an argument vector (the first item is the program, looked
// up in PATH), never through a shell: no argument is ever interpreted.

// Waits for the program and collects its output.
ProcessResult RunProgram(const std::vector<std::string>& arguments, const RunOptions& options = {});

// Starts the program and returns at once; it is reaped when it ends.
void StartProgram(const std::vector<std::string>& arguments);

}  // namespace platform::os
