// Windows build: the error a planned failure leaves (SetLastError), the names of the calls in this
// build's failure texts, and the steps of a launch.
#include "platform/seam.h"

#include <array>

#include <windows.h>

namespace platform::seam {

void SetLastSystemError(SystemErrorCode code) {
  SetLastError(code);
}

std::wstring_view CallName(Call call) {
  switch (call) {
  case Call::PipeCreate:
    return L"CreatePipe";
  case Call::NamedPipeCreate:
    return L"CreateNamedPipe";
  case Call::PipeOpen:
    return L"CreateFile";
  case Call::HandleDuplicate:
    return L"DuplicateHandle";
  case Call::HandleFlags:
    return {};
  case Call::HandleClose:
    return L"CloseHandle";
  case Call::StdHandleQuery:
    return L"GetStdHandle";
  case Call::ProcessCreate:
    return L"CreateProcess";
  case Call::ExitCodeQuery:
    return L"GetExitCodeProcess";
  case Call::ProcessTerminate:
    return L"TerminateProcess";
  case Call::PipePeek:
    return L"PeekNamedPipe";
  case Call::PipeRead:
    return L"ReadFile";
  case Call::PipeWrite:
    return L"WriteFile";
  case Call::TempDirectory:
    return L"GetTempPath";
  case Call::TempFileCreate:
    return L"GetTempFileName";
  case Call::AttributeQuery:
    return L"GetFileAttributes";
  }
  return {};
}

std::span<const LaunchStep> LaunchSteps() {
  static constexpr std::array<LaunchStep, 12> steps = {{
      {Call::PipeCreate, 0},      // output pipe
      {Call::HandleDuplicate, 0}, // its write end again, as standard error
      {Call::NamedPipeCreate, 0}, // input pipe, the client's end
      {Call::PipeOpen, 0},        // input pipe, our end
      {Call::HandleDuplicate, 1}, // our output end, not inheritable
      {Call::HandleClose, 0},     // the inheritable original of our output end
      {Call::StdHandleQuery, 0},
      {Call::ProcessCreate, 0},
      {Call::HandleClose, 1}, // the new thread
      {Call::HandleClose, 2}, // the child's output end
      {Call::HandleClose, 3}, // the child's input end
      {Call::HandleClose, 4}, // the child's standard error
  }};
  return steps;
}

} // namespace platform::seam
