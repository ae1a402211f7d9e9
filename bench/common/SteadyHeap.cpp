// Freed memory kept in the process between measurements: a system-specific bit of the harness.
#include "Bench.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bench {

bool KeepFreedMemory() {
#if defined(__GLIBC__)
  // The C library of the native build gives freed memory back to the system as soon as the top of its
  // heap is free, and maps each large block anew, so the next measurement to allocate pays the page
  // faults of what the one before it freed: figures that depend on their order in the loop. Kept
  // memory is reused instead, so that each measurement pays for its own allocations only.
  constexpr int LargestHeapBlock = 32 * 1024 * 1024; // the library's ceiling for this setting
  return mallopt(M_TRIM_THRESHOLD, 1 << 30) != 0 && mallopt(M_MMAP_THRESHOLD, LargestHeapBlock) != 0;
#else
  return true;
#endif
}

} // namespace bench
