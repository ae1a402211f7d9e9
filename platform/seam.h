// The system calls of processes, pipes and files that fail in interesting ways pass through here, so
// that a test can make one of them fail with a chosen error without breaking the machine. The plan of
// failures exists only in the test programs that link the target trellic_failure_seam, which compiles
// the calls' files again with TRELLIC_FAILURE_SEAM; everywhere else, the plug-in included, ShouldFail
// is a constant false and the checks compile to nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/error.h"

namespace platform::seam {

enum class Call {
  PipeCreate,       // CreatePipe / pipe2
  NamedPipeCreate,  // CreateNamedPipe (Windows)
  PipeOpen,         // CreateFile of a named pipe's other end (Windows)
  HandleDuplicate,  // DuplicateHandle (Windows)
  HandleFlags,      // fcntl (POSIX)
  HandleClose,      // CloseHandle / close
  StdHandleQuery,   // GetStdHandle (Windows)
  ProcessCreate,    // CreateProcess / fork
  ExitCodeQuery,    // GetExitCodeProcess / waitpid
  ProcessTerminate, // TerminateProcess / kill
  PipePeek,         // PeekNamedPipe (Windows)
  PipeRead,         // ReadFile / read
  PipeWrite,        // WriteFile / write
  TempDirectory,    // GetTempPath / the TMPDIR lookup
  TempFileCreate,   // GetTempFileName / mkstemp
  AttributeQuery,   // GetFileAttributes / stat
};

#if defined(TRELLIC_FAILURE_SEAM)

// The next call of kind `call` after `skip` more successful ones fails with `code`, once.
void FailCall(Call call, SystemErrorCode code, int skip = 0);
void ClearFailures();

// For the implementations, before the real call: true when this call is to fail; the calling
// thread's last system error is then the planned code.
[[nodiscard]] bool ShouldFail(Call call);

// Sets the calling thread's last system error, as the failing call would have.
void SetLastSystemError(SystemErrorCode code);

// The name that this build's failure texts give the call.
[[nodiscard]] std::wstring_view CallName(Call call);

// The calls that LaunchProcess makes on this build, in order: the kind, and how many calls of that kind
// came before it in the launch.
struct LaunchStep {
  Call call;
  int ordinal;
};
[[nodiscard]] std::span<const LaunchStep> LaunchSteps();

#else

[[nodiscard]] constexpr bool ShouldFail(Call /*call*/) {
  return false;
}

#endif

} // namespace platform::seam
