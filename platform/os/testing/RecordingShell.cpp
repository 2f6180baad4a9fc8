/*
 * Appends each request to one list, in call order across all four kinds, and starts no program. A
 * test queues results for Run beforehand and reads the list afterwards, whole or filtered by kind.
 */
#include "platform/os/testing/RecordingShell.h"

namespace platform::os::testing {

void RecordingShell::Open(const std::string& target) { calls_.push_back({Call::Kind::Open, {target}}); }

void RecordingShell::Print(const std::filesystem::path& document, const std::string& printer) {
  // The printer is recorded even when empty, so arguments[1] is present for each Print.
  calls_.push_back({Call::Kind::Print, {document.string(), printer}});
}

ProcessResult RecordingShell::Run(const std::vector<std::string>& arguments, const RunOptions&) {
  // Recorded before the queue is consulted, so an unscripted Run is listed too.
  calls_.push_back({Call::Kind::Run, arguments});
  if (results_.empty()) return {};
  ProcessResult result = std::move(results_.front());
  results_.pop_front();
  return result;
}

void RecordingShell::Start(const std::vector<std::string>& arguments) { calls_.push_back({Call::Kind::Start, arguments}); }

std::vector<RecordingShell::Call> RecordingShell::CallsOf(Call::Kind kind) const {
  std::vector<Call> found;
  for (const auto& call : calls_)
    if (call.kind == kind) found.push_back(call);
  return found;
}

}  // namespace platform::os::testing
