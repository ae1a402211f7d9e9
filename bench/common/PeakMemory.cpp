// Peak resident memory, a system-specific bit of the harness.
#include "Bench.h"

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which declares what it uses.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace bench {

std::size_t PeakMemoryBytes() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS counters{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == 0) {
    return 0;
  }
  return counters.PeakWorkingSetSize;
#else
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) {
    return 0;
  }
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024u;
#endif
}

} // namespace bench
