// POSIX: /proc of this process and its children, sysconf, kill, and the allocators' own statistics
// (the C library's, the sanitizer's, and memcheck's through its client requests when its header is
// there).
#include "ProcessFigures.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(SOAK_ADDRESS_SANITIZER)
// The sanitizer runtime's own count; declared here since not every compiler ships its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
// The requests do nothing outside valgrind.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define SOAK_MEMCHECK_REQUESTS 1
#endif

namespace soak {

namespace {

constexpr const char* ClientName = "trc-sim";

struct Child {
  pid_t pid = 0;
  char state = '?';
};

// The fields of /proc/<pid>/stat after the name, which may itself hold blanks and parentheses.
bool ReadStat(pid_t pid, std::string& name, char& state, pid_t& parent) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) {
    return false;
  }
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    return false;
  }
  name = line.substr(open + 1, close - open - 1);
  std::istringstream rest(line.substr(close + 1));
  long parentNumber = 0;
  rest >> state >> parentNumber;
  parent = static_cast<pid_t>(parentNumber);
  return static_cast<bool>(rest);
}

std::vector<Child> ClientChildren() {
  std::vector<Child> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) {
    return children;
  }
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc)) {
    const std::string number = entry->d_name;
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::string name;
    Child child{static_cast<pid_t>(std::stol(number))};
    pid_t parent = 0;
    if (ReadStat(child.pid, name, child.state, parent) && parent == self && name == ClientName) {
      children.push_back(child);
    }
  }
  closedir(proc);
  return children;
}

long long CountDescriptors() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) {
    return -1;
  }
  long long count = 0;
  while (const dirent* entry = readdir(fds)) {
    if (entry->d_name[0] != '.') {
      ++count;
    }
  }
  closedir(fds);
  return count - 1; // the listing's own descriptor
}

long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0;
  long long resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Until the killed child is a zombie (the plug-in reaps it when it next looks) or gone altogether.
bool WaitUntilEnded(pid_t pid) {
  for (int attempt = 0; attempt < 10000; ++attempt) {
    std::string name;
    char state = '?';
    pid_t parent = 0;
    if (!ReadStat(pid, name, state, parent) || state == 'Z' || state == 'X') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool UnderMemcheck() {
#if defined(SOAK_MEMCHECK_REQUESTS)
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

// Every block memcheck knows of at this moment, found by a leak search (whose summary goes to its log).
long long MemcheckHeapBytes() {
#if defined(SOAK_MEMCHECK_REQUESTS)
  VALGRIND_DO_QUICK_LEAK_CHECK;
  unsigned long leaked = 0;
  unsigned long dubious = 0;
  unsigned long reachable = 0;
  unsigned long suppressed = 0;
  VALGRIND_COUNT_LEAKS(leaked, dubious, reachable, suppressed);
  return static_cast<long long>(leaked + dubious + reachable + suppressed);
#else
  return -1;
#endif
}

} // namespace

ProcessFigures MeasureProcess() {
#if defined(__GLIBC__)
  (void)malloc_trim(0);
#endif
  ProcessFigures figures;
  figures.handles = CountDescriptors();
  figures.residentBytes = ResidentBytes();
#if defined(SOAK_ADDRESS_SANITIZER)
  figures.heapBytes = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 heap = mallinfo2();
  figures.heapBytes = static_cast<long long>(heap.uordblks + heap.hblkhd);
#endif
  if (UnderMemcheck()) {
    figures.heapBytes = MemcheckHeapBytes();
  }
  figures.clients = static_cast<int>(ClientChildren().size());
  return figures;
}

std::wstring HandleKind() {
  return L"descriptors";
}

bool AllocatorQuarantines() {
#if defined(SOAK_ADDRESS_SANITIZER)
  return true;
#else
  return UnderMemcheck();
#endif
}

int KillClients() {
  int killed = 0;
  for (const Child& child : ClientChildren()) {
    if (child.state == 'Z' || kill(child.pid, SIGKILL) != 0) {
      continue;
    }
    if (WaitUntilEnded(child.pid)) {
      ++killed;
    }
  }
  return killed;
}

} // namespace soak
