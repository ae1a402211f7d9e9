// Windows: the handle count, memory counters and heaps of this process, the system's handle table, and
// the tool-help snapshot of its children.
#include "ProcessFigures.h"

#include <windows.h>

// After windows.h, which they need.
#include <psapi.h>
#include <tlhelp32.h>

#include <cwchar>
#include <vector>

// The system's query, declared with a plain number for its information class: the headers' list of
// classes does not hold the extended handle table.
extern "C" LONG WINAPI NtQuerySystemInformation(ULONG informationClass, PVOID buffer, ULONG size,
                                                PULONG needed);

namespace soak {

namespace {

constexpr const wchar_t* ClientName = L"trc-sim.exe";

// The system's table of every open handle (information class 64, the extended form with whole process
// ids), as the system's own tools read it.
constexpr ULONG ExtendedHandleInformation = 64;
constexpr LONG LengthMismatch = static_cast<LONG>(0xC0000004L);

struct HandleEntry {
  PVOID object;
  ULONG_PTR processId;
  ULONG_PTR handle;
  ULONG access;
  USHORT creatorBackTrace;
  USHORT objectType;
  ULONG attributes;
  ULONG reserved;
};

struct HandleTable {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleEntry entries[1];
};

long long HandlesInSystemTable() {
  std::vector<char> buffer(1 << 16);
  LONG status = 0;
  while ((status = NtQuerySystemInformation(ExtendedHandleInformation, buffer.data(),
                                            static_cast<ULONG>(buffer.size()), nullptr)) == LengthMismatch) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) {
    return -1;
  }
  const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
  const ULONG_PTR self = GetCurrentProcessId();
  long long count = 0;
  for (ULONG_PTR i = 0; i < table->count; ++i) {
    count += table->entries[i].processId == self ? 1 : 0;
  }
  return count;
}

// A process always holds some handles, so a count of 0 is a system that does not keep the count (wine
// answers so); its handle table still lists them.
long long HandleCount() {
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0) {
    return handles;
  }
  return HandlesInSystemTable();
}

ULONGLONG CreationTime(HANDLE process) {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    return 0;
  }
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A snapshot names the parent by id only, and an id is used again once its process has ended: a child
// of an earlier process of our id started before we did.
bool StartedAfterThisProcess(DWORD id) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) {
    return false;
  }
  const bool later = CreationTime(process) >= CreationTime(GetCurrentProcess());
  CloseHandle(process);
  return later;
}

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
    if (entry.th32ParentProcessID == self && _wcsicmp(entry.szExeFile, ClientName) == 0 &&
        StartedAfterThisProcess(entry.th32ProcessID)) {
      children.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return children;
}

// The bytes of the busy blocks of every heap of the process: the C runtime's allocations land there.
long long HeapBytes() {
  std::vector<HANDLE> heaps(64);
  DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  if (count > heaps.size()) {
    heaps.resize(count);
    count = GetProcessHeaps(count, heaps.data());
  }
  if (count == 0 || count > heaps.size()) {
    return -1;
  }
  long long bytes = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (!HeapLock(heaps[i])) {
      continue;
    }
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
        bytes += entry.cbData;
      }
    }
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

} // namespace

ProcessFigures MeasureProcess() {
  ProcessFigures figures;
  figures.handles = HandleCount();
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof(memory))) {
    figures.residentBytes = static_cast<long long>(memory.WorkingSetSize);
    // The commit charge: the same as PrivateUsage, and also filled where that is not (wine).
    figures.privateBytes = static_cast<long long>(memory.PagefileUsage);
  }
  figures.heapBytes = HeapBytes();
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
