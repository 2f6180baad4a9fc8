#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/os/Shell.h"

namespace platform::os::testing {

// A shell that records what it was asked to do and runs nothing. Run answers
// the scripted results in order, then exit code 0 with no output.
class RecordingShell : public Shell {
 public:
  struct Call {
    enum class Kind { Open, Print, Run, Start };
    Kind kind;
    std::vector<std::string> arguments;  // Open: the target; Print: document and printer; Run, Start: the vector
  };

  void Open(const std::string& target) override;
  void Print(const std::filesystem::path& document, const std::string& printer = {}) override;
  ProcessResult Run(const std::vector<std::string>& arguments, const RunOptions& options = {}) override;
  void Start(const std::vector<std::string>& arguments) override;

  void ScriptRun(ProcessResult result) { results_.push_back(std::move(result)); }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> CallsOf(Call::Kind kind) const;

 private:
  std::vector<Call> calls_;
  std::deque<ProcessResult> results_;
};

}  // namespace platform::os::testing
