// Windows: the handle count and memory counters of this process, and the tool-help snapshot of its
// children.
#include "ProcessFigures.h"

#include <windows.h>

// After windows.h, which they need.
#include <psapi.h>
#include <tlhelp32.h>

#include <cwchar>
#include <vector>

namespace soak {

namespace {

constexpr const wchar_t* ClientName = L"trc-sim.exe";

std::vector<DWORD> ClientChildren() {
  std::vector<DWORD> children;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return children;
  }
  const DWORD self = GetCurrentProcessId();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == self && _wcsicmp(entry.szExeFile, ClientName) == 0) {
      children.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return children;
}

} // namespace

ProcessFigures MeasureProcess() {
  ProcessFigures figures;
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles)) {
    figures.handles = handles;
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof(memory))) {
    figures.residentBytes = static_cast<long long>(memory.WorkingSetSize);
    figures.privateBytes = static_cast<long long>(memory.PrivateUsage);
  }
  figures.clients = static_cast<int>(ClientChildren().size());
  return figures;
}

std::wstring HandleKind() {
  return L"handles";
}

bool AllocatorQuarantines() {
  return false;
}

int KillClients() {
  int killed = 0;
  for (const DWORD id : ClientChildren()) {
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process == nullptr) {
      continue;
    }
    if (TerminateProcess(process, 9) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0) {
      ++killed;
    }
    CloseHandle(process);
  }
  return killed;
}

} // namespace soak
