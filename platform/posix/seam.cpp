// POSIX build: the error a planned failure leaves (errno), the names of the calls in this build's
// failure texts, and the steps of a launch.
#include "platform/seam.h"

#include <array>
#include <cerrno>

namespace platform::seam {

void SetLastSystemError(SystemErrorCode code) {
  errno = static_cast<int>(code);
}

std::wstring_view CallName(Call call) {
  switch (call) {
  case Call::PipeCreate:
    return L"pipe2";
  case Call::NamedPipeCreate:
  case Call::PipeOpen:
  case Call::HandleDuplicate:
    return {};
  case Call::HandleFlags:
    return L"fcntl";
  case Call::HandleClose:
    return L"close";
  case Call::StdHandleQuery:
    return {};
  case Call::ProcessCreate:
    return L"fork";
  case Call::ExitCodeQuery:
    return L"waitpid";
  case Call::ProcessTerminate:
    return L"kill";
  case Call::PipePeek:
    return {};
  case Call::PipeRead:
    return L"read";
  case Call::PipeWrite:
    return L"write";
  case Call::TempDirectory:
    return L"getenv";
  case Call::TempFileCreate:
    return L"mkstemp";
  case Call::AttributeQuery:
    return L"stat";
  }
  return {};
}

std::span<const LaunchStep> LaunchSteps() {
  static constexpr std::array<LaunchStep, 11> steps = {{
      {Call::PipeCreate, 0},  // output pipe
      {Call::PipeCreate, 1},  // input pipe
      {Call::HandleFlags, 0}, // our output end does not block
      {Call::HandleFlags, 1}, // nor does our input end
      {Call::PipeCreate, 2},  // the pipe on which the child reports a failed exec
      {Call::ProcessCreate, 0},
      {Call::HandleClose, 0}, // the child's output end
      {Call::HandleClose, 1}, // the child's input end
      {Call::HandleClose, 2}, // the child's report end
      {Call::PipeRead, 0},    // the report
      {Call::HandleClose, 3}, // our report end
  }};
  return steps;
}

} // namespace platform::seam
