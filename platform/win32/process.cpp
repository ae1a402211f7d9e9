// Windows build: CreatePipe, DuplicateHandle, GetStdHandle, CreateProcess, GetExitCodeProcess,
// TerminateProcess, PeekNamedPipe, ReadFile, WriteFile and CloseHandle.
#include "platform/process.h"

#include <algorithm>

#include <windows.h>

#include "platform/error.h"
#include "platform/seam.h"

namespace platform {
namespace {

HANDLE Native(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}
HANDLE Native(const PipeEnd& end) {
  return Native(end.native());
}
std::intptr_t Value(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

StepResult InvalidHandle(const wchar_t* name) {
  SetLastError(ERROR_INVALID_HANDLE);
  return SystemErrorText(name);
}

StepResult CreateInheritablePipe(PipeEnd& readEnd, PipeEnd& writeEnd) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readHandle = nullptr;
  HANDLE writeHandle = nullptr;
  if (seam::ShouldFail(seam::Call::PipeCreate) || !CreatePipe(&readHandle, &writeHandle, &inheritable, 0)) {
    return SystemErrorText(L"CreatePipe");
  }
  readEnd = PipeEnd(Value(readHandle));
  writeEnd = PipeEnd(Value(writeHandle));
  return StepResult::Success();
}

StepResult Duplicate(const PipeEnd& source, bool inheritable, PipeEnd& copy) {
  HANDLE self = GetCurrentProcess();
  HANDLE duplicate = nullptr;
  if (seam::ShouldFail(seam::Call::HandleDuplicate) ||
      !DuplicateHandle(self, Native(source), self, &duplicate, 0, inheritable ? TRUE : FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return SystemErrorText(L"DuplicateHandle");
  }
  copy = PipeEnd(Value(duplicate));
  return StepResult::Success();
}

StepResult Launch(const std::wstring& commandLine, const std::wstring& workingDirectory,
                  ChildProcess& child) {
  PipeEnd outputRead, outputWrite, errorWrite, inputRead, inputWrite;
  PipeReader ourOutput;
  PipeWriter ourInput;
  if (auto step = CreateInheritablePipe(outputRead, outputWrite); !step.ok) {
    return step;
  }
  // Standard output and standard error share one pipe.
  if (auto step = Duplicate(outputWrite, true, errorWrite); !step.ok) {
    return step;
  }
  if (auto step = CreateInheritablePipe(inputRead, inputWrite); !step.ok) {
    return step;
  }
  // Our own ends must not be inherited, or the client would never see its input end.
  if (auto step = Duplicate(outputRead, false, ourOutput); !step.ok) {
    return step;
  }
  if (auto step = Duplicate(inputWrite, false, ourInput); !step.ok) {
    return step;
  }
  if (auto step = outputRead.Close(); !step.ok) {
    return step;
  }
  if (auto step = inputWrite.Close(); !step.ok) {
    return step;
  }
  if (seam::ShouldFail(seam::Call::StdHandleQuery) ||
      GetStdHandle(STD_INPUT_HANDLE) == INVALID_HANDLE_VALUE) {
    return SystemErrorText(L"GetStdHandle");
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW; // 0x101
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = Native(inputRead);
  startup.hStdOutput = Native(outputWrite);
  startup.hStdError = Native(errorWrite);
  std::wstring line = commandLine; // CreateProcess may write into the command line
  PROCESS_INFORMATION created{};
  if (seam::ShouldFail(seam::Call::ProcessCreate) ||
      !CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &created)) {
    return SystemErrorText(L"CreateProcess");
  }
  Process process(Value(created.hProcess));
  PipeEnd thread(Value(created.hThread));
  for (PipeEnd* end : {&thread, &outputWrite, &inputRead, &errorWrite}) {
    if (auto step = end->Close(); !step.ok) {
      return step;
    }
  }
  child.process = std::move(process);
  child.output = std::move(ourOutput);
  child.input = std::move(ourInput);
  return StepResult::Success();
}

} // namespace

StepResult PipeEnd::Close() {
  if (!open_) {
    return StepResult::Success();
  }
  open_ = false;
  const bool planned = seam::ShouldFail(seam::Call::HandleClose);
  const SystemErrorCode plannedCode = GetLastError();
  if (!CloseHandle(Native(native_))) {
    return SystemErrorText(L"CloseHandle");
  }
  if (planned) {
    return SystemErrorText(L"CloseHandle", plannedCode);
  }
  return StepResult::Success();
}

StepResult PipeReader::ReadAvailable(char* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
  if (!IsOpen()) {
    return InvalidHandle(L"PeekNamedPipe");
  }
  char probe = 0;
  DWORD peeked = 0;
  DWORD available = 0;
  if (seam::ShouldFail(seam::Call::PipePeek) ||
      !PeekNamedPipe(Native(*this), &probe, 1, &peeked, &available, nullptr)) {
    return SystemErrorText(L"PeekNamedPipe");
  }
  if (peeked == 0) {
    return StepResult::Success();
  }
  // Asking for no more than is waiting keeps the read from ever waiting.
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, std::max<DWORD>(available, 1)));
  DWORD got = 0;
  if (seam::ShouldFail(seam::Call::PipeRead) || !ReadFile(Native(*this), buffer, wanted, &got, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE) {
      return StepResult::Success(); // the client closed its output after the peek
    }
    return SystemErrorText(L"ReadFile");
  }
  count = got;
  return StepResult::Success();
}

StepResult PipeReader::ReadWaiting(char* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
  DWORD got = 0;
  if (!IsOpen() || !ReadFile(Native(*this), buffer,
                             static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30)), &got, nullptr)) {
    return SystemErrorText(L"ReadFile");
  }
  count = got;
  return StepResult::Success();
}

StepResult PipeWriter::WriteAll(std::string_view bytes) {
  if (!IsOpen()) {
    return InvalidHandle(L"WriteFile");
  }
  // A synchronous pipe write takes every byte in one call; the loop only matters if one ever does not.
  std::size_t written = 0;
  do {
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    DWORD put = 0;
    if (seam::ShouldFail(seam::Call::PipeWrite) ||
        !WriteFile(Native(*this), bytes.data() + written, piece, &put, nullptr)) {
      return SystemErrorText(L"WriteFile");
    }
    written += put;
  } while (written < bytes.size());
  return StepResult::Success();
}

bool Process::IsRunning() const {
  if (!open_ || seam::ShouldFail(seam::Call::ExitCodeQuery)) {
    return false;
  }
  DWORD code = 0;
  return GetExitCodeProcess(Native(native_), &code) != 0 && code == STILL_ACTIVE;
}

StepResult Process::Terminate() {
  if (!open_) {
    return StepResult::Success();
  }
  if (seam::ShouldFail(seam::Call::ProcessTerminate) || !TerminateProcess(Native(native_), 0)) {
    return SystemErrorText(L"TerminateProcess");
  }
  return StepResult::Success();
}

void Process::Release() {
  if (!open_) {
    return;
  }
  (void)CloseHandle(Native(native_));
  open_ = false;
  native_ = 0;
}

StepResult LaunchProcess(const std::wstring& commandLine, const std::wstring& workingDirectory,
                         ChildProcess& child) {
  return Launch(commandLine, workingDirectory, child);
}

StepResult LaunchAndLetGo(const std::wstring& commandLine, const std::wstring& workingDirectory) {
  ChildProcess child;
  return Launch(commandLine, workingDirectory, child); // our ends and the process handle close here
}

} // namespace platform
