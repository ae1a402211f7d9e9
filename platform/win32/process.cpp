// Windows build: CreatePipe, DuplicateHandle, GetStdHandle, CreateProcess, GetExitCodeProcess,
// TerminateProcess, PeekNamedPipe, ReadFile, WriteFile and CloseHandle.
#include "platform/process.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>

#include <windows.h>

#include "platform/clock.h"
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
  return SystemFailure(name);
}

// What the client's output pipe holds before its writes wait: as much as one read of the session takes
// (the system's default is a few kilobytes, and a client that prints much would wait after each).
constexpr DWORD OutputPipeBytes = 64 * 1024;

StepResult CreateInheritablePipe(PipeEnd& readEnd, PipeEnd& writeEnd) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readHandle = nullptr;
  HANDLE writeHandle = nullptr;
  if (seam::ShouldFail(seam::Call::PipeCreate) ||
      !CreatePipe(&readHandle, &writeHandle, &inheritable, OutputPipeBytes)) {
    return SystemFailure(L"CreatePipe");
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
    return SystemFailure(L"DuplicateHandle");
  }
  copy = PipeEnd(Value(duplicate));
  return StepResult::Success();
}

// What the client's input pipe holds before a write has to wait.
constexpr DWORD InputPipeBytes = 4096;

// The client's input: a named pipe whose end that we write is overlapped, so that a write to a client
// that does not read can wait with a limit; an anonymous pipe's write blocks for good. We hold the end
// that connects, so that a write fails once the client's end has gone, as with an anonymous pipe. The
// name cannot be taken first by another process (first instance, one instance, no remote clients),
// and it is connected at once, here, before anyone else could.
StepResult CreateInputPipe(PipeEnd& childEnd, PipeEnd& ourEnd) {
  static std::atomic<unsigned long> counter{0};
  const std::wstring name = L"\\\\.\\pipe\\trellic-input-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter.fetch_add(1)) + L"-" + std::to_wstring(GetTickCount64());
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE theirs = INVALID_HANDLE_VALUE;
  if (!seam::ShouldFail(seam::Call::NamedPipeCreate)) {
    theirs = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                              InputPipeBytes, InputPipeBytes, 0, &inheritable);
  }
  if (theirs == INVALID_HANDLE_VALUE) {
    return SystemFailure(L"CreateNamedPipe");
  }
  childEnd = PipeEnd(Value(theirs));
  HANDLE ours = INVALID_HANDLE_VALUE;
  if (!seam::ShouldFail(seam::Call::PipeOpen)) {
    ours = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  }
  if (ours == INVALID_HANDLE_VALUE) {
    return SystemFailure(L"CreateFile");
  }
  ourEnd = PipeEnd(Value(ours));
  return StepResult::Success();
}

bool IsFolderSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// A folder of PATH that names where it is whatever the current folder: a drive and a separator, or a
// server's share.
bool IsAbsoluteFolder(std::wstring_view folder) {
  if (folder.size() >= 3 && folder[1] == L':' && IsFolderSeparator(folder[2])) {
    return true;
  }
  return folder.size() >= 2 && IsFolderSeparator(folder[0]) && IsFolderSeparator(folder[1]);
}

std::wstring SearchPathValue() {
  std::wstring value(256, L'\0');
  DWORD length = GetEnvironmentVariableW(L"PATH", value.data(), static_cast<DWORD>(value.size()));
  if (length > value.size()) {
    value.resize(length);
    length = GetEnvironmentVariableW(L"PATH", value.data(), static_cast<DWORD>(value.size()));
  }
  value.resize(length <= value.size() ? length : 0);
  return value;
}

// Where a bare program name is found: the first absolute folder of PATH that holds it as a file, with
// ".exe" added as the system adds it to a name without an extension. The system's own search would
// look in the host's current folder first, where anyone who can write a project folder could plant a
// program of that name.
std::optional<std::wstring> FindOnSearchPath(const std::wstring& name) {
  const bool hasExtension = name.find(L'.') != std::wstring::npos;
  const std::wstring file = hasExtension ? name : name + L".exe";
  const std::wstring searchPath = SearchPathValue();
  std::size_t begin = 0;
  while (begin <= searchPath.size()) {
    std::size_t end = searchPath.find(L';', begin);
    if (end == std::wstring::npos) {
      end = searchPath.size();
    }
    std::wstring folder = searchPath.substr(begin, end - begin);
    begin = end + 1;
    // A folder may stand in double quotes, which hold a blank or a semicolon of its name.
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (!IsAbsoluteFolder(folder)) {
      continue;
    }
    if (!IsFolderSeparator(folder.back())) {
      folder.push_back(L'\\');
    }
    const std::wstring candidate = folder + file;
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

// The program CreateProcess starts: a path as the command line gives it (none: the system takes the
// line's first token), a bare name from PATH.
StepResult ProgramToStart(const std::wstring& commandLine, std::optional<std::wstring>& program) {
  const std::wstring name = SplitCommandLine(commandLine).front();
  const bool bare = !name.empty() && name.find_first_of(L"\\/:") == std::wstring::npos;
  if (!bare) {
    return StepResult::Success();
  }
  program = FindOnSearchPath(name);
  if (!program) {
    return SystemFailure(L"CreateProcess", ERROR_FILE_NOT_FOUND);
  }
  return StepResult::Success();
}

StepResult Launch(const std::wstring& commandLine, const std::wstring& workingDirectory,
                  ChildProcess& child) {
  std::optional<std::wstring> program;
  if (auto found = ProgramToStart(commandLine, program); !found.ok) {
    return found;
  }
  PipeEnd outputRead, outputWrite, errorWrite, inputRead;
  PipeReader ourOutput;
  PipeWriter ourInput;
  if (auto step = CreateInheritablePipe(outputRead, outputWrite); !step.ok) {
    return step;
  }
  // Standard output and standard error share one pipe.
  if (auto step = Duplicate(outputWrite, true, errorWrite); !step.ok) {
    return step;
  }
  if (auto step = CreateInputPipe(inputRead, ourInput); !step.ok) {
    return step;
  }
  // Our own ends must not be inherited, or the client would never see the end of a pipe.
  if (auto step = Duplicate(outputRead, false, ourOutput); !step.ok) {
    return step;
  }
  if (auto step = outputRead.Close(); !step.ok) {
    return step;
  }
  if (seam::ShouldFail(seam::Call::StdHandleQuery) ||
      GetStdHandle(STD_INPUT_HANDLE) == INVALID_HANDLE_VALUE) {
    return SystemFailure(L"GetStdHandle");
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
      !CreateProcessW(program ? program->c_str() : nullptr, line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW, nullptr,
                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &created)) {
    return SystemFailure(L"CreateProcess");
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
    return SystemFailure(L"CloseHandle");
  }
  if (planned) {
    return SystemFailure(L"CloseHandle", plannedCode);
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
    return SystemFailure(L"PeekNamedPipe");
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
    return SystemFailure(L"ReadFile");
  }
  count = got;
  return StepResult::Success();
}

namespace {

// One overlapped write of a piece, waited for in poll intervals with `waits.whileFull` between them.
// `lastProgress` is when a byte last went through.
StepResult WritePiece(HANDLE pipe, HANDLE event, const char* data, DWORD size, const WriteWaits& waits,
                      std::int64_t& lastProgress, DWORD& put) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  put = 0;
  if (seam::ShouldFail(seam::Call::PipeWrite)) {
    return SystemFailure(L"WriteFile");
  }
  if (WriteFile(pipe, data, size, nullptr, &overlapped) || GetLastError() == ERROR_IO_PENDING) {
    while (true) {
      if (GetOverlappedResult(pipe, &overlapped, &put, FALSE)) {
        return StepResult::Success();
      }
      if (GetLastError() != ERROR_IO_INCOMPLETE) {
        return SystemFailure(L"WriteFile");
      }
      StepResult waited = StepResult::Success();
      if (waits.whileFull) {
        waited = waits.whileFull();
      }
      if (waited.ok && MonotonicMicroseconds() - lastProgress > std::int64_t{waits.idleLimitMs} * 1000) {
        waited = {false, true, L"Write timeout"};
      }
      if (!waited.ok) {
        // The write may still complete while it is cancelled; either way the caller gives the client up.
        (void)CancelIoEx(pipe, &overlapped);
        (void)GetOverlappedResult(pipe, &overlapped, &put, TRUE);
        return waited;
      }
      (void)WaitForSingleObject(event, static_cast<DWORD>(waits.pollIntervalMs));
    }
  }
  return SystemFailure(L"WriteFile");
}

} // namespace

StepResult PipeWriter::WriteAll(std::string_view bytes, const WriteWaits& waits) {
  if (!IsOpen()) {
    return InvalidHandle(L"WriteFile");
  }
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) {
    return SystemFailure(L"CreateEvent");
  }
  // Pieces the size of the pipe, so that progress is seen as each one goes through.
  StepResult result = StepResult::Success();
  std::size_t written = 0;
  std::int64_t lastProgress = MonotonicMicroseconds();
  while (written < bytes.size()) {
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, InputPipeBytes));
    DWORD put = 0;
    result = WritePiece(Native(*this), event, bytes.data() + written, piece, waits, lastProgress, put);
    if (!result.ok) {
      break;
    }
    written += put;
    lastProgress = MonotonicMicroseconds();
  }
  (void)CloseHandle(event);
  return result;
}

bool Process::IsRunning() const {
  if (!open_ || seam::ShouldFail(seam::Call::ExitCodeQuery)) {
    return false;
  }
  DWORD code = 0;
  return GetExitCodeProcess(Native(native_), &code) != 0 && code == STILL_ACTIVE;
}

std::optional<long long> Process::ExitCode() const {
  DWORD code = 0;
  if (!open_ || GetExitCodeProcess(Native(native_), &code) == 0 || code == STILL_ACTIVE) {
    return std::nullopt;
  }
  return static_cast<long long>(code);
}

StepResult Process::Terminate() {
  if (!open_) {
    return StepResult::Success();
  }
  if (seam::ShouldFail(seam::Call::ProcessTerminate) || !TerminateProcess(Native(native_), 0)) {
    return SystemFailure(L"TerminateProcess");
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
